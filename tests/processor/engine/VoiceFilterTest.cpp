/*
 * Tests the per-voice filter by calling Voice::filterSample directly and then reading the voice's
 * filter states, coefficients and comb length. filterVoice builds each voice with key tracking and
 * envelope amount at zero and the comb prepared, so the cutoff it is given is the cutoff the
 * filter uses unless a test changes those fields. sineGain measures steady-state gain, and
 * statesAreFinite checks every state of every model. Each case starts from a fresh voice, so no
 * filter state carries from one case to the next.
 */
#include "FilterCutoff.h"
#include "Voice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace
{
// The values are the filterType numbers the voice switches on; they also index the k array in the
// resonance test. The value 7, used below, lies outside them.
enum Model : std::int32_t
{
    ladder24 = 0,
    ladder12 = 1,
    svf = 2,
    comb = 3,
    vocal = 4
};

// A voice on 440 Hz whose filter sits exactly at `cutoff` (no tracking, no envelope), comb ready.
Voice filterVoice (std::int32_t type, float cutoff, float resonance, float sampleRate)
{
    Voice v;
    v.filterType = type;
    v.cutoff = cutoff;
    v.resonance = resonance;
    v.freqHz = 440.0f;
    v.keyTrack = 0.0f;
    v.filterEnvAmount = 0.0f;
    // Prepared at the same rate the tests later pass to filterSample, so the comb lengths checked
    // below are counted at that rate.
    v.comb.prepare (sampleRate);
    return v;
}

// Steady-state peak of the filter's answer to a sine of the given frequency and amplitude.
float sineGain (Voice& v, float frequency, float amplitude, float sampleRate)
{
    // 6.2831855 is 2 pi in float, so w is radians per sample: 125 Hz at 44.1 kHz gives about
    // 0.0178.
    const float w = 6.2831855f * frequency / sampleRate;
    float peak = 0.0f;

    // The first 30000 samples let the transient die out; the last 10000 span many periods even at
    // 125 Hz (about 353 samples each), so the peak is caught.
    for (int j = 0; j < 40000; ++j)
    {
        const float y =
            v.filterSample (amplitude * std::sin (w * static_cast<float> (j)), 0.0f, 0.0f, sampleRate);

        if (j >= 30000)
            peak = std::fmax (peak, std::fabs (y));
    }

    // A peak of 0.09 for an amplitude of 0.1 is a gain of 0.9.
    return peak / amplitude;
}

bool statesAreFinite (const Voice& v)
{
    // The integrator states of each model plus the comb's damping state; the comb's delay buffer
    // is checked separately below.
    const float values[] = {v.ladder24.s1, v.ladder24.s2, v.ladder24.s3,   v.ladder24.s4, v.ladder12.s1,
                            v.ladder12.s2, v.svf.lp,      v.svf.bp,        v.svf.hp,      v.vocal2.lp,
                            v.vocal2.bp,   v.vocal2.hp,   v.comb.dampState};

    for (float value : values)
        if (! std::isfinite (value))
            return false;

    for (float sample : v.comb.buffer)
        if (! std::isfinite (sample))
            return false;

    return true;
}
} // namespace

