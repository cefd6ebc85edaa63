#include "VexlorAudioProcessor.h"

#include "VexlorAudioEditor.h"

VexlorAudioProcessor::VexlorAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout())
{
}

VexlorAudioProcessor::~VexlorAudioProcessor() = default;

const juce::String VexlorAudioProcessor::getName() const { return "Vexlor"; }

void VexlorAudioProcessor::prepareToPlay (double, int) {}

void VexlorAudioProcessor::releaseResources() {}

void VexlorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
    outputLevel.store (0.0f);
}

double VexlorAudioProcessor::getTailLengthSeconds() const { return 2.0; }
bool VexlorAudioProcessor::acceptsMidi() const { return true; }
bool VexlorAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* VexlorAudioProcessor::createEditor() { return new VexlorAudioEditor (*this); }
bool VexlorAudioProcessor::hasEditor() const { return true; }

int VexlorAudioProcessor::getNumPrograms() { return 1; }
int VexlorAudioProcessor::getCurrentProgram() { return 0; }
void VexlorAudioProcessor::setCurrentProgram (int) {}
const juce::String VexlorAudioProcessor::getProgramName (int) { return {}; }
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
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml != nullptr && xml->hasTagName (apvts.state.getType()))
        apvts.replaceState (juce::ValueTree::fromXml (*xml));
}

bool VexlorAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.outputBuses.isEmpty() ? juce::AudioChannelSet() : layouts.getMainOutputChannelSet();
    return output.size() <= 2;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VexlorAudioProcessor();
}
