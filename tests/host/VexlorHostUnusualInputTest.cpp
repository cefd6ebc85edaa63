#include "HostTrack.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// What hosts send besides plain blocks of notes: calls of no samples that carry events, and a mono
// track's buses.
namespace
{
using M = juce::MidiMessage;
using Route = HostTrack::Route;
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
} // namespace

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

    for (const auto emptyRoute : {Route::plain})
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