// Type 7 moves only the four-pole ladder's state, and the vocal model moves both state-variable
// stages. comb.length stays 0 unless the comb model runs.
TEST (VoiceFilter, OnlyTheSelectedModelMoves)
{
    const struct
    {
        std::int32_t type;
        bool ladder24Moves, ladder12Moves, svfMoves, vocal2Moves, combMoves;
    } cases[] = {
        {ladder24, true, false, false, false, false}, {ladder12, false, true, false, false, false},
        {svf, false, false, true, false, false},      {comb, false, false, false, false, true},
        {vocal, false, false, true, true, false},     {7, true, false, false, false, false},
    };

    for (const auto& c : cases)
    {
        Voice v = filterVoice (c.type, 1000.0f, 0.5f, 44100.0f);

        // A constant 0.5 input for 100 samples is enough for the selected model's output-side
        // state to leave zero.
        for (int j = 0; j < 100; ++j)
            v.filterSample (0.5f, 0.0f, 0.0f, 44100.0f);

        EXPECT_EQ (v.ladder24.s4 != 0.0f, c.ladder24Moves) << c.type;
        EXPECT_EQ (v.ladder12.s2 != 0.0f, c.ladder12Moves) << c.type;
        EXPECT_EQ (v.svf.lp != 0.0f, c.svfMoves) << c.type;
        EXPECT_EQ (v.vocal2.lp != 0.0f, c.vocal2Moves) << c.type;
        EXPECT_EQ (v.comb.length != 0, c.combMoves) << c.type;
    }
}

TEST (VoiceFilter, CutoffFollowsTheNoteTheEnvelopeAndTheModulation)
{
    const struct
    {
        const char* name;
        float freqHz;
        float keyTrack;
        float envLevel;
        float envAmount;
        float cutoffMod;
        // Worked example for "all together": 220 Hz is one octave below 440, the envelope gives 4
        // octaves x 0.5 x 0.5 = 1 octave up, and -1/24 is one octave down, so 500 x 2^-1 = 250 Hz.
        float fc;
    } cases[] = {
        {"plain cutoff", 440.0f, 1.0f, 0.0f, 1.0f, 0.0f, 500.0f},
        {"octave up, full tracking", 880.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1000.0f},
        {"envelope opens four octaves", 440.0f, 1.0f, 1.0f, 1.0f, 0.0f, 8000.0f},
        {"modulation of 1/24 is an octave", 440.0f, 1.0f, 0.0f, 1.0f, 1.0f / 24.0f, 1000.0f},
        {"all together", 220.0f, 1.0f, 0.5f, 0.5f, -1.0f / 24.0f, 250.0f},
    };

    for (const auto& c : cases)
    {
        Voice v = filterVoice (ladder24, 500.0f, 0.0f, 48000.0f);
        v.freqHz = c.freqHz;
        v.keyTrack = c.keyTrack;
        v.filterEnvAmount = c.envAmount;
        v.filterSample (0.1f, c.envLevel, c.cutoffMod, 48000.0f);
        // The cutoff is observed through the ladder coefficient, so the expected value goes
        // through filterCoefficient as well.
        EXPECT_NEAR (v.ladder24.g, filterCoefficient (c.fc, 48000.0f), 1.0e-5f) << c.name;
    }
}

TEST (VoiceFilter, CombLengthShowsTheCutoffLimits)
{
    const struct
    {
        float cutoff;
        float envLevel;
        float cutoffMod;
        float sampleRate;
        // The expected length is about sampleRate / cutoff: 44100 / 1000 = 44.1 gives 44, and
        // 44100 / 20 gives 2205.
        int length;
    } cases[] = {
        {18000.0f, 1.0f, 0.0f, 44100.0f, 2}, // held at 0.49 x rate
        {18000.0f, 1.0f, 1.0f, 192000.0f, 2},
        {20.0f, 0.0f, -1.0f, 44100.0f, 2205}, // held at 20 Hz
        {1000.0f, 0.0f, 0.0f, 44100.0f, 44},
    };

    for (const auto& c : cases)
    {
        Voice v = filterVoice (comb, c.cutoff, 0.5f, c.sampleRate);
        v.filterEnvAmount = 1.0f;
        v.filterSample (0.1f, c.envLevel, c.cutoffMod, c.sampleRate);
        EXPECT_EQ (v.comb.length, c.length) << c.cutoff << " at " << c.sampleRate;
    }
}

