/*
 * Measures what each LFO route does to a rendered note: pitch by frequency, filter routes by
 * spectrum magnitudes, and level by windowed amplitude. Each case builds its engine with
 * EngineRig::steadyEngine and sets the route with EngineRig::route, passing the LFO number,
 * target, amount and rate in Hz. It then plays one note and reads the left channel. The pitch and
 * filter tests read fixed windows at the LFO's extremes, while the amp tests scan level windows
 * for the swing's depth, its period, and where LFO 1's delay ends.
 */
#include "EngineRig.h"
#include "LfoRouting.h"
#include "Waveforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using R = LfoRouting;

// Amount 1 swings one octave each way, so 0.5 gives 2 to the power 0.5, root 2, above 220 Hz, and
// 1/12 gives one semitone; the 0.5 % tolerance sits well inside a semitone's 5.9 % step.
TEST (LfoRoutes, PitchSwingsByTheAmountInOctavesAndCarriesTheSub)
{
    // LFO at 0.5 Hz from phase 0: its peak at 0.5 s, its trough at 1.5 s. Note 57 is 220 Hz.
    const struct
    {
        const char* name;
        int lfo;
        float amount;
        bool subOnly;
        double at, expectedHz;
    } cases[] = {
        {"LFO 1, amount 1, peak: an octave up", 1, 1.0f, false, 0.5, 440.0},
        {"LFO 1, amount 1, trough: an octave down", 1, 1.0f, false, 1.5, 110.0},
        {"LFO 2, amount 0.5, peak: a tritone up", 2, 0.5f, false, 0.5, 220.0 * std::sqrt (2.0)},
        {"LFO 1, amount 1/12, peak: a semitone up", 1, 1.0f / 12.0f, false, 0.5,
         220.0 * std::pow (2.0, 1.0 / 12.0)},
        {"the sub alone follows: an octave up from 110 Hz", 1, 1.0f, true, 0.5, 220.0},
    };

    for (const auto& c : cases)
    {
        const double rate = 48000.0;
        auto engine =
            EngineRig::steadyEngine (rate,
                                     [&c] (EngineParams& p)
                                     {
                                         EngineRig::route (p, c.lfo, R::targetPitch, c.amount, 0.5f);

                                         if (c.subOnly)
                                         {
                                             p.osc1Type = 7; // no waveform: only the sub sounds
                                             // With the full sub mix the measured tone is the sub
                                             // at 110 Hz, an octave below the note, and reading
                                             // 220 Hz at the peak shows the route moves it too.
                                             p.subMix = 1.0f;
                                         }
                                     });
        engine->noteOn (57, 1.0f);
        // 1.6 s covers the trough window, which ends at 1.525 s.
        const auto out = EngineRig::play (*engine, 1.6);

        // 25 ms either side of the extreme, where the LFO stays above 0.996 of its swing.
        const auto centre = (size_t) (c.at * rate);
        const auto half = (size_t) (0.025 * rate);
        const double hz = EngineRig::frequencyIn (out.left, centre - half, centre + half, rate);
        // Compared as a ratio, so every case shares one relative tolerance.
        EXPECT_NEAR (hz / c.expectedHz, 1.0, 0.005) << c.name << ": " << hz << " Hz";
    }
}

