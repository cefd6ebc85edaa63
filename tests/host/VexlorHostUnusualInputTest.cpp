#include "../common/ToneAnalysis.h"
#include "HostTrack.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// What hosts send besides plain blocks of notes: the bypass, calls of no samples that carry events,
// and a mono track's buses.
namespace
{
using M = juce::MidiMessage;
using Route = HostTrack::Route;
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

// What the default patch's oscillators make of a note: osc 2 six cents above osc 1.
double pitchOf (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0 + 3.0 / 1200.0);
}

// How the host bypasses the plug-in: with its bypass call for each block, or by turning the bypass
// parameter on and playing plain blocks.
enum class BypassBy
{
    hostCall,
    parameter
};

struct Bypass
{
    juce::AudioPluginInstance& instance;
    BypassBy by;

    void set (bool on) const
    {
        if (by == BypassBy::parameter)
            instance.getBypassParameter()->setValueNotifyingHost (on ? 1.0f : 0.0f);
    }

    Route route() const { return by == BypassBy::hostCall ? Route::bypassed : Route::plain; }
};
} // namespace

TEST (HostUnusualInput, NotesPlayOnSilentlyThroughABypassAndNoneHangsAfterIt)
{
    // Each case: keys before the bypass, what happens to them in its second block, and what the
    // first block after it brings. Afterwards the track either falls silent within the release or
    // sounds the one key still held.
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, float>> settings; // normalised, as a host sets them
        std::vector<M> before, during, after;
        int heldNote; // -1: silent once the release has run
    } cases[] = {
        {"a chord let go",
         {},
         {M::noteOn (1, 60, 0.8f), M::noteOn (1, 64, 0.8f)},
         {M::noteOff (1, 60), M::noteOff (1, 64)},
         {},
         -1},
        {"all notes off",
         {},
         {M::noteOn (1, 60, 0.8f), M::noteOn (1, 64, 0.8f)},
         {M::allNotesOff (1)},
         {},
         -1},
        {"a key pressed during the bypass and held",
         {},
         {M::noteOn (1, 60, 0.8f)},
         {M::noteOff (1, 60), M::noteOn (1, 67, 0.8f)},
         {},
         67},
        {"mono: the first key of a legato line let go, then the second after the bypass",
         {{"monoMode", 1.0f}, {"glideMs", 0.02f}},
         {M::noteOn (1, 60, 0.8f), M::noteOn (1, 67, 0.8f)},
         {M::noteOff (1, 60)},
         {M::noteOff (1, 67)},
         -1},
        {"mono: both keys let go, then a new note played and let go",
         {{"monoMode", 1.0f}, {"glideMs", 0.02f}},
         {M::noteOn (1, 60, 0.8f), M::noteOn (1, 67, 0.8f)},
         {M::noteOff (1, 60), M::noteOff (1, 67)},
         {M::noteOn (1, 72, 0.8f), M::noteOff (1, 72)},
         -1},
        {"mono: the second key let go, the line returns to the first",
         {{"monoMode", 1.0f}, {"glideMs", 0.02f}},
         {M::noteOn (1, 60, 0.8f), M::noteOn (1, 67, 0.8f)},
         {M::noteOff (1, 67)},
         {},
         60},
    };

    for (const auto by : {BypassBy::hostCall, BypassBy::parameter})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + (by == BypassBy::hostCall ? ", host call" : ", parameter"));
            auto instance = PluginHost::load (rate, blockSize);
            ASSERT_NE (instance, nullptr);

            for (const auto& [id, normalised] : c.settings)
                PluginHost::parameter (*instance, id)->setValueNotifyingHost (normalised);

            instance->prepareToPlay (rate, blockSize);
            ASSERT_NE (instance->getBypassParameter(), nullptr);
            HostTrack track (*instance, blockSize);
            const Bypass bypass{*instance, by};

            auto at = [] (const std::vector<M>& messages, int spacing)
            {
                juce::MidiBuffer midi;

                for (size_t i = 0; i < messages.size(); ++i)
                    midi.addEvent (messages[i], static_cast<int> (i) * spacing);

                return midi;
            };

            track.play (at (c.before, 0));
            ASSERT_GT (track.playFor (0.3), 0.01f);

            // The input bus carries audio all through the bypass; none of it, and none of the
            // instrument, reaches the output.
            track.inputLevel = 0.5f;
            bypass.set (true);
            float bypassedPeak = track.play ({}, bypass.route());
            bypassedPeak = juce::jmax (bypassedPeak, track.play (at (c.during, 0), bypass.route()));
            bypassedPeak = juce::jmax (bypassedPeak, track.playFor (0.1, bypass.route()));
            EXPECT_EQ (bypassedPeak, 0.0f);

            bypass.set (false);
            track.inputLevel = 0.0f;
            track.play (at (c.after, 100));
            track.playFor (2.5); // the release, falling by e every 200 ms, and the chorus's tail
            track.recorded.clear();
            const float afterwards = track.playFor (0.5);
            EXPECT_TRUE (track.finite);

            if (c.heldNote < 0)
            {
                EXPECT_EQ (afterwards, 0.0f);
            }
            else
            {
                EXPECT_GT (afterwards, 0.01f);
                EXPECT_NEAR (ToneAnalysis::dominantFrequency (track.recorded, rate, 200.0, 450.0),
                             pitchOf (c.heldNote), 1.5);
            }
        }
    }
}

