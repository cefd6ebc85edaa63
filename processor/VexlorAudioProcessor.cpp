#include "VexlorAudioProcessor.h"

#include "SavedState.h"
#include "SavedStateXml.h"
#include "VexlorAudioEditor.h"

VexlorAudioProcessor::VexlorAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout())
{
}

VexlorAudioProcessor::~VexlorAudioProcessor() = default;

const juce::String VexlorAudioProcessor::getName() const
{
    return "Vexlor";
}

void VexlorAudioProcessor::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate);
}

void VexlorAudioProcessor::releaseResources()
{
    engine.releaseAll();
}

void VexlorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const int numSamples = buffer.getNumSamples();

    if (numSamples == 0)
        return;

    juce::ScopedNoDenormals noDenormals;
    const int channels = juce::jmin (buffer.getNumChannels(), 2);

    EngineParams snapshot;
    parameterSnapshot.read (snapshot);
    engine.params = snapshot;

    engine.lfo1.setRate (engine.params.lfo1Rate);
    engine.lfo2.setRate (engine.params.lfo2Rate);
    engine.lfo1.delay = engine.params.lfo1Delay * 0.001f; // the parameter is in ms, the LFO counts seconds
    engine.lfo2.delay = 0.0f;

    const float glideMs = engine.params.glideMs;
    engine.glideCoef = glideMs > 0.001f ? 1.0f / ((glideMs * 0.001f) * engine.sampleRate) : 0.0f;

    keyboardState.processNextMidiBuffer (midiMessages, 0, numSamples, true);

    // Every event takes effect at the start of the block, in the buffer's order.
    for (const auto metadata : midiMessages)
    {
        // Notes and controllers are at most three bytes; a longer (system exclusive) message would
        // only be copied onto the heap to be ignored.
        if (metadata.numBytes > 3)
            continue;

        const auto message = metadata.getMessage();

        if (message.isNoteOn (false))
            engine.noteOn (message.getNoteNumber(), message.getFloatVelocity());
        else if (message.isNoteOff (true))
            engine.noteOff (message.getNoteNumber());
        else if (message.isAllNotesOff())
            engine.releaseAll();
    }

    // Whatever arrived in the buffer, the input bus's audio included, is discarded.
    buffer.clear();

    float* outputs[2] = {channels > 0 ? buffer.getWritePointer (0) : nullptr,
                         channels > 1 ? buffer.getWritePointer (1) : nullptr};
    engine.render (outputs, channels, numSamples);

    outputLevel.store (engine.blockPeak);
}

double VexlorAudioProcessor::getTailLengthSeconds() const
{
    return 2.0;
}
bool VexlorAudioProcessor::acceptsMidi() const
{
    return true;
}
bool VexlorAudioProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* VexlorAudioProcessor::createEditor()
{
    return new VexlorAudioEditor (*this);
}
bool VexlorAudioProcessor::hasEditor() const
{
    return true;
}

int VexlorAudioProcessor::getNumPrograms()
{
    return 1;
}
int VexlorAudioProcessor::getCurrentProgram()
{
    return 0;
}
void VexlorAudioProcessor::setCurrentProgram (int) {}
const juce::String VexlorAudioProcessor::getProgramName (int)
{
    return {};
}
void VexlorAudioProcessor::changeProgramName (int, const juce::String&) {}

void VexlorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState flushes edits the tree has not picked up from the parameters yet, and locks, so a
    // save right after an automation move, or from a host's background thread, sees the new value.
    if (const auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void VexlorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = SavedStateXml::read (data, sizeInBytes);

    // Only a tree of this plug-in is taken, and only what it holds for the parameters: a hand-edited
    // or damaged one restores what it can and leaves every parameter at a value it can take.
    if (xml != nullptr && xml->hasTagName (apvts.state.getType()))
        apvts.replaceState (SavedState::restorableTree (*xml, getParameters()));
}

bool VexlorAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output =
        layouts.outputBuses.isEmpty() ? juce::AudioChannelSet() : layouts.getMainOutputChannelSet();
    return output.size() <= 2;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VexlorAudioProcessor();
}