// The routes that reach the filter, at the LFO's peak and trough, sound like the static settings they
// swing to: compared by the spectrum of a 110 Hz saw (fundamental, 4th and 18th harmonic).
TEST (LfoRoutes, FilterRoutesSweepTheSpectrumAsFarAsTheirStaticEquals)
{
    const double rate = 48000.0;

    // A 110 Hz saw through filter model 0 at 500 Hz, with the filter envelope held at its sustain
    // of 1 so its contribution stays fixed through the measured windows.
    auto base = [] (EngineParams& p)
    {
        p.osc1Type = Waveforms::saw;
        p.filterType = 0;
        p.cutoff = 500.0f;
        p.fSustain = 1.0f; // the filter envelope holds at 1
    };

    // Amount 1 moves the cutoff four octaves, 500 × 16 = 8000 Hz and 500 / 16 = 31.25 Hz, and
    // amount 0.5 moves it two, to 2000 and 125 Hz. On Filt Env, amount 1 scales the 0.4 envelope
    // amount to 0.8 at the peak and 0 at the trough while the cutoff stays at 500 Hz.
    const struct
    {
        const char* name;
        int lfo;
        std::int32_t target;
        float amount;
        float filterEnv;
        // The static cutoff and envelope amount that the swept render should sound like at the
        // LFO's peak and at its trough.
        float peakCutoff, peakFilterEnv, troughCutoff, troughFilterEnv;
    } cases[] = {
        {"Cutoff, amount 1: 4 octaves either way", 1, R::targetCutoff, 1.0f, 0.0f, 8000.0f, 0.0f, 31.25f,
         0.0f},
        {"Cutoff, amount 0.5 on LFO 2: 2 octaves", 2, R::targetCutoff, 0.5f, 0.0f, 2000.0f, 0.0f, 125.0f,
         0.0f},
        {"Filt Env, amount 1: the envelope amount doubled, then 0", 1, R::targetFiltEnv, 1.0f, 0.4f, 500.0f,
         0.8f, 500.0f, 0.0f},
    };

    // Renders 1.6 s of note 45, which is 110 Hz, on the base patch plus the given edits, and keeps
    // the left channel.
    auto render = [&] (const std::function<void (EngineParams&)>& set)
    {
        auto engine = EngineRig::steadyEngine (rate,
                                               [&] (EngineParams& p)
                                               {
                                                   base (p);
                                                   set (p);
                                               });
        engine->noteOn (45, 1.0f);
        return EngineRig::play (*engine, 1.6).left;
    };

    // Magnitudes at the fundamental, 4th and 18th harmonics (110, 440 and 1980 Hz), over the same
    // 25 ms either side used in the pitch test.
    auto spectrum = [rate] (const std::vector<float>& x, double at)
    {
        const auto centre = (size_t) (at * rate);
        const auto half = (size_t) (0.025 * rate);
        std::vector<float> magnitudes;

        for (const double harmonic : {1.0, 4.0, 18.0})
            magnitudes.push_back (
                EngineRig::magnitudeAt (x, centre - half, centre + half, 110.0 * harmonic, rate));

        return magnitudes;
    };

    for (const auto& c : cases)
    {
        // Routed at 0.5 Hz, so its peak and trough land at 0.5 s and 1.5 s, where the two static
        // renders are read.
        const auto swept = render (
            [&c] (EngineParams& p)
            {
                EngineRig::route (p, c.lfo, c.target, c.amount, 0.5f);
                p.filterEnv = c.filterEnv;
            });
        const auto atPeak = render (
            [&c] (EngineParams& p)
            {
                p.cutoff = c.peakCutoff;
                p.filterEnv = c.peakFilterEnv;
            });
        const auto atTrough = render (
            [&c] (EngineParams& p)
            {
                p.cutoff = c.troughCutoff;
                p.filterEnv = c.troughFilterEnv;
            });
        // The same patch without the route, for the brightness checks; nothing moves in it, so its
        // one window at 0.5 s serves both the peak and trough comparisons.
        const auto unswept = render ([&c] (EngineParams& p) { p.filterEnv = c.filterEnv; });

        const auto sweptPeak = spectrum (swept, 0.5);
        const auto staticPeak = spectrum (atPeak, 0.5);
        const auto sweptTrough = spectrum (swept, 1.5);
        const auto staticTrough = spectrum (atTrough, 1.5);
        const auto still = spectrum (unswept, 0.5);

        for (size_t h = 0; h < 3; ++h)
        {
            // Within 10 %, plus 1e-5 absolute, so a harmonic the static render all but removes
            // still gets a non-zero margin.
            EXPECT_NEAR (sweptPeak[h], staticPeak[h], 0.1f * staticPeak[h] + 1e-5f)
                << c.name << " peak, " << h;
            EXPECT_NEAR (sweptTrough[h], staticTrough[h], 0.1f * staticTrough[h] + 1e-5f)
                << c.name << " trough, " << h;
        }

        // Visibly brighter at the peak and darker at the trough than without the route.
        EXPECT_GT (sweptPeak[2], 3.0f * still[2]) << c.name;
        EXPECT_LT (sweptTrough[1], 0.5f * still[1]) << c.name;
    }
}

