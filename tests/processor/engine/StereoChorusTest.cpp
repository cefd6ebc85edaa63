/*
 * Checks StereoChorus, a delay line with a write position and two phases; taps are read at
 * fractional delays and mixed with the dry input. prepare sizes the line from the sample rate and
 * zeroes it. processSample writes one input at writeIndex, advances both phases and returns the
 * left and right mix. skipSilence moves the phases and write position as a run of zero inputs
 * would, and isSilent reports a line holding only zeros. The tests read and set the public fields
 * buffer, writeIndex, phaseL and phaseR directly.
 */
#include "StereoChorus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace
{
// Single-precision 2π, used to build the expected phase steps in the drift test.
constexpr float twoPi = 6.2831855f;

// A prepared chorus whose line holds a ramp, so every position reads back a value of its own.
StereoChorus chorusWithRamp (float sampleRate)
{
    StereoChorus chorus;
    chorus.prepare (sampleRate);

    // Index i holds i × 0.001, so index 471 reads back 0.471 and any read shows which position it
    // came from.
    for (std::size_t i = 0; i < chorus.buffer.size(); ++i)
        chorus.buffer[i] = static_cast<float> (i) * 0.001f;

    return chorus;
}
} // namespace

TEST (StereoChorusPrepare, SizesTheLineForTheSampleRate)
{
    const struct
    {
        float sampleRate;
        std::size_t size;
    } cases[] = {
        {44100.0f, 1768}, {48000.0f, 1924}, {88200.0f, 3532}, {96000.0f, 3844}, {192000.0f, 7684},
    };

    // Every size is 40 ms of samples plus 4; for example, 48000 × 0.04 + 4 = 1924 and 44100 × 0.04
    // + 4 = 1768.
    for (const auto& c : cases)
    {
        StereoChorus chorus;
        chorus.prepare (c.sampleRate);
        EXPECT_EQ (chorus.buffer.size(), c.size) << c.sampleRate;
        EXPECT_EQ (chorus.sampleRate, c.sampleRate);
    }
}

TEST (StereoChorusPrepare, SilencesTheLineAndKeepsThePhases)
{
    StereoChorus chorus;
    chorus.prepare (44100.0f);
    float left = 0.0f;
    float right = 0.0f;

    // 300 samples at 3 Hz move phaseL by about 300 × 3 × 2π / 44100 ≈ 0.13 rad, which the
    // greater-than checks below compare against.
    for (int i = 0; i < 300; ++i)
        chorus.processSample (0.5f, 3.0f, 0.005f, 0.5f, left, right);

    const float phaseL = chorus.phaseL;
    const float phaseR = chorus.phaseR;

    // Same rate: the line is silenced where it stands.
    chorus.prepare (44100.0f);
    EXPECT_EQ (chorus.buffer.size(), 1768u);
    // A writeIndex of 300 shows that the same-rate prepare left the write position where the 300
    // writes had put it.
    EXPECT_EQ (chorus.writeIndex, 300);

    for (float sample : chorus.buffer)
        ASSERT_EQ (sample, 0.0f);

    // Another rate: a new line, written from its start.
    chorus.processSample (0.5f, 3.0f, 0.005f, 0.5f, left, right);
    chorus.prepare (48000.0f);
    EXPECT_EQ (chorus.buffer.size(), 1924u);
    EXPECT_EQ (chorus.writeIndex, 0);

    for (float sample : chorus.buffer)
        ASSERT_EQ (sample, 0.0f);

    EXPECT_NE (chorus.phaseL, phaseL); // moved by the one sample in between, not reset
    EXPECT_GT (chorus.phaseL, phaseL);
    EXPECT_GT (chorus.phaseR, phaseR);
}

TEST (StereoChorusProcess, PassesInputThroughBeforePrepare)
{
    StereoChorus chorus;
    float left = 0.0f;
    float right = 0.0f;

    for (float x : {0.25f, -0.75f, 1.0f})
    {
        // With no line, even a mix of 1.0 gives the input unchanged. The checks after the loop
        // show that nothing was written or advanced.
        chorus.processSample (x, 2.0f, 0.01f, 1.0f, left, right);
        EXPECT_EQ (left, x);
        EXPECT_EQ (right, x);
    }

    EXPECT_TRUE (chorus.buffer.empty());
    EXPECT_EQ (chorus.writeIndex, 0);
    EXPECT_EQ (chorus.phaseL, 0.0f);
    EXPECT_EQ (chorus.phaseR, 0.0f);
}

TEST (StereoChorusProcess, MixZeroIsDry)
{
    StereoChorus chorus;
    chorus.prepare (48000.0f);
    // A fixed seed makes any failing sample repeat from run to run.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> input (-1.0f, 1.0f);
    float left = 0.0f;
    float right = 0.0f;

    for (int i = 0; i < 5000; ++i)
    {
        const float x = input (random);
        chorus.processSample (x, 5.0f, 0.01f, 0.0f, left, right);
        ASSERT_EQ (left, x);
        ASSERT_EQ (right, x);
    }
}

