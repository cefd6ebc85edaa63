#pragma once

#include "Instrument.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A plug-in loaded through JUCE's hosting (VST3 or LV2), as a DAW loads it, with a workload's patch
// set through its parameters by name and text. Its process call is the timed one.
class HostedInstrument : public Instrument
{
public:
    // Null with the reason in error when the plug-in cannot be loaded or a setting not applied.
    static std::unique_ptr<HostedInstrument> load (juce::AudioPluginFormat& format,
                                                   const juce::String& fileOrUri, const Workload& workload,
                                                   double sampleRate, int maxBlockSize, juce::String& error);

    void beginBlock (const NoteEvent* begin, const NoteEvent* end, std::int64_t blockStart,
                     int numSamples) override;
    void processBlock() override;
    const float* channel (int index) const override;

    juce::String name() const;

    // The loaded plug-in, for callers that reach past JUCE's hosting to the plug-in's own interfaces.
    juce::AudioPluginInstance& plugin() { return *instance; }

private:
    explicit HostedInstrument (std::unique_ptr<juce::AudioPluginInstance> loaded, int maxBlockSize);

    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int blockSize = 0;
};
