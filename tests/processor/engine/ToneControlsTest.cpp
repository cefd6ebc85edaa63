/*
 * Renders notes through EngineRig and measures the sound to check the tone controls. Pulse width
 * is checked by the ratio of the second harmonic to the fundamental. Drive is checked by how much
 * third harmonic it adds while the level stays within 3 dB, on a sine, a saw with sub and each
 * filter type. Pan is checked as an exact per-channel gain applied after the chorus, and it must
 * also show in the engine's block peak. The single-tone tests play note 57, which is 220 Hz with
 * note 69 at 440 Hz, so its harmonics sit at 440 and 660 Hz; the pan tests play a two-note chord,
 * and all rendering is at 48 kHz.
 */
#include "EngineRig.h"
#include "LfoRouting.h"
#include "Waveforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

// Second harmonic over the fundamental of a 220 Hz tone in 50 ms around a time. A pulse of duty D
// has |cos (pi D)| there: 0 for a square, 0.707 at a quarter, 0.951 at a tenth.
float evenRatio (const std::vector<float>& x, double at)
{
    // The window spans 50 ms centred on at; for example, at = 0.3 gives samples 13200 to 15600.
    const auto from = (size_t) ((at - 0.025) * rate);
    const auto to = (size_t) ((at + 0.025) * rate);
    return EngineRig::magnitudeAt (x, from, to, 440.0, rate) /
           EngineRig::magnitudeAt (x, from, to, 220.0, rate);
}

TEST (ToneControls, PulseWidthSetsTheEvenHarmonics)
{
    namespace W = Waveforms;

    // The expected ratios are |cos (pi D)|, such as 0.309 for D = 0.4. As the names show, an LFO
    // amount of 0.5 swings the width by 0.25: a width of 0.5 reaches 0.75 at the LFO's peak, and
    // 0.35 falls to 0.1 at its trough.
    const struct
    {
        const char* name;
        int osc;
        std::int32_t type;
        float width, lfoAmount;
        double at;
        float expected;
    } cases[] = {
        {"oscillator 1 square at 0.5", 1, W::square, 0.5f, 0.0f, 0.3, 0.0f},
        {"oscillator 1 square at 0.4", 1, W::square, 0.4f, 0.0f, 0.3, 0.309f},
        {"oscillator 1 PWM at 0.25", 1, W::pwm, 0.25f, 0.0f, 0.3, 0.707f},
        {"oscillator 1 square at 0.1", 1, W::square, 0.1f, 0.0f, 0.3, 0.951f},
        {"oscillator 2 square at 0.25", 2, W::square, 0.25f, 0.0f, 0.3, 0.707f},
        {"oscillator 2 PWM at 0.9", 2, W::pwm, 0.9f, 0.0f, 0.3, 0.951f},
        {"LFO route PW 0.5 at its peak: 0.75", 1, W::square, 0.5f, 0.5f, 0.5, 0.707f},
        {"LFO route PW 0.5 crossing 0: 0.5", 1, W::square, 0.5f, 0.5f, 1.0, 0.0f},
        {"LFO route PW 0.5 at its trough on 0.35: 0.1", 1, W::pwm, 0.35f, 0.5f, 1.5, 0.951f},
    };

    for (const auto& c : cases)
    {
        auto engine = EngineRig::steadyEngine (rate,
                                               [&c] (EngineParams& p)
                                               {
                                                   p.osc1Type = p.osc2Type = c.type;
                                                   // oscMix 0 leaves only oscillator 1 and 1 leaves
                                                   // only oscillator 2. Both oscillators get the
                                                   // waveform, so either one can be the one measured.
                                                   p.oscMix = c.osc == 1 ? 0.0f : 1.0f;
                                                   (c.osc == 1 ? p.osc1PW : p.osc2PW) = c.width;
                                                   EngineRig::route (p, 1, LfoRouting::targetPulseWidth,
                                                                     c.lfoAmount, 0.5f);
                                               });
        engine->noteOn (57, 1.0f);
        // Rendering to 50 ms past at covers the whole measuring window, which ends 25 ms after at.
        const auto out = EngineRig::play (*engine, c.at + 0.05);
        EXPECT_NEAR (evenRatio (out.left, c.at), c.expected, 0.02f) << c.name;
    }
}

