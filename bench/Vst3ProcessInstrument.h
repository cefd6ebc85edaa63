#pragma once

#include "EventList.h"
#include "HostedInstrument.h"

#include <memory>
#include <vector>

// A VST3 plug-in loaded, given its patch and prepared through JUCE's hosting as HostedInstrument
// does, then played by calling the plug-in's own IAudioProcessor::process with the ProcessData a
// DAW's engine builds: 32-bit buffers for every bus, the block's notes as events and no parameter
// changes. Its timed call is the plug-in's work alone, without what JUCE's host adds per block (a
// walk over every parameter the plug-in exposes, looking for changes to send).
class Vst3ProcessInstrument : public Instrument
{
public:
    // Null with the reason in error when the plug-in cannot be loaded or offers no audio processor.
    static std::unique_ptr<Vst3ProcessInstrument> load (juce::AudioPluginFormat& format,
                                                        const juce::String& file, const Workload& workload,
                                                        double sampleRate, int maxBlockSize,
                                                        juce::String& error);
    ~Vst3ProcessInstrument() override;

    void beginBlock (const NoteEvent* begin, const NoteEvent* end, std::int64_t blockStart,
                     int numSamples) override;
    void processBlock() override;
    const float* channel (int index) const override;

private:
    // The loaded instance's VST3 component, found among its extensions.
    struct ComponentFinder : public juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }

        Steinberg::Vst::IComponent* component = nullptr;
    };

    // One direction's audio buses, each with its channels' buffers, as ProcessData points at them.
    struct Buses
    {
        Buses (Steinberg::Vst::IComponent& component, Steinberg::Vst::BusDirection direction,
               int maxBlockSize);

        void clear();

        std::vector<float> samples; // channel after channel, maxBlockSize each
        std::vector<float*> channels;
        std::vector<Steinberg::Vst::AudioBusBuffers> buffers;
    };

    Vst3ProcessInstrument (std::unique_ptr<HostedInstrument> loaded, Steinberg::Vst::IComponent& component,
                           Steinberg::Vst::IAudioProcessor& audioProcessor, double sampleRate,
                           int maxBlockSize);

    std::unique_ptr<HostedInstrument> hosted; // keeps the plug-in loaded while processor is used
    Steinberg::Vst::IAudioProcessor& processor;
    Buses inputs, outputs;
    EventList events{512};
    Steinberg::Vst::ProcessContext context{};
    Steinberg::Vst::ProcessData data;

    JUCE_DECLARE_NON_COPYABLE (Vst3ProcessInstrument)
};