TEST (StereoChorusProcess, DepthZeroFixesBothTapsAt12Milliseconds)
{
    // 529.2 samples at 44.1 kHz: an impulse returns as 0.8 on sample 529 and 0.2 on sample 530.
    StereoChorus chorus;
    chorus.prepare (44100.0f);
    float left = 0.0f;
    float right = 0.0f;

    for (int j = 0; j < 600; ++j)
    {
        // Mix 1.0 gives the wet tap alone, so the impulse does not appear at sample 0. Depth 0
        // keeps both taps at the same delay, so left must equal right.
        chorus.processSample (j == 0 ? 1.0f : 0.0f, 1.0f, 0.0f, 1.0f, left, right);

        const float expected = j == 529 ? 0.8f : (j == 530 ? 0.2f : 0.0f);
        ASSERT_NEAR (left, expected, 1.0e-4f) << "sample " << j;
        ASSERT_EQ (left, right) << "sample " << j;
    }
}

TEST (StereoChorusProcess, TapsDriftApartAsTheRightPhaseRunsFaster)
{
    StereoChorus chorus;
    chorus.prepare (44100.0f);
    float left = 0.0f;
    float right = 0.0f;

    chorus.processSample (0.0f, 2.0f, 0.005f, 1.0f, left, right);
    // One sample at 2 Hz moves phaseL by 2 × 2π / 44100 ≈ 2.85e-4, and moves phaseR by 1.3 times
    // that.
    EXPECT_FLOAT_EQ (chorus.phaseL, 2.0f * twoPi / 44100.0f);
    EXPECT_FLOAT_EQ (chorus.phaseR, 2.0f * twoPi * 1.3f / 44100.0f);

    // A sine input through a moving delay: the two sides come out different.
    float largestDifference = 0.0f;

    for (int j = 1; j < 44100; ++j)
    {
        chorus.processSample (std::sin (static_cast<float> (j) * 0.05f), 2.0f, 0.005f, 1.0f, left, right);
        largestDifference = std::fmax (largestDifference, std::fabs (left - right));
    }

    EXPECT_GT (largestDifference, 0.1f);
}

TEST (StereoChorusProcess, WriteIndexWrapsAtTheEndOfTheLine)
{
    StereoChorus chorus;
    chorus.prepare (44100.0f);
    // 1767 is the last index of the 1768-sample line at 44.1 kHz, so the write lands there and the
    // index wraps to 0.
    chorus.writeIndex = 1767;
    float left = 0.0f;
    float right = 0.0f;

    chorus.processSample (0.5f, 1.0f, 0.002f, 0.5f, left, right);
    EXPECT_EQ (chorus.buffer[1767], 0.5f);
    EXPECT_EQ (chorus.writeIndex, 0);
}

TEST (StereoChorusProcess, OutputStaysWithinTheInputAtEverySetting)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> input (-1.0f, 1.0f);

    for (float sampleRate : {22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f})
    {
        for (float depth : {0.0f, 0.0022f, 0.01f})
        {
            StereoChorus chorus;
            chorus.prepare (sampleRate);
            float left = 0.0f;
            float right = 0.0f;

            for (int j = 0; j < 20000; ++j)
            {
                // The rate jumps from 0.05 Hz to 5 Hz halfway through. j % 11 steps the mix
                // through 0, 0.1 and on up to 1.0, so every blend of dry and wet meets input drawn
                // from −1 to 1.
                const float rate = j < 10000 ? 0.05f : 5.0f;
                const float mix = static_cast<float> (j % 11) * 0.1f;
                chorus.processSample (input (random), rate, depth, mix, left, right);
                ASSERT_LE (std::fabs (left), 1.0f);
                ASSERT_LE (std::fabs (right), 1.0f);
            }
        }
    }
}

// Silent means the line holds only zeros: from prepare on, and again once a whole line's length of
// zeros has followed the last sample that was not.
TEST (StereoChorusSilence, TheLineIsSilentOnceALineOfZerosFollowsTheLastSound)
{
    StereoChorus chorus;
    EXPECT_TRUE (chorus.isSilent()) << "an empty line passes its input through";
    chorus.prepare (48000.0f);
    EXPECT_TRUE (chorus.isSilent());
    float left = 0.0f;
    float right = 0.0f;

    // A plain value, a tiny negative value and a NaN must each count as sound, while the 0 and −0
    // written after each one must both count as zeros.
    for (const float sound : {0.25f, -1.0e-30f, std::nanf ("")})
    {
        chorus.processSample (sound, 1.0f, 0.005f, 0.5f, left, right);
        chorus.processSample (0.0f, 1.0f, 0.005f, 0.5f, left, right);
        chorus.processSample (-0.0f, 1.0f, 0.005f, 0.5f, left, right);

        // Two zeros are already written, and the loop adds buffer.size() − 2 more, checking before
        // each. The line therefore turns silent exactly when the size-th zero (1924 at 48 kHz)
        // overwrites the sound's slot.
        for (std::size_t j = 2; j < chorus.buffer.size(); ++j)
        {
            ASSERT_FALSE (chorus.isSilent()) << sound << ", " << j << " zeros after it";
            chorus.processSample (0.0f, 1.0f, 0.005f, 0.5f, left, right);
        }

        EXPECT_TRUE (chorus.isSilent()) << sound;

        // NaN compares unequal to everything, so this loop also shows that the NaN was
        // overwritten.
        for (float sample : chorus.buffer)
            ASSERT_EQ (sample, 0.0f);
    }

    // Sound written just before prepare must not survive it.
    chorus.processSample (0.5f, 1.0f, 0.005f, 0.5f, left, right);
    chorus.prepare (48000.0f);
    EXPECT_TRUE (chorus.isSilent()) << "prepare silences the line";
}

