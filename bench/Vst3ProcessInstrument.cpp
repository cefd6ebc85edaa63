/*
 * Loads the plug-in through HostedInstrument, reaches its VST3 IComponent and IAudioProcessor,
 * then calls process directly with its own buffers, event list and process context. The
 * HostedInstrument stays owned here, so the plug-in lives as long as the direct calls do. The
 * constructor wires ProcessData once to the Buses' arrays, the event list and the context. Each
 * beginBlock zeroes the samples, refills the events and sets the block's length and time, and
 * processBlock passes that same ProcessData.
 */
#include "Vst3ProcessInstrument.h"

#include <algorithm>
#include <numeric>

std::unique_ptr<Vst3ProcessInstrument> Vst3ProcessInstrument::load (juce::AudioPluginFormat& format,
                                                                    const juce::String& file,
                                                                    const Workload& workload,
                                                                    double sampleRate, int maxBlockSize,
                                                                    juce::String& error)
{
    auto hosted = HostedInstrument::load (format, file, workload, sampleRate, maxBlockSize, error);

    if (hosted == nullptr)
        return nullptr;

    // The patch set through JUCE's parameter objects waits in JUCE's host as changed values, sent
    // with its next process call. A zero-length block through JUCE delivers it without moving the
    // plug-in's time on, so the direct calls then render the very samples the JUCE-hosted row does.
    hosted->beginBlock (nullptr, nullptr, 0, 0);
    hosted->processBlock();

    ComponentFinder finder;
    hosted->plugin().getExtensions (finder);

    if (finder.component == nullptr)
    {
        // This fails when the loaded plug-in exposes no IComponent, as an LV2 instance would.
        error = "not a VST3 plug-in: " + file;
        return nullptr;
    }

    Steinberg::Vst::IAudioProcessor* processor = nullptr;

    // The interface obtained here is released in the destructor.
    if (finder.component->queryInterface (Steinberg::Vst::IAudioProcessor_iid,
                                          reinterpret_cast<void**> (&processor)) != Steinberg::kResultOk ||
        processor == nullptr)
    {
        error = "no IAudioProcessor in " + file;
        return nullptr;
    }

    std::unique_ptr<Vst3ProcessInstrument> instrument (new Vst3ProcessInstrument (
        std::move (hosted), *finder.component, *processor, sampleRate, maxBlockSize));

    // channel() reads the first output bus, so a plug-in without one is refused. Returning here
    // destroys the instrument, which releases the processor.
    if (instrument->outputs.buffers.empty() || instrument->outputs.buffers.front().numChannels == 0)
    {
        error = "no audio output in " + file;
        return nullptr;
    }

    return instrument;
}

// Allocates one contiguous array of total channels times maxBlockSize samples, one pointer per
// channel into it, and one AudioBusBuffers per bus pointing at its run of channel pointers. For
// example, buses of 2 and 0 channels with 256-sample blocks give 512 samples and 2 pointers, and
// the second bus gets a null pointer.
Vst3ProcessInstrument::Buses::Buses (Steinberg::Vst::IComponent& component,
                                     Steinberg::Vst::BusDirection direction, int maxBlockSize)
{
    using namespace Steinberg::Vst;
    std::vector<int> counts;

    for (int index = 0; index < component.getBusCount (kAudio, direction); ++index)
    {
        BusInfo info{};
        // info is zero-initialised, so if getBusInfo leaves it untouched, the bus counts as having
        // no channels; negative counts also become 0.
        component.getBusInfo (kAudio, direction, index, info);
        counts.push_back (std::max (0, info.channelCount));
    }

    const auto total = static_cast<size_t> (std::accumulate (counts.begin(), counts.end(), 0));
    // Neither vector grows after this, so the channel pointers and the bus buffers that point into
    // them stay valid.
    samples.assign (total * static_cast<size_t> (maxBlockSize), 0.0f);

    for (size_t index = 0; index < total; ++index)
        channels.push_back (samples.data() + index * static_cast<size_t> (maxBlockSize));

    // A buffer for every bus, active or not, its index the bus's: ProcessData's contract.
    size_t first = 0;

    for (const int count : counts)
    {
        AudioBusBuffers bus;
        bus.numChannels = count;
        bus.channelBuffers32 = count > 0 ? channels.data() + first : nullptr;
        buffers.push_back (bus);
        first += static_cast<size_t> (count);
    }
}

void Vst3ProcessInstrument::Buses::clear()
{
    // Zeroes every channel, inputs as well as outputs, before each block.
    std::fill (samples.begin(), samples.end(), 0.0f);
}

Vst3ProcessInstrument::Vst3ProcessInstrument (std::unique_ptr<HostedInstrument> loaded,
                                              Steinberg::Vst::IComponent& component,
                                              Steinberg::Vst::IAudioProcessor& audioProcessor,
                                              double sampleRate, int maxBlockSize)
    : hosted (std::move (loaded)), processor (audioProcessor),
      inputs (component, Steinberg::Vst::kInput, maxBlockSize),
      outputs (component, Steinberg::Vst::kOutput, maxBlockSize)
{
    using namespace Steinberg::Vst;

    context.sampleRate = sampleRate;
    context.state = ProcessContext::kPlaying;

    // process is told it runs in real time on 32-bit float samples, matching the buffers built by
    // Buses.
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numInputs = static_cast<Steinberg::int32> (inputs.buffers.size());
    data.numOutputs = static_cast<Steinberg::int32> (outputs.buffers.size());
    data.inputs = inputs.buffers.data();
    data.outputs = outputs.buffers.data();
    data.inputEvents = &events;
    data.processContext = &context;
}

Vst3ProcessInstrument::~Vst3ProcessInstrument()
{
    // Runs before the members are destroyed, so the processor is released while the hosted plug-in
    // that owns it still exists.
    processor.release();
}

void Vst3ProcessInstrument::beginBlock (const NoteEvent* begin, const NoteEvent* end, std::int64_t blockStart,
                                        int numSamples)
{
    using Steinberg::Vst::Event;

    inputs.clear();
    outputs.clear();
    events.clear();

    for (auto* note = begin; note != end; ++note)
    {
        Event event{};
        // The offset is relative to the block's start, as VST3 expects.
        event.sampleOffset = static_cast<Steinberg::int32> (note->sample - blockStart);
        event.flags = Event::kIsLive;

        // The velocities JUCE's host sends for its note-on of 100 and its note-off.
        if (note->on)
        {
            event.type = Event::kNoteOnEvent;
            event.noteOn.pitch = static_cast<Steinberg::int16> (note->note);
            event.noteOn.velocity = 100.0f / 127.0f;
            // A noteId of -1 marks the note as having no id, so the plug-in matches the note-off
            // by pitch.
            event.noteOn.noteId = -1;
        }
        else
        {
            event.type = Event::kNoteOffEvent;
            event.noteOff.pitch = static_cast<Steinberg::int16> (note->note);
            event.noteOff.velocity = 0.0f;
            event.noteOff.noteId = -1;
        }

        events.addEvent (event);
    }

    // numSamples must not exceed the maxBlockSize the Buses were sized for.
    data.numSamples = numSamples;
    // The run's sample position goes into both the project and continuous time.
    context.projectTimeSamples = blockStart;
    context.continousTimeSamples = blockStart;
}

void Vst3ProcessInstrument::processBlock()
{
    processor.process (data);
}

const float* Vst3ProcessInstrument::channel (int index) const
{
    const auto& main = outputs.buffers.front();
    // With a mono main output, both indexes read its only channel.
    return main.channelBuffers32[main.numChannels > 1 ? index : 0];
}
