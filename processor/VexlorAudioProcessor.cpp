#include "VexlorAudioProcessor.h"

#include "SavedState.h"
#include "SavedStateXml.h"
#include "VectorState.h"
#include "VexlorAudioEditor.h"

namespace
{
// Room for the most events one block brings, each stored with its position and size: a host's 4096
// events of up to three bytes (notes and controllers; longer messages are never copied in), and all
// that the on-screen keyboard can add at once. Reserved once, so that filling it on the audio thread
// never grows it; a host sending more in one block would make it grow.
constexpr size_t maxHostEvents = 4096;
constexpr size_t bytesPerEvent = sizeof (juce::int32) + sizeof (juce::uint16) + 3;
constexpr size_t blockEventBytes =
    (maxHostEvents + static_cast<size_t> (KeyboardStateBridge::maxNotesPerBlock)) * bytesPerEvent;
} // namespace

VexlorAudioProcessor::VexlorAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    blockEvents.ensureSize (blockEventBytes);

    // The base class announced its buses before this object could hear it.
    outputChannels.store (getMainBusNumOutputChannels());
}

VexlorAudioProcessor::~VexlorAudioProcessor() = default;

const juce::String VexlorAudioProcessor::getName() const
{
    return "Vexlor";
}

void VexlorAudioProcessor::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate);

    // Keys clicked while the plug-in was not processing would otherwise all sound at once in its
    // first block.
    keyboardBridge.discardScreenNotes();
}

void VexlorAudioProcessor::releaseResources()
{
    engine.releaseAll();
}

void VexlorAudioProcessor::numChannelsChanged()
{
    outputChannels.store (getMainBusNumOutputChannels());
}

void VexlorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    playBlock (buffer, midiMessages, false);
}

void VexlorAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer,
                                                 juce::MidiBuffer& midiMessages)
{
    // The framework's bypass would drop the events and hold the voices where they are, so that notes
    // let go meanwhile would sound on after it, and pass the input bus's audio through.
    playBlock (buffer, midiMessages, true);
}

void VexlorAudioProcessor::playBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages,
                                      bool bypassed)
{
    VectorState::clean();
    const int numSamples = buffer.getNumSamples();

    collectEvents (midiMessages);
    midiMessages.clear(); // the plug-in sends no MIDI

    // Hosts call with no samples to hand over parameter changes; such a call changes nothing unless it
    // carries events.
    if (numSamples == 0 && blockEvents.isEmpty())
        return;

    juce::ScopedNoDenormals noDenormals;

    EngineParams snapshot;
    parameterSnapshot.read (snapshot);
    engine.params = snapshot;

    engine.startBlock();

    // The events of a call without samples act as if they stood at the next block's first sample
    // (a note started here reads the settings just taken); the meter keeps its level.
    if (numSamples == 0)
    {
        for (const auto event : blockEvents)
            applyEvent (event);

        blockEvents.clear();
        return;
    }

    // Whatever arrived in the buffer, the input bus's audio included, is discarded. The buffer has a
    // channel for each of the input bus's too: only the output bus's are rendered, so that a mono
    // track hears the mono mix rather than the left side of a balanced stereo one.
    buffer.clear();
    const int channels =
        juce::jmin (outputChannels.load (std::memory_order_relaxed), buffer.getNumChannels(), 2);

    // The block is rendered in stretches between its events, so that each event acts from its own
    // sample on and a block sounds the same whatever size the host cuts it into. Events at one
    // position act together, before that sample.
    float* const outputs[2] = {channels > 0 ? buffer.getWritePointer (0) : nullptr,
                               channels > 1 ? buffer.getWritePointer (1) : nullptr};
    int rendered = 0;
    float peak = 0.0f;

    auto renderUpTo = [&] (int end)
    {
        if (end <= rendered)
            return;

        float* const stretch[2] = {outputs[0] != nullptr ? outputs[0] + rendered : nullptr,
                                   outputs[1] != nullptr ? outputs[1] + rendered : nullptr};
        engine.render (stretch, channels, end - rendered);
        peak = juce::jmax (peak, engine.blockPeak);
        rendered = end;
    };

    for (const auto event : blockEvents)
    {
        renderUpTo (juce::jlimit (0, numSamples - 1, event.samplePosition));
        applyEvent (event);
    }

    renderUpTo (numSamples);
    blockEvents.clear();

    engine.blockPeak = peak;

    // Bypassed, the instrument has played the block all the same, so that time runs on for its notes;
    // the host hears silence and the meter shows it.
    if (bypassed)
    {
        buffer.clear();
        peak = 0.0f;
    }

    outputLevel.store (peak);
}

void VexlorAudioProcessor::collectEvents (const juce::MidiBuffer& hostEvents)
{
    blockEvents.clear();

    // Notes and controllers are at most three bytes. A longer message (system exclusive) is left
    // where it is: reading it as a MidiMessage would copy it onto the heap only for it to be ignored.
    for (const auto event : hostEvents)
    {
        if (event.numBytes <= 3)
        {
            blockEvents.addEvent (event.data, event.numBytes, event.samplePosition);
            keyboardBridge.takeInHostEvent (event.getMessage()); // for the on-screen keyboard to show
        }
    }

    // The notes played on screen since the last block sound from its start.
    keyboardBridge.addScreenNotes (blockEvents);
}

void VexlorAudioProcessor::showHostNotesOnKeyboard()
{
    keyboardBridge.showHostNotes();
}

void VexlorAudioProcessor::applyEvent (const juce::MidiMessageMetadata& event)
{
    const auto message = event.getMessage();

    if (message.isNoteOn (false))
        engine.noteOn (message.getNoteNumber(), message.getFloatVelocity());
    else if (message.isNoteOff (true))
        engine.noteOff (message.getNoteNumber());
    else if (message.isAllNotesOff())
        engine.releaseAll();
    else if (message.isControllerOfType (1))
        engine.modWheel = static_cast<float> (message.getControllerValue()) / 127.0f;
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
    // Hosts and validators list the one program by name; an empty name reads as a broken list.
    return "Default";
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
