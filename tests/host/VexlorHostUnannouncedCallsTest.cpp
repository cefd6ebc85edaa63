#include "DirectPlugin.h"
#include "HostEventList.h"
#include "HostParameterChanges.h"
#include "PluginHost.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/vst/ivstmidicontrollers.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// Process calls of a shape the host never announced: longer than the block size it prepared the
// plug-in for, and calls that only flush parameters but carry events.
namespace
{
using namespace Steinberg;

struct TimedNote
{
    int position;
    juce::MidiMessage message;
};

// Notes on both sides of the pieces' edges (64, 512 and 4096), at the call's last sample, and, as a
// host may misplace them, before the call's first sample and past its end.
const TimedNote notesOverOneLongCall[] = {
    {-3, juce::MidiMessage::noteOn (1, 43, (juce::uint8) 90)},
    {0, juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100)},
    {63, juce::MidiMessage::noteOn (1, 55, (juce::uint8) 90)},
    {64, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 80)},
    {511, juce::MidiMessage::noteOff (1, 55)},
    {512, juce::MidiMessage::noteOn (1, 67, (juce::uint8) 70)},
    {3000, juce::MidiMessage::noteOn (1, 76, (juce::uint8) 60)},
    {4096, juce::MidiMessage::noteOff (1, 48)},
    {5001, juce::MidiMessage::noteOn (1, 72, (juce::uint8) 127)},
    {8191, juce::MidiMessage::noteOff (1, 60)},
    {8200, juce::MidiMessage::noteOff (1, 72)},
};

constexpr int longCall = 8192;

// Plays the notes in one call of longCall samples, or in calls of blockSize, then a few blocks more,
// and gives the left and right channels one after the other.
std::vector<float> play (int preparedBlockSize, int callSize)
{
    auto instance = PluginHost::load (48000.0, preparedBlockSize);

    if (instance == nullptr)
        return {};

    instance->prepareToPlay (48000.0, preparedBlockSize);

    std::vector<float> left, right;
    const int total = longCall + 4 * preparedBlockSize;

    for (int start = 0; start < total;)
    {
        const int samples = start < longCall ? callSize : preparedBlockSize;
        juce::AudioBuffer<float> buffer (2, samples);
        buffer.clear();
        juce::MidiBuffer midi;

        // A note outside the long call goes with its first or last block, at its own position.
        for (const auto& note : notesOverOneLongCall)
            if (const int at = juce::jlimit (0, longCall - 1, note.position);
                at >= start && at < start + samples)
                midi.addEvent (note.message, note.position - start);

        instance->processBlock (buffer, midi);
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + samples);
        right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + samples);
        start += samples;
    }

    left.insert (left.end(), right.begin(), right.end());
    return left;
}

Vst::Event noteOn (int16 pitch)
{
    Vst::Event e{};
    e.type = Vst::Event::kNoteOnEvent;
    e.noteOn.pitch = pitch;
    e.noteOn.velocity = 0.8f;
    e.noteOn.noteId = -1;
    return e;
}

Vst::Event noteOff (int16 pitch)
{
    Vst::Event e{};
    e.type = Vst::Event::kNoteOffEvent;
    e.noteOff.pitch = pitch;
    e.noteOff.noteId = -1;
    return e;
}

// The plug-in reached straight through the VST3 interfaces, set up and activated as a host does.
class DirectSession
{
public:
    DirectSession()
    {
        ready = plugin.isReady() && plugin.startProcessing (48000.0, blockSize);

        for (size_t ch = 0; ch < 2; ++ch)
        {
            inputPointers[ch] = channels[ch].data();
            outputPointers[ch] = channels[ch + 2].data();
        }

        inputBus.numChannels = outputBus.numChannels = 2;
        inputBus.channelBuffers32 = inputPointers;
        outputBus.channelBuffers32 = outputPointers;
    }

    // The ID of the parameter that carries a controller of MIDI channel 1.
    Vst::ParamID controllerParameter (Vst::CtrlNumber number)
    {
        Vst::IMidiMapping* mapping = nullptr;
        Vst::ParamID id = 0;

        if (plugin.controller().queryInterface (Vst::IMidiMapping::iid,
                                                reinterpret_cast<void**> (&mapping)) == kResultOk)
        {
            mapping->getMidiControllerAssignment (0, 0, number, id);
            mapping->release();
        }

        return id;
    }

    // Blocks of audio for the given time; gives their peak.
    float play (double seconds)
    {
        float peak = 0.0f;

        for (int block = 0; block < static_cast<int> (seconds * 48000.0) / blockSize; ++block)
        {
            process (blockSize);

            for (size_t ch = 2; ch < 4; ++ch)
                for (const float sample : channels[ch])
                    peak = std::max (peak, std::abs (sample));
        }

        return peak;
    }

