/*
 * Checks filterCutoff's octave arithmetic and clamping, and filterCoefficient and filterResonance,
 * against hand-worked values. The cases show the base cutoff scaled by key tracking times the
 * octaves of the note from 440 Hz. Four octaves are added per unit of envelope level times amount,
 * and 24 octaves per unit of modulation. The result is then held between 20 Hz and 0.49 of the
 * sample rate.
 */
#include "FilterCutoff.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (FilterCutoff, KeyTrackingEnvelopeAndModulationMoveItInOctaves)
{
    const struct
    {
        const char* name;
        float freqHz;
        float keyTrack;
        float envLevel;
        float envAmount;
        float cutoffMod;
        float factor;
    } cases[] = {
        {"note at 440 Hz", 440.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f},
        {"octave up, full tracking", 880.0f, 1.0f, 0.0f, 0.0f, 0.0f, 2.0f},
        {"octave up, half tracking", 880.0f, 0.5f, 0.0f, 0.0f, 0.0f, std::sqrt (2.0f)},
        {"octave down, full tracking", 220.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f},
        {"no tracking", 1760.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
        {"envelope at full amount and level", 440.0f, 0.5f, 1.0f, 1.0f, 0.0f, 16.0f},
        {"envelope at half level", 440.0f, 0.5f, 0.5f, 1.0f, 0.0f, 4.0f},
        {"modulation of 1/24", 440.0f, 0.5f, 0.0f, 0.0f, 1.0f / 24.0f, 2.0f},
        {"modulation of -1/24", 440.0f, 0.5f, 0.0f, 0.0f, -1.0f / 24.0f, 0.5f},
        {"all three add up", 880.0f, 1.0f, 0.5f, 0.5f, 1.0f / 24.0f, 8.0f},
    };

    for (const auto& c : cases)
    {
        // For example, "all three add up": 880 Hz at full tracking is 1 octave, 0.5 × 0.5 × 4 is 1
        // octave and 1/24 × 24 is 1 octave, so the factor is 2³ = 8.
        const float fc =
            filterCutoff (500.0f, c.freqHz, c.keyTrack, c.envLevel, c.envAmount, c.cutoffMod, 44100.0f);
        // The tolerance is relative, a hundred-thousandth of the expected cutoff.
        EXPECT_NEAR (fc, 500.0f * c.factor, 500.0f * c.factor * 1.0e-5f) << c.name;
    }
}

TEST (FilterCutoff, StaysBetween20HzAndJustBelowHalfTheRate)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    const struct
    {
        const char* name;
        float cutoff;
        float freqHz;
        float envLevel;
        float cutoffMod;
        float sampleRate;
        float expected;
    } cases[] = {
        {"top at 44.1 kHz", 18000.0f, 440.0f, 1.0f, 0.0f, 44100.0f, 21609.0f},
        {"top at 22.05 kHz", 18000.0f, 440.0f, 0.0f, 0.0f, 22050.0f, 10804.5f},
        {"top at 192 kHz", 18000.0f, 440.0f, 1.0f, 1.0f, 192000.0f, 94080.0f},
        {"floor", 20.0f, 440.0f, 0.0f, -1.0f, 44100.0f, 20.0f},
        {"floor from a low note", 20.0f, 27.5f, 0.0f, 0.0f, 48000.0f, 20.0f},
        {"inside the range", 1000.0f, 440.0f, 0.0f, 0.0f, 44100.0f, 1000.0f},
        {"modulation out of reach upwards", 1000.0f, 440.0f, 0.0f, inf, 44100.0f, 21609.0f},
        {"modulation that is not a number", 1000.0f, 440.0f, 0.0f, nan, 44100.0f, 20.0f},
    };

    for (const auto& c : cases)
    {
        // Key tracking and envelope amount stay at 1, so a 440 Hz note adds nothing. For example,
        // 18000 × 16 = 288000 is cut to 0.49 × 44100 = 21609.
        const float fc = filterCutoff (c.cutoff, c.freqHz, 1.0f, c.envLevel, 1.0f, c.cutoffMod, c.sampleRate);
        EXPECT_FLOAT_EQ (fc, c.expected) << c.name;
    }
}

TEST (FilterCutoff, CoefficientAndResonanceForTheStages)
{
    // The coefficient follows tan(π·fc/fs): a quarter of the rate gives tan(π/4) = 1, and 18000 Hz
    // at 44.1 kHz gives about 3.37.
    EXPECT_NEAR (filterCoefficient (11025.0f, 44100.0f), 1.0f, 1.0e-5f); // a quarter of the rate
    EXPECT_NEAR (filterCoefficient (1000.0f, 44100.0f), std::tan (3.14159265f * 1000.0f / 44100.0f), 1.0e-6f);
    EXPECT_NEAR (filterCoefficient (18000.0f, 44100.0f), 3.37f, 0.01f);

    const struct
    {
        float resonance;
        float used;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {0.95f, 0.95f}, {1.0f, 0.95f}, {-0.1f, 0.0f}};

    // Resonance is held between 0 and 0.95.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (filterResonance (c.resonance), c.used) << c.resonance;
}
