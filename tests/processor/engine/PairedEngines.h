#pragma once

#include "EngineRig.h"

#include <gtest/gtest.h>

#include <utility>

// Two engines at 48 kHz driven alike, one taking its fast paths and one held to the voice-by-voice
// start (no steady pass, no lanes for the sample start), compared bit for bit after every render
// call: the output, the peak, the noise sequence and what the voices keep for later calls.
class PairedEngines
{
public:
    // groupsSteadyVoices: whether the fast engine also takes the steady pass.
    PairedEngines (bool eightLanes, bool groupsSteadyVoices)
    {
        fast.prepare (48000.0);
        single.prepare (48000.0);
        fast.allowEightLanes (eightLanes);
        single.allowEightLanes (eightLanes);
        fast.groupsSteadyVoices = groupsSteadyVoices;
        single.groupsSteadyVoices = false;
        single.startsVoicesOnLanes = false;
    }

    template <typename Change>
    void change (Change&& apply)
    {
        apply (fast);
        apply (single);
    }

    // One block of n samples, with block processing's set-up before it.
    void render (int n)
    {
        using EngineRig::bitsOf;
        EngineRig::startBlock (fast);
        EngineRig::startBlock (single);
        EngineRig::Output a, b;
        a.render (fast, n);
        b.render (single, n);

        for (size_t i = 0; i < a.left.size(); ++i)
        {
            ASSERT_EQ (bitsOf (a.left[i]), bitsOf (b.left[i])) << "left, sample " << rendered + (int) i;
            ASSERT_EQ (bitsOf (a.right[i]), bitsOf (b.right[i])) << "right, sample " << rendered + (int) i;
        }

        ASSERT_EQ (bitsOf (fast.blockPeak), bitsOf (single.blockPeak)) << "at sample " << rendered;
        NoiseGenerator fastNoise = fast.noise, singleNoise = single.noise;
        ASSERT_EQ (fastNoise.nextInt(), singleNoise.nextInt()) << "noise, at sample " << rendered;
        ASSERT_EQ (fastNoise.nextInt(), singleNoise.nextInt()) << "noise, at sample " << rendered;

        for (size_t v = 0; v < fast.voices.size(); ++v)
        {
            const Voice& f = fast.voices[v];
            const Voice& s = single.voices[v];
            SCOPED_TRACE (::testing::Message() << "voice " << v << ", at sample " << rendered);
            ASSERT_EQ (f.active, s.active);
            ASSERT_EQ (bitsOf (f.pulseWidth1), bitsOf (s.pulseWidth1));
            ASSERT_EQ (bitsOf (f.pulseWidth2), bitsOf (s.pulseWidth2));
            ASSERT_EQ (bitsOf (f.phase1), bitsOf (s.phase1));
            ASSERT_EQ (bitsOf (f.inc1), bitsOf (s.inc1));

            for (const auto& [fe, se] :
                 {std::pair (&f.ampEnv, &s.ampEnv), std::pair (&f.filtEnv, &s.filtEnv)})
            {
                ASSERT_EQ (fe->stage, se->stage);
                ASSERT_EQ (bitsOf (fe->level), bitsOf (se->level));
                ASSERT_EQ (fe->holdLeft, se->holdLeft);
            }

            ASSERT_EQ (bitsOf (f.ladder24.s4), bitsOf (s.ladder24.s4));
            ASSERT_EQ (bitsOf (f.ladder12.s2), bitsOf (s.ladder12.s2));
        }

        rendered += n;
    }

    // The given time in blocks of blockSize samples, stopping at the first difference.
    void render (double seconds, int blockSize)
    {
        for (auto samples = static_cast<int> (seconds * 48000.0);
             samples > 0 && ! ::testing::Test::HasFailure(); samples -= blockSize)
            render (samples < blockSize ? samples : blockSize);
    }

private:
    SynthEngine fast;
    SynthEngine single;
    int rendered = 0;
};
