/*
 * Tests driveSaturation(sample, drive). At drive 0 it must return every input bit for bit. As
 * drive rises, the harmonic content grows while the level stays within 3 dB. At any drive the
 * output stays finite and close to the input's size. sineRms measures one sine cycle through it
 * for level and third-harmonic content.
 */
#include "DriveSaturation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Runs one sine cycle of 4800 samples through the saturator and returns the RMS. If third is
// given, it also receives the third harmonic's magnitude over the fundamental's, from single-bin
// correlations with cos and sin at 1x and 3x the phase; their common scale cancels in the ratio.
float sineRms (float amplitude, float drive, float* third = nullptr)
{
    const int n = 4800;
    double sum = 0.0, re1 = 0.0, im1 = 0.0, re3 = 0.0, im3 = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const double phase = 2.0 * M_PI * i / n;
        const float y = driveSaturation (amplitude * (float) std::sin (phase), drive);
        sum += (double) y * y;
        re1 += y * std::cos (phase);
        im1 += y * std::sin (phase);
        re3 += y * std::cos (3.0 * phase);
        im3 += y * std::sin (3.0 * phase);
    }

    if (third != nullptr)
        *third = (float) std::sqrt ((re3 * re3 + im3 * im3) / (re1 * re1 + im1 * im1));

    return (float) std::sqrt (sum / n);
}
} // namespace

TEST (DriveSaturation, AtZeroEverySamplePassesBitForBit)
{
    const float samples[] = {0.0f,
                             -0.0f,
                             1e-40f,
                             0.3f,
                             -0.99f,
                             1.3f,
                             -25.0f,
                             1e30f,
                             std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()};

    for (const float x : samples)
    {
        const float y = driveSaturation (x, 0.0f);
        // memcmp compares bits, so -0, the subnormal 1e-40, infinity and NaN must all come back
        // unchanged, which == could not confirm for NaN.
        EXPECT_EQ (std::memcmp (&x, &y, sizeof x), 0) << x;
    }
}

TEST (DriveSaturation, GrowsFromNothingAndKeepsTheLevel)
{
    // Just above 0 the sound is all but unchanged: the knob does not jump into saturation.
    for (const float x : {0.2f, -0.7f, 1.0f})
        EXPECT_NEAR (driveSaturation (x, 0.001f), x, 0.001f) << x;

    for (const float amplitude : {0.5f, 0.7f, 1.0f})
    {
        const float clean = sineRms (amplitude, 0.0f);
        float lastThird = 0.0f;

        for (int step = 1; step <= 20; ++step)
        {
            const float drive = (float) step / 20.0f;
            float third = 0.0f;
            const float level = sineRms (amplitude, drive, &third);
            // The level stays within 3 dB of the clean sine at each of the 20 drives from 0.05 to
            // 1.
            EXPECT_LT (std::fabs (20.0f * std::log10 (level / clean)), 3.0f) << amplitude << " at " << drive;
            // The third harmonic must rise strictly at every step.
            EXPECT_GT (third, lastThird) << amplitude << " at " << drive;
            lastThird = third;
        }
    }
}

TEST (DriveSaturation, StaysBoundedAtEveryDrive)
{
    for (const float drive : {0.01f, 0.5f, 1.0f, 3.0f})
        for (const float x : {-1e30f, -100.0f, -1.0f, 1.0f, 100.0f, 1e30f})
        {
            const float y = driveSaturation (x, drive);
            ASSERT_TRUE (std::isfinite (y)) << x << " at " << drive;
            // The output never exceeds the input's magnitude by more than 1, even at drive 3 or
            // with an input of 1e30.
            ASSERT_LE (std::fabs (y), std::fabs (x) + 1.0f) << x << " at " << drive;
        }
}