TEST (ToneControls, ASoundingNoteFollowsThePulseWidthKnob)
{
    auto engine = EngineRig::steadyEngine (rate, [] (EngineParams& p) { p.osc1Type = Waveforms::square; });
    engine->noteOn (57, 1.0f);
    auto out = EngineRig::play (*engine, 0.2);
    // The knob changes between two renders of the same note. Joining the renders puts 0.15 s in
    // the square part and 0.35 s in the quarter-width part.
    engine->params.osc1PW = 0.25f;
    const auto after = EngineRig::play (*engine, 0.2);
    out.left.insert (out.left.end(), after.left.begin(), after.left.end());

    EXPECT_LT (evenRatio (out.left, 0.15), 0.02f);
    EXPECT_NEAR (evenRatio (out.left, 0.35), 0.707f, 0.02f);
}

// A full-scale sine (the engine's own) and the default saw with its sub through the clean filter,
// driven from 0 to 1: more harmonics, about the same level.
TEST (ToneControls, DriveAddsHarmonicsAtANearConstantLevel)
{
    const struct
    {
        const char* name;
        std::int32_t type;
        float subMix;
    } sounds[] = {{"sine", Waveforms::sine, 0.0f}, {"saw and sub", Waveforms::saw, 0.3f}};

    for (const auto& sound : sounds)
    {
        // cleanRms comes from the drive-0 render, which runs first. lastThird starts at -1, so the
        // first comparison always passes.
        float cleanRms = 0.0f;
        float lastThird = -1.0f;

        for (const float drive : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f})
        {
            auto engine = EngineRig::steadyEngine (rate,
                                                   [&] (EngineParams& p)
                                                   {
                                                       p.osc1Type = sound.type;
                                                       p.subMix = sound.subMix;
                                                       p.filterDrive = drive;
                                                   });
            engine->noteOn (57, 1.0f);
            const auto out = EngineRig::play (*engine, 0.3);
            // Samples 4800 to 14400 cover 0.1 to 0.3 s, which leaves out the note's onset.
            const size_t from = 4800, to = 14400;
            const float level = EngineRig::rms (out.left, from, to);

            if (drive == 0.0f)
                cleanRms = level;

            EXPECT_LT (std::fabs (20.0f * std::log10 (level / cleanRms)), 3.0f)
                << sound.name << " at " << drive;

            if (sound.type == Waveforms::sine)
            {
                const float third = EngineRig::magnitudeAt (out.left, from, to, 660.0, rate) /
                                    EngineRig::magnitudeAt (out.left, from, to, 220.0, rate);
                // Each drive step must raise the sine's third harmonic, relative to its
                // fundamental, by more than 0.005.
                EXPECT_GT (third, lastThird + 0.005f) << "drive " << drive;
                lastThird = third;

                if (drive == 0.0f)
                {
                    EXPECT_LT (third, 0.001f);
                }
            }
        }

        if (sound.type == Waveforms::sine)
        {
            EXPECT_GT (lastThird, 0.1f);
        }
    }
}

TEST (ToneControls, DriveActsBeforeEveryFilterModel)
{
    // Runs filter types 0 to 4 with the cutoff at 5000 Hz, well above the 660 Hz third harmonic,
    // and compares drive 0 with drive 1.
    for (std::int32_t model = 0; model <= 4; ++model)
    {
        float thirds[2] = {};
        float levels[2] = {};

        for (const int driven : {0, 1})
        {
            auto engine = EngineRig::steadyEngine (rate,
                                                   [&] (EngineParams& p)
                                                   {
                                                       p.filterType = model;
                                                       p.cutoff = 5000.0f;
                                                       p.filterDrive = driven ? 1.0f : 0.0f;
                                                   });
            engine->noteOn (57, 1.0f);
            const auto out = EngineRig::play (*engine, 0.3);
            thirds[driven] = EngineRig::magnitudeAt (out.left, 4800, 14400, 660.0, rate) /
                             EngineRig::magnitudeAt (out.left, 4800, 14400, 220.0, rate);
            levels[driven] = EngineRig::rms (out.left, 4800, 14400);
            // A non-finite level would make the decibel comparison meaningless, so the test stops
            // at once.
            ASSERT_TRUE (std::isfinite (levels[driven])) << model;
        }

        EXPECT_GT (thirds[1], thirds[0] + 0.05f) << "filter model " << model;
        EXPECT_LT (std::fabs (20.0f * std::log10 (levels[1] / levels[0])), 3.0f) << "filter model " << model;
    }
}