TEST (VoiceFilter, ResonanceSetsFeedbackAndDamping)
{
    // Above 0.95 resonance acts as 0.95; the second vocal stage gets half, at most 0.5.
    const struct
    {
        float resonance;
        // The expected values follow 4r for the four-pole ladder and 2r for the two-pole ladder,
        // with r capped at 0.95. The state-variable damping is 2 - 2r. The second vocal stage uses
        // min (r / 2, 0.5) on the uncapped resonance, so r = 1 gives it 1.0 while the first stage
        // gets 0.1.
        float ladder24K, ladder12K, svfK, vocal2K;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 2.0f, 2.0f},
        {0.5f, 2.0f, 1.0f, 1.0f, 1.5f},
        {0.95f, 3.8f, 1.9f, 0.1f, 1.05f},
        {1.0f, 3.8f, 1.9f, 0.1f, 1.0f},
    };

    for (const auto& c : cases)
    {
        float k[5] = {};

        for (std::int32_t type : {ladder24, ladder12, vocal})
        {
            Voice v = filterVoice (type, 1000.0f, c.resonance, 44100.0f);
            v.filterSample (0.1f, 0.0f, 0.0f, 44100.0f);
            k[type] = type == ladder24 ? v.ladder24.k : (type == ladder12 ? v.ladder12.k : v.vocal2.k);
            // No voice of type svf is run: k[svf] is read from the first stage of the vocal voice.
            k[svf] = type == vocal ? v.svf.k : k[svf];
        }

        EXPECT_FLOAT_EQ (k[ladder24], c.ladder24K) << c.resonance;
        EXPECT_FLOAT_EQ (k[ladder12], c.ladder12K) << c.resonance;
        EXPECT_FLOAT_EQ (k[svf], c.svfK) << c.resonance;
        EXPECT_FLOAT_EQ (k[vocal], c.vocal2K) << c.resonance;
    }
}

TEST (VoiceFilter, SecondVocalStageSitsTwoAndAHalfTimesHigher)
{
    Voice v = filterVoice (vocal, 1000.0f, 0.3f, 44100.0f);
    v.filterSample (0.1f, 0.0f, 0.0f, 44100.0f);
    EXPECT_FLOAT_EQ (v.svf.g, filterCoefficient (1000.0f, 44100.0f));
    // 2.5 x 1000 Hz = 2500 Hz.
    EXPECT_FLOAT_EQ (v.vocal2.g, filterCoefficient (2500.0f, 44100.0f));
}

TEST (VoiceFilter, LowPassModelsPassLowsAndCutHighs)
{
    // Cutoff 1000 Hz, no resonance: a sine three octaves below passes, three octaves above is cut
    // by roughly the model's slope (12 dB per octave per two stages).
    const struct
    {
        std::int32_t type;
        float lowGainMin;
        float highGainMax;
    } cases[] = {
        {ladder24, 0.85f, 0.0005f},
        {ladder12, 0.85f, 0.02f},
        {svf, 0.85f, 0.02f},
        {vocal, 0.85f, 0.003f},
    };

    for (const auto& c : cases)
    {
        Voice low = filterVoice (c.type, 1000.0f, 0.0f, 44100.0f);
        Voice high = filterVoice (c.type, 1000.0f, 0.0f, 44100.0f);
        // 125 Hz and 8000 Hz are three octaves either side of the 1000 Hz cutoff. Separate voices
        // keep the low-frequency run from leaving state in the high-frequency one.
        EXPECT_GE (sineGain (low, 125.0f, 0.1f, 44100.0f), c.lowGainMin) << c.type;
        EXPECT_LE (sineGain (high, 8000.0f, 0.1f, 44100.0f), c.highGainMax) << c.type;
    }
}

