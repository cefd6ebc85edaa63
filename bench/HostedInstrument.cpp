/*
 * Loads the first plug-in type the format finds for the file or URI and prepares it for real-time
 * use. It then applies each patch setting to the parameter whose name, read up to 100 characters,
 * equals the setting's name, converting the setting's text to a value. Each beginBlock clears the
 * audio buffer and refills the MIDI buffer with channel-1 notes placed relative to the block's
 * start. processBlock then hands both to the plug-in, which renders in place in the buffer.
 */
#include "HostedInstrument.h"

std::unique_ptr<HostedInstrument> HostedInstrument::load (juce::AudioPluginFormat& format,
                                                          const juce::String& fileOrUri,
                                                          const Workload& workload, double sampleRate,
                                                          int maxBlockSize, juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, fileOrUri);

    if (found.isEmpty())
    {
        error = "no " + format.getName() + " plug-in found in " + fileOrUri;
        return nullptr;
    }

    auto loaded = format.createInstanceFromDescription (*found[0], sampleRate, maxBlockSize, error);

    if (loaded == nullptr)
        return nullptr;

    loaded->setNonRealtime (false);
    loaded->prepareToPlay (sampleRate, maxBlockSize);

    for (const auto& setting : workload.patch)
    {
        juce::AudioProcessorParameter* parameter = nullptr;

        // Every parameter is scanned, so when two share a name the last one wins.
        for (auto* candidate : loaded->getParameters())
            if (candidate->getName (100) == setting.parameterName)
                parameter = candidate;

        // One unknown name abandons the whole load, and the instance loaded so far is destroyed on
        // return.
        if (parameter == nullptr)
        {
            error = juce::String ("no parameter named ") + setting.parameterName;
            return nullptr;
        }

        parameter->setValueNotifyingHost (parameter->getValueForText (setting.text));
    }

    return std::unique_ptr<HostedInstrument> (new HostedInstrument (std::move (loaded), maxBlockSize));
}

HostedInstrument::HostedInstrument (std::unique_ptr<juce::AudioPluginInstance> loaded, int maxBlockSize)
    : instance (std::move (loaded))
{
    // At least two channels are allocated even for a mono plug-in, so channel(1) always has a
    // buffer to point at.
    const int channels =
        std::max ({2, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()});
    buffer.setSize (channels, maxBlockSize);
    midi.ensureSize (4096);
}

void HostedInstrument::beginBlock (const NoteEvent* begin, const NoteEvent* end, std::int64_t blockStart,
                                   int numSamples)
{
    blockSize = numSamples;
    // With avoidReallocating set, a shorter block keeps the allocation made for maxBlockSize.
    buffer.setSize (buffer.getNumChannels(), numSamples, false, false, true);
    buffer.clear();
    midi.clear();

    for (auto* event = begin; event != end; ++event)
    {
        // Positions are relative to the block's start. Note-ons carry velocity 100 on MIDI channel
        // 1.
        const auto position = static_cast<int> (event->sample - blockStart);
        midi.addEvent (event->on ? juce::MidiMessage::noteOn (1, event->note, static_cast<juce::uint8> (100))
                                 : juce::MidiMessage::noteOff (1, event->note),
                       position);
    }
}

void HostedInstrument::processBlock()
{
    instance->processBlock (buffer, midi);
}

const float* HostedInstrument::channel (int index) const
{
    const int outputs = instance->getTotalNumOutputChannels();
    // With a mono output, both indexes read channel 0.
    return buffer.getReadPointer (outputs > 1 ? index : 0);
}

juce::String HostedInstrument::name() const
{
    return instance->getName();
}