    // A call that only flushes parameters: no samples, no buses.
    void flush() { process (0, nullptr, 0, nullptr, 0); }

    // One call with the buses as the host describes them, the events and changes added so far with
    // it. The session's own buses hold blockSize samples.
    void process (int samples, Vst::AudioBusBuffers* inputs, int32 numInputs, Vst::AudioBusBuffers* outputs,
                  int32 numOutputs)
    {
        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = samples;
        data.numInputs = numInputs;
        data.numOutputs = numOutputs;
        data.inputs = inputs;
        data.outputs = outputs;
        data.inputEvents = &events;
        data.inputParameterChanges = &changes;
        plugin.audioProcessor().process (data);
        events.clear();
        changes.clear();
    }

    static constexpr int blockSize = 256;
    bool ready = false;
    HostEventList events;
    HostParameterChanges changes;
    Vst::AudioBusBuffers inputBus{}, outputBus{};

private:
    void process (int samples) { process (samples, &inputBus, 1, &outputBus, 1); }

    DirectPlugin plugin;
    std::vector<float> channels[4] = {std::vector<float> (blockSize), std::vector<float> (blockSize),
                                      std::vector<float> (blockSize), std::vector<float> (blockSize)};
    float* inputPointers[2] = {};
    float* outputPointers[2] = {};
};
} // namespace

TEST (HostUnannouncedCalls, ACallLongerThanAnnouncedSoundsAsTheSameNotesInAnnouncedBlocks)
{
    for (const int prepared : {64, 512})
    {
        SCOPED_TRACE (prepared);
        const auto whole = play (prepared, longCall);
        const auto inBlocks = play (prepared, prepared);

        ASSERT_EQ (whole.size(), inBlocks.size());
        EXPECT_EQ (whole, inBlocks);
        EXPECT_GT (*std::max_element (whole.begin(), whole.end()), 0.01f);
        EXPECT_TRUE (std::all_of (whole.begin(), whole.end(), [] (float x) { return std::isfinite (x); }));
    }
}

TEST (HostUnannouncedCalls, EventsOfACallThatOnlyFlushesParametersStillAct)
{
    struct Case
    {
        const char* name;
        bool byController; // all notes off as the controller's parameter, else note-offs
    };

    for (const auto c : {Case{"note-offs", false}, Case{"all notes off", true}})
    {
        SCOPED_TRACE (c.name);
        DirectSession session;
        ASSERT_TRUE (session.ready);

        session.events.add (noteOn (60));
        session.events.add (noteOn (64));
        ASSERT_GT (session.play (0.3), 0.01f);

        if (c.byController)
        {
            session.changes.add (session.controllerParameter (Vst::kCtrlAllNotesOff), 0, 0.0);
        }
        else
        {
            session.events.add (noteOff (60));
            session.events.add (noteOff (64));
        }

        session.flush();
        session.play (2.5);
        EXPECT_EQ (session.play (0.25), 0.0f) << "the notes hang";
    }
}

TEST (HostUnannouncedCalls, BusesThatDoNotAddUpNeitherCrashNorLoseTheEvents)
{
    // What a host's bug may hand over: more channels than any layout has, or a count of buses with no
    // buses behind it; at the announced size and beyond it. Nothing is read or written through such
    // buses, and the call's notes still start and end.
    enum class Inputs
    {
        huge,   // two buses claiming the largest channel count each, over the session's two channels
        missing // one bus counted, no buses handed over
    };

    const struct
    {
        const char* name;
        int samples;
        Inputs inputs;
        bool sessionOutput; // the session's output bus, else one output bus counted and none handed over
    } cases[] = {
        {"two input buses of 2^31-1 channels each, a call longer than announced",
         4 * DirectSession::blockSize, Inputs::huge, false},
        {"an input bus counted, none handed over", DirectSession::blockSize, Inputs::missing, true},
        {"an input and an output bus counted, none handed over", DirectSession::blockSize, Inputs::missing,
         false},
        {"an input and an output bus counted, none handed over, a call longer than announced",
         4 * DirectSession::blockSize, Inputs::missing, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DirectSession session;
        ASSERT_TRUE (session.ready);

        Vst::AudioBusBuffers huge[2] = {session.inputBus, session.inputBus};
        for (auto& bus : huge)
            bus.numChannels = std::numeric_limits<int32>::max();

        auto call = [&]
        {
            if (c.inputs == Inputs::huge)
                session.process (c.samples, huge, 2, nullptr, 0);
            else
                session.process (c.samples, nullptr, 1, c.sessionOutput ? &session.outputBus : nullptr, 1);
        };

        session.events.add (noteOn (60));
        call();
        EXPECT_GT (session.play (0.3), 0.01f) << "the note-on was lost";

        session.events.add (noteOff (60));
        call();
        session.play (2.5);
        EXPECT_EQ (session.play (0.25), 0.0f) << "the note hangs";
    }
}