TEST (HostUnusualInput, EventsOfACallOfNoSamplesActAsAtTheNextBlocksStart)
{
    // The same events, once in a call of no samples before a block and once at that block's first
    // sample: the two give the same output, sample for sample, whichever way the empty call comes.
    const struct
    {
        const char* name;
        std::vector<M> events;
        bool silentAfterwards;
    } cases[] = {
        {"a note-off", {M::noteOff (1, 64)}, true},
        {"all notes off", {M::allNotesOff (1)}, true},
        {"a note-on", {M::noteOn (1, 67, 0.8f)}, false},
    };

    for (const auto emptyRoute : {Route::plain, Route::bypassed})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + (emptyRoute == Route::plain ? ", plain" : ", bypassed"));
            std::vector<float> outputs[2];

            for (const bool inAnEmptyCall : {false, true})
            {
                auto instance = PluginHost::load (rate, blockSize);
                ASSERT_NE (instance, nullptr);
                instance->prepareToPlay (rate, blockSize);
                HostTrack track (*instance, blockSize);

                track.play (HostTrack::events ({{M::noteOn (1, 64, 0.8f), 0}}));
                ASSERT_GT (track.playFor (0.3), 0.01f);

                juce::MidiBuffer midi;

                for (const auto& message : c.events)
                    midi.addEvent (message, 0);

                if (inAnEmptyCall)
                {
                    EXPECT_EQ (track.play (midi, emptyRoute, 0), 0.0f);
                    track.play();
                }
                else
                {
                    track.play (midi);
                }

                track.playFor (2.5);
                const float afterwards = track.playFor (0.25);
                EXPECT_TRUE (track.finite);

                if (c.silentAfterwards)
                    EXPECT_EQ (afterwards, 0.0f);
                else
                    EXPECT_GT (afterwards, 0.01f);

                outputs[inAnEmptyCall ? 1 : 0] = track.recorded;
            }

            ASSERT_EQ (outputs[0].size(), outputs[1].size());
            EXPECT_EQ (outputs[0], outputs[1]);
        }
    }
}

TEST (HostUnusualInput, AMonoTrackHearsTheWholeInstrumentWhereverPanStands)
{
    // A mono instrument track keeps the stereo input bus and makes the output mono.
    std::vector<float> monoOutputs[3];
    const float pans[] = {-1.0f, 0.0f, 1.0f};

    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (pans[i]);
        auto instance = PluginHost::load (rate, blockSize);
        ASSERT_NE (instance, nullptr);
        PluginHost::parameter (*instance, "pan")->setValueNotifyingHost ((pans[i] + 1.0f) * 0.5f);

        auto layout = instance->getBusesLayout();
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
        ASSERT_TRUE (instance->setBusesLayout (layout));
        instance->prepareToPlay (rate, blockSize);
        ASSERT_EQ (instance->getMainBusNumOutputChannels(), 1);
        ASSERT_EQ (instance->getMainBusNumInputChannels(), 2);

        HostTrack track (*instance, blockSize);
        track.play (HostTrack::events ({{M::noteOn (1, 69, 0.8f), 0}, {M::noteOn (1, 76, 0.8f), 0}}));
        EXPECT_GT (track.playFor (0.5), 0.05f);
        EXPECT_TRUE (track.finite);
        monoOutputs[i] = track.recorded;
    }

    // One channel has nothing to balance: the instrument's mono mix whatever the pan.
    EXPECT_EQ (monoOutputs[0], monoOutputs[1]);
    EXPECT_EQ (monoOutputs[2], monoOutputs[1]);
}

TEST (HostUnusualInput, AStereoTrackStillBalancesWithPan)
{
    const struct
    {
        float pan;
        int silent; // the channel the pan silences, or -1
    } cases[] = {{-1.0f, 1}, {0.0f, -1}, {1.0f, 0}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pan);
        auto instance = PluginHost::load (rate, blockSize);
        ASSERT_NE (instance, nullptr);
        PluginHost::parameter (*instance, "pan")->setValueNotifyingHost ((c.pan + 1.0f) * 0.5f);
        instance->prepareToPlay (rate, blockSize);
        ASSERT_EQ (instance->getMainBusNumOutputChannels(), 2);

        HostTrack track (*instance, blockSize);
        track.play (HostTrack::events ({{M::noteOn (1, 69, 0.8f), 0}}));
        track.playFor (0.2);

        for (int ch = 0; ch < 2; ++ch)
        {
            const float level = track.lastBlock.getMagnitude (ch, 0, blockSize);

            if (ch == c.silent)
                EXPECT_EQ (level, 0.0f) << ch;
            else
                EXPECT_GT (level, 0.01f) << ch;
        }
    }
}
