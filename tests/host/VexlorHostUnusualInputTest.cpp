#include "HostTrack.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// What hosts send besides plain blocks of notes: a mono track's buses.
namespace
{
using M = juce::MidiMessage;
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
} // namespace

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