TEST (VoiceFilter, StateVariableModelsRingMoreAsResonanceRises)
{
    // The explicit steps with g = tan (pi fc / rate) put the resonant peak near half the cutoff.
    for (std::int32_t type : {svf, vocal})
    {
        float previousGain = 0.0f;

        for (float resonance : {0.0f, 0.3f, 0.6f, 0.95f})
        {
            Voice v = filterVoice (type, 1000.0f, resonance, 44100.0f);
            const float gain = sineGain (v, 500.0f, 0.1f, 44100.0f);
            // Gain at 500 Hz must rise strictly with each resonance step.
            EXPECT_GT (gain, previousGain) << type << " at resonance " << resonance;
            previousGain = gain;
        }

        EXPECT_GT (previousGain, 8.0f) << type; // a Q of about 10 at the highest resonance

        // Without resonance a kick dies away instead of ringing on.
        Voice quiet = filterVoice (type, 1000.0f, 0.0f, 44100.0f);
        // A single full-scale sample followed by 2000 silent ones; for the svf type the vocal2
        // state is never touched, so its check passes trivially.
        quiet.filterSample (1.0f, 0.0f, 0.0f, 44100.0f);

        for (int j = 0; j < 2000; ++j)
            quiet.filterSample (0.0f, 0.0f, 0.0f, 44100.0f);

        EXPECT_LT (std::fabs (quiet.svf.lp) + std::fabs (quiet.svf.bp), 1.0e-6f) << type;
        EXPECT_LT (std::fabs (quiet.vocal2.lp) + std::fabs (quiet.vocal2.bp), 1.0e-6f) << type;
    }
}

TEST (VoiceFilter, CoefficientRunsUnchangedWhereStableAndIsHeldInsideBeyond)
{
    const struct
    {
        std::int32_t type;
        float resonance;
    } cases[] = {{ladder24, 0.95f}, {ladder12, 0.0f}, {svf, 0.0f}, {svf, 1.0f}, {vocal, 0.5f}};

    for (const auto& c : cases)
    {
        for (float sampleRate : {22050.0f, 44100.0f, 192000.0f})
        {
            Voice low = filterVoice (c.type, 1000.0f, c.resonance, sampleRate);
            low.filterSample (0.1f, 0.0f, 0.0f, sampleRate);
            const float lowG =
                c.type == ladder24 ? low.ladder24.g : (c.type == ladder12 ? low.ladder12.g : low.svf.g);
            // Exact equality: below the limit the coefficient is filterCoefficient's value
            // unaltered.
            EXPECT_EQ (lowG, filterCoefficient (1000.0f, sampleRate)) << c.type << " at " << sampleRate;

            Voice top = filterVoice (c.type, 18000.0f, c.resonance, sampleRate);
            top.filterEnvAmount = 1.0f;
            // An envelope of 1 with amount 1 lifts 18000 Hz four octaves, far past the limit, so
            // the held coefficient is what is tested.
            top.filterSample (0.1f, 1.0f, 0.0f, sampleRate); // 0.49 x rate
            const float topG =
                c.type == ladder24 ? top.ladder24.g : (c.type == ladder12 ? top.ladder12.g : top.svf.g);

            if (c.type == ladder24 || c.type == ladder12)
            {
                // Each stage stays a low-pass, and the loop does not ring at the Nyquist frequency.
                const int stages = c.type == ladder24 ? 4 : 2;
                const float k = c.type == ladder24 ? top.ladder24.k : top.ladder12.k;
                EXPECT_LE (topG, 1.0f) << c.type << " at " << sampleRate;
                // For the four-pole ladder at resonance 0.95 (k = 3.8), (g / (2 - g))^4 < 1 / 3.8
                // needs g below about 0.83.
                EXPECT_LT (k * std::pow (topG / (2.0f - topG), static_cast<float> (stages)), 1.0f) << c.type;
            }
            else
            {
                for (const SvfState* stage : {&top.svf, &top.vocal2})
                {
                    // Both conditions are checked on each state-variable stage of the voice.
                    EXPECT_LT (stage->g * stage->g + 2.0f * stage->g * stage->k, 4.0f) << c.type;
                    EXPECT_LT (stage->g * stage->k, 2.0f) << c.type;
                }
            }
        }
    }
}