// The default patch's chord, with or without the chorus, rendered with a pan and at the centre.
struct PannedPair
{
    EngineRig::Output panned, centre;
    float pannedPeak = 0.0f;
};

// Each of the two renders gets its own engine with the same two-note chord; only the panned
// render's blockPeak is kept.
PannedPair renderPanned (float pan, bool chorus, int channels)
{
    PannedPair pair;

    for (const bool centred : {false, true})
    {
        SynthEngine engine;
        engine.prepare (rate);
        engine.params.chorus = chorus;
        engine.params.pan = centred ? 0.0f : pan;
        engine.noteOn (60, 0.9f);
        engine.noteOn (67, 0.6f);
        auto& out = centred ? pair.centre : pair.panned;
        // channels is passed through to EngineRig::play; 1 gives a single output.
        out = EngineRig::play (engine, 0.25, channels);

        if (! centred)
            pair.pannedPeak = engine.blockPeak;
    }

    return pair;
}

TEST (ToneControls, PanBalancesTheStereoOutputAfterTheChorus)
{
    for (const bool chorus : {true, false})
    {
        for (const float pan : {-1.0f, -0.5f, 0.0f, 0.25f, 1.0f})
        {
            const auto pair = renderPanned (pan, chorus, 2);
            // Pan lowers only the channel it moves away from: pan 0.25 gives left 0.75 and right
            // 1, and pan -0.5 gives left 1 and right 0.5.
            const float leftGain = pan > 0.0f ? 1.0f - pan : 1.0f;
            const float rightGain = pan < 0.0f ? 1.0f + pan : 1.0f;
            const size_t n = pair.centre.left.size();
            float lastPeak = 0.0f;

            for (size_t j = 0; j < n; ++j)
            {
                // The comparison uses exact equality, so the pan must be one gain applied to
                // output the chorus has already made.
                ASSERT_EQ (pair.panned.left[j], pair.centre.left[j] * leftGain) << pan << " sample " << j;
                ASSERT_EQ (pair.panned.right[j], pair.centre.right[j] * rightGain) << pan << " sample " << j;

                // Picks the samples of the last 512-sample block, the one blockPeak is checked
                // against. 0.25 s at 48 kHz is 12000 samples, and 12000 % 512 = 224, so the last
                // 224 samples count.
                if (j >= n - (n % 512 == 0 ? 512 : n % 512))
                    lastPeak = std::max (
                        {lastPeak, std::fabs (pair.panned.left[j]), std::fabs (pair.panned.right[j])});
            }

            // The meter's peak is of what leaves the engine, pan included.
            EXPECT_EQ (pair.pannedPeak, lastPeak) << pan;
            EXPECT_GT (EngineRig::rms (pair.panned.left, 0, n) + EngineRig::rms (pair.panned.right, 0, n),
                       0.01f);

            if (pan == -1.0f)
            {
                // Hard left leaves the right channel all zero and the left channel equal to the
                // centred left.
                EXPECT_EQ (pair.panned.right, std::vector<float> (n, 0.0f));
                EXPECT_EQ (pair.panned.left, pair.centre.left);
            }
            else if (pan == 1.0f)
            {
                EXPECT_EQ (pair.panned.left, std::vector<float> (n, 0.0f));
                EXPECT_EQ (pair.panned.right, pair.centre.right);
            }
        }
    }
}

TEST (ToneControls, ASingleChannelIsNotPanned)
{
    for (const bool chorus : {true, false})
    {
        for (const float pan : {-1.0f, 1.0f})
        {
            // With one channel, the pan setting leaves the output unchanged, and the peak still
            // sees the sound.
            const auto pair = renderPanned (pan, chorus, 1);
            EXPECT_EQ (pair.panned.left, pair.centre.left) << pan;
            EXPECT_GT (pair.pannedPeak, 0.01f);
        }
    }
}
} // namespace