// Skipping a silent stretch leaves the chorus bit for bit where as many zero samples would, over
// many turns of both phases and many passes of the write position.
TEST (StereoChorusSilence, SkippingMovesOnLikeProcessingZeros)
{
    const struct
    {
        float sampleRate, rate;
        // 1767 is one short of the 1768-sample line at 44.1 kHz, and 7685 is one past the
        // 7684-sample line at 192 kHz. 100000 and 1000000 wrap the write position many times.
        std::int32_t samples;
    } cases[] = {{22050.0f, 5.0f, 1},
                 {44100.0f, 0.35f, 1767},
                 {48000.0f, 5.0f, 100000},
                 {192000.0f, 0.05f, 7685},
                 {96000.0f, 3.3f, 1000000}};

    for (const auto& c : cases)
    {
        StereoChorus processed;
        processed.prepare (c.sampleRate);
        // Starting phases away from zero and the write position mid-line make the skip carry both
        // from arbitrary points, and the copy below gives skipped the same start.
        processed.phaseL = 6.2f;
        processed.phaseR = 1.0f;
        processed.writeIndex = static_cast<std::int32_t> (processed.buffer.size()) / 2;
        StereoChorus skipped = processed;
        float left = 0.0f;
        float right = 0.0f;

        for (std::int32_t j = 0; j < c.samples; ++j)
            processed.processSample (0.0f, c.rate, 0.01f, 1.0f, left, right);

        // The skip is given no depth or mix, yet it must match, bit for bit, processing that used
        // depth 0.01 and mix 1.0.
        skipped.skipSilence (c.samples, c.rate);
        EXPECT_EQ (skipped.phaseL, processed.phaseL) << c.sampleRate;
        EXPECT_EQ (skipped.phaseR, processed.phaseR) << c.sampleRate;
        EXPECT_EQ (skipped.writeIndex, processed.writeIndex) << c.sampleRate;
        EXPECT_EQ (skipped.buffer, processed.buffer) << c.sampleRate;
        EXPECT_TRUE (skipped.isSilent()) << c.sampleRate;
    }
}

TEST (StereoChorusRead, InterpolatesBetweenNeighbouringSamples)
{
    StereoChorus chorus = chorusWithRamp (44100.0f);
    // readInterpolated takes the line length as its own argument, which it uses to wrap positions
    // behind the start.
    const auto n = static_cast<std::int32_t> (chorus.buffer.size());

    const struct
    {
        std::int32_t writeIndex;
        float delay;
        float expected;
    } cases[] = {
        {1000, 529.0f, 0.471f},            // whole samples read that sample alone
        {1000, 529.25f, 0.47075f},         // three quarters of 471, a quarter of 470
        {100, 529.0f, 1.339f},             // behind the start: wraps to 1339
        {0, 1.0f, 1.767f},                 // the line's last sample
        {0, 0.5f, (1.767f + 0.0f) * 0.5f}, // between the last sample and the first
    };

    for (const auto& c : cases)
    {
        chorus.writeIndex = c.writeIndex;
        // The 2e-4 tolerance covers float rounding of ramp values up to about 1.77.
        EXPECT_NEAR (chorus.readInterpolated (c.delay, n), c.expected, 2.0e-4f)
            << c.writeIndex << " - " << c.delay;
    }
}

TEST (StereoChorusRead, PositionRoundingUpToTheLineSizeReadsTheLineStart)
{
    // writeIndex - delay lies a hair below 0; adding n rounds to exactly n in float.
    StereoChorus chorus = chorusWithRamp (44100.0f);
    const auto n = static_cast<std::int32_t> (chorus.buffer.size());
    // Indices 0 and 1 get values far apart, so a position of n that wraps to index 0 with zero
    // fraction gives exactly 0.25, and any weight on index 1 would show.
    chorus.buffer[0] = 0.25f;
    chorus.buffer[1] = 0.75f;

    for (std::int32_t writeIndex : {0, 1, 10})
    {
        chorus.writeIndex = writeIndex;
        // A delay just over writeIndex puts the position 1e-5 behind 0. Adding n = 1768 then
        // rounds back to exactly 1768.0 in float, as the assert below confirms before the read.
        const float delay = static_cast<float> (writeIndex) + 1.0e-5f;
        ASSERT_EQ (static_cast<float> (writeIndex) - delay + static_cast<float> (n), static_cast<float> (n));

        EXPECT_EQ (chorus.readInterpolated (delay, n), 0.25f) << writeIndex;
    }
}