TEST (VoiceFilter, EveryModelStaysFiniteAndBoundedOverItsWholeRange)
{
    // Bounds for any input within -1..1. With g held at or below 1 every ladder stage moves between
    // its old value and its input, so the ladders stay within the tanh's -1..1 (a hair of room for
    // rounding); the comb's feedback of at most 0.9 gives 1 / (1 - 0.9); the state-variable bounds
    // are the largest sums of absolute impulse responses (37 for a stage, about 3.3 for the second
    // vocal stage with its lower resonance).
    const struct
    {
        std::int32_t type;
        float bound;
    } models[] = {{ladder24, 1.0001f}, {ladder12, 1.0001f}, {svf, 37.0f}, {comb, 10.0f}, {vocal, 122.0f}};

    const float cutoffs[] = {20.0f, 200.0f, 1000.0f, 5000.0f, 10000.0f, 15000.0f, 18000.0f};
    const float resonances[] = {0.0f, 0.25f, 0.5f, 0.75f, 0.95f, 1.0f};
    // A fixed seed makes the noise, and so every failure, repeat from run to run.
    std::mt19937 random (5);
    std::uniform_real_distribution<float> input (-1.0f, 1.0f);

    for (const auto& model : models)
    {
        // The largest output is taken over every rate, cutoff, resonance and envelope level of one
        // model before it is checked against the bound.
        float largest = 0.0f;

        for (float sampleRate : {22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f})
        {
            for (float cutoff : cutoffs)
            {
                for (float resonance : resonances)
                {
                    for (float envLevel : {0.0f, 1.0f}) // 1 carries every cutoff to the top
                    {
                        Voice v = filterVoice (model.type, cutoff, resonance, sampleRate);
                        v.filterEnvAmount = 1.0f;

                        for (int j = 0; j < 3000; ++j)
                        {
                            // Noise, then the loudest input at the highest frequency.
                            const float x = j < 1500 ? input (random) : (j % 2 == 0 ? 1.0f : -1.0f);
                            const float y = v.filterSample (x, envLevel, 0.0f, sampleRate);
                            ASSERT_TRUE (std::isfinite (y))
                                << model.type << " " << cutoff << " " << resonance;
                            largest = std::fmax (largest, std::fabs (y));
                        }

                        ASSERT_TRUE (statesAreFinite (v));
                    }
                }
            }
        }

        EXPECT_LE (largest, model.bound) << "model " << model.type;
        // A model that stayed silent would pass the upper bound, so some output above 0.1 is also
        // required.
        EXPECT_GT (largest, 0.1f) << "model " << model.type;
    }
}

TEST (VoiceFilter, ANonFiniteInputLeavesNoNonFiniteState)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};

    for (std::int32_t type : {ladder24, ladder12, svf, comb, vocal})
    {
        for (float x : bad)
        {
            Voice v = filterVoice (type, 1000.0f, 0.5f, 44100.0f);

            // Ten warm-up samples put non-zero values into the state before the bad sample
            // arrives.
            for (int j = 0; j < 10; ++j)
                v.filterSample (0.3f, 0.0f, 0.0f, 44100.0f);

            EXPECT_TRUE (std::isfinite (v.filterSample (x, 0.0f, 0.0f, 44100.0f))) << type;
            EXPECT_TRUE (statesAreFinite (v)) << type;

            // And the filter carries on: a held input comes through again.
            float y = 0.0f;

            // 20000 samples of a held 0.3 must bring the output back above 0.05, so the bad sample
            // cannot leave the filter stuck.
            for (int j = 0; j < 20000; ++j)
                y = v.filterSample (0.3f, 0.0f, 0.0f, 44100.0f);

            EXPECT_TRUE (std::isfinite (y)) << type;
            EXPECT_GT (y, 0.05f) << type;
        }
    }
}