// The swing's depth, (top - bottom) / top, should equal the amount: amount 0.25 leaves the trough
// at 0.75 of the peak, and amount 1 takes it close to silence.
TEST (LfoRoutes, AmpSwingsTheLevelByTheAmountAtTheLfosRate)
{
    const struct
    {
        int lfo;
        float amount, rateHz;
    } cases[] = {{1, 1.0f, 2.0f}, {2, 1.0f, 5.0f}, {1, 0.5f, 3.0f}, {2, 0.25f, 2.0f}};

    for (const auto& c : cases)
    {
        const double rate = 48000.0;
        auto engine = EngineRig::steadyEngine (
            rate, [&c] (EngineParams& p) { EngineRig::route (p, c.lfo, R::targetAmp, c.amount, c.rateHz); });
        engine->noteOn (83, 1.0f); // about 988 Hz: ten cycles in each 10 ms window
        const auto out = EngineRig::play (*engine, 2.05);

        // Windows of 480 samples are 10 ms at 48 kHz, so window i starts at i × 0.01 s, and 2.05 s
        // gives about 205 windows.
        const auto level = EngineRig::levels (out.left, 480);
        // Skips the first 50 ms.
        const auto from = level.begin() + 5; // past the attack
        const float top = *std::max_element (from, level.end());
        const float bottom = *std::min_element (from, level.end());
        const float depth = (top - bottom) / top;
        EXPECT_NEAR (depth, c.amount, 0.03f) << "LFO " << c.lfo << " amount " << c.amount;

        if (c.amount == 1.0f)
        {
            EXPECT_GT (depth, 0.6f);
        }

        // The level falls through its middle once per LFO cycle.
        const float middle = (top + bottom) * 0.5f;
        std::vector<double> falls;

        // Records each downward crossing of the midpoint as a time in seconds, from its window
        // index.
        for (auto i = from + 1; i != level.end(); ++i)
            if (*(i - 1) >= middle && *i < middle)
                falls.push_back ((double) (i - level.begin()) * 0.01);

        // Three crossings give two intervals to average; at 2 Hz over about 2 s there are about
        // four, 0.5 s apart.
        ASSERT_GE (falls.size(), 3u) << c.rateHz;
        // Mean spacing from the first to the last crossing; times the rate it should give 1, for
        // example 0.5 s × 2 Hz.
        const double period = (falls.back() - falls.front()) / (double) (falls.size() - 1);
        EXPECT_NEAR (period * c.rateHz, 1.0, 0.03) << "LFO " << c.lfo << " at " << c.rateHz << " Hz";
    }
}

// LFO 1 routed fully to the amp at 5 Hz, compared with the same note on an engine without any
// route, in windows of about 2 ms.
TEST (LfoRoutes, Lfo1HoldsItsRouteForItsDelayInMilliseconds)
{
    const struct
    {
        double sampleRate;
        float delayMs;
    } cases[] = {{44100.0, 100.0f}, {96000.0, 250.0f}, {22050.0, 40.0f}};

    for (const auto& c : cases)
    {
        auto engine = EngineRig::steadyEngine (c.sampleRate,
                                               [&c] (EngineParams& p)
                                               {
                                                   EngineRig::route (p, 1, R::targetAmp, 1.0f, 5.0f);
                                                   p.lfo1Delay = c.delayMs;
                                               });
        auto unrouted = EngineRig::steadyEngine (c.sampleRate, [] (EngineParams&) {});
        engine->noteOn (105, 1.0f); // about 3520 Hz: seven cycles in each 2 ms window
        unrouted->noteOn (105, 1.0f);
        // 2 ms in samples: 88 at 44.1 kHz, 192 at 96 kHz and 44 at 22.05 kHz.
        const auto window = (size_t) (0.002 * c.sampleRate);
        // Plays through the delay and 0.3 s more, which is one and a half cycles at 5 Hz.
        const auto level =
            EngineRig::levels (EngineRig::play (*engine, c.delayMs * 0.001 + 0.3).left, window);
        const auto full = EngineRig::levels (EngineRig::play (*unrouted, 0.05).left, window);

        // Steady at half the level while the LFO is held at 0 (amount 1: 1 - (1 - 0) / 2) ...
        const float steady = level[10];
        EXPECT_NEAR (steady, 0.5f * full[10], 0.01f * full[10]) << c.delayMs;
        // The windows the delay covers: 100 ms gives 50. The loop stops two short of that, at 48,
        // keeping the window the delay ends in out of the check.
        const auto delayWindows = (size_t) (c.delayMs / 2.0f);

        for (size_t w = 10; w + 1 < delayWindows; ++w)
            ASSERT_NEAR (level[w], steady, 0.01f * steady) << c.delayMs << " ms, window " << w;

        // ... then swinging from the delay on, between silence and the full level.
        size_t firstMove = 0;

        // The first window that strays from the steady level by more than 5 %.
        for (size_t w = 10; w < level.size() && firstMove == 0; ++w)
            if (std::fabs (level[w] - steady) > 0.05f * steady)
                firstMove = w;

        // Allows 2 ms early and 12 ms late, because the sine restarts at 0 and needs time to move
        // the level past the 5 % margin.
        EXPECT_GE (firstMove * 2.0, c.delayMs - 2.0) << c.delayMs;
        EXPECT_LE (firstMove * 2.0, c.delayMs + 12.0) << c.delayMs;
        const float top = *std::max_element (level.begin() + (long) firstMove, level.end());
        const float bottom = *std::min_element (level.begin() + (long) firstMove, level.end());
        // With amount 1 the swing reaches both the full unrouted level and near silence once it
        // starts.
        EXPECT_GT (top, 0.95f * full[10]) << c.delayMs;
        EXPECT_LT (bottom, 0.1f * full[10]) << c.delayMs;
    }
}
} // namespace
