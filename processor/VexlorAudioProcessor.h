#pragma once

#include "KeyboardStateBridge.h"
#include "ParameterSnapshot.h"
#include "SynthEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>

class VexlorAudioProcessor : public juce::AudioProcessor
{
public:
    VexlorAudioProcessor();
    ~VexlorAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    /** The host's bypass: the instrument plays on exactly as in processBlock, its events taken in
        where they stand, and its output (and the meter's level) is silence. So no note is left
        hanging when the bypass ends, and a key pressed during it and still held sounds then. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlockBypassed;

    /** Follows the main output bus's channel count, for the audio thread to render that many. */
    void numChannelsChanged() override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Message thread: shows on keyboardState the keys the host holds now. The editor calls it when it
        opens and at every tick of its timer; the audio thread never touches the state's lock. */
    void showHostNotesOnKeyboard();

    juce::AudioProcessorValueTreeState apvts;
    juce::MidiKeyboardState keyboardState;
    std::atomic<float> outputLevel{0.0f};
    SynthEngine engine;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    void playBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages, bool bypassed);
    void collectEvents (const juce::MidiBuffer& hostEvents);
    void applyEvent (const juce::MidiMessageMetadata& event);

    // The parameters' raw values, looked up once so that each block reads them without a lookup.
    const ParameterSnapshot parameterSnapshot{apvts};

    // The block's events: the host's short messages with the on-screen keyboard's notes merged in.
    // Its room is reserved once, so that filling it on the audio thread does not allocate.
    juce::MidiBuffer blockEvents;

    // The main output bus's channel count, set where the layout changes: the audio thread renders for
    // it rather than for the buffer, which also carries the input bus's channels.
    std::atomic<int> outputChannels{0};

    // Carries the on-screen keyboard's notes to the audio thread and the host's notes back, without
    // the keyboard state's lock. Declared after keyboardState, so that it stops listening first.
    KeyboardStateBridge keyboardBridge{keyboardState};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexlorAudioProcessor)
};
