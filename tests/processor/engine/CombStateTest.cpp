/*
 * Tests the comb filter state. prepare sizes a ring buffer once for the sample rate. Each process
 * call then takes one sample with the cutoff, resonance and rate, and turns the cutoff into a
 * whole-sample delay length and the resonance into feedback. The tests drive it with impulses,
 * sines and cutoff sweeps. They check the length, the decay of repeated echoes, continuity when
 * the length changes, and that the ring is neither allocated before prepare nor reallocated after
 * it.
 */
#include "CombState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The comb's output for an impulse at sample 0, with the cutoff held at fc.
std::vector<float> impulseResponse (float fc, float resonance, float sampleRate, int samples)
{
    // A fresh comb on each call, so every response starts from an empty ring.
    CombState comb;
    comb.prepare (sampleRate);
    std::vector<float> out;

    for (int j = 0; j < samples; ++j)
        out.push_back (comb.process (j == 0 ? 1.0f : 0.0f, fc, resonance, sampleRate));

    return out;
}
} // namespace

TEST (CombState, PrepareSizesTheRingForTheLongestPeriod)
{
    // The expected sizes are the rate over 20 rounded down, plus one: 44100 gives 2205 + 1 = 2206,
    // and 22050 gives 1102 + 1 = 1103.
    const struct
    {
        float sampleRate;
        std::size_t size;
    } cases[] = {{22050.0f, 1103}, {44100.0f, 2206}, {48000.0f, 2401}, {192000.0f, 9601}};

    for (const auto& c : cases)
    {
        CombState comb;
        comb.prepare (c.sampleRate);
        EXPECT_EQ (comb.buffer.size(), c.size) << c.sampleRate;
    }
}

TEST (CombState, LengthIsThePeriodOfTheCutoffInWholeSamples)
{
    // Lengths are the rate over the cutoff with the fraction dropped: 44100 / 1000 = 44.1 gives
    // 44, 44100 / 1050 = 42, and at 0.49 x rate the quotient of about 2.04 gives 2.
    const struct
    {
        float fc;
        float sampleRate;
        int length;
    } cases[] = {
        {1000.0f, 44100.0f, 44},         {1050.0f, 44100.0f, 42},  {20.0f, 44100.0f, 2205},
        {0.49f * 44100.0f, 44100.0f, 2}, {20.0f, 192000.0f, 9600}, {0.49f * 192000.0f, 192000.0f, 2},
        {20.0f, 22050.0f, 1102},
    };

    for (const auto& c : cases)
    {
        CombState comb;
        comb.prepare (c.sampleRate);
        comb.process (0.0f, c.fc, 0.5f, c.sampleRate);
        EXPECT_EQ (comb.length, c.length) << c.fc << " Hz at " << c.sampleRate;
        // Resonance 0.5 is expected to give feedback 0.45 at every cutoff and rate.
        EXPECT_FLOAT_EQ (comb.feedback, 0.45f);
    }
}

TEST (CombState, ImpulseComesBackAfterOnePeriod)
{
    // With resonance 0 there is no feedback, so exactly one nonzero sample is expected, at the
    // period of 44.
    const auto out = impulseResponse (1000.0f, 0.0f, 44100.0f, 200);

    for (int j = 0; j < 200; ++j)
        EXPECT_EQ (out[static_cast<std::size_t> (j)], j == 44 ? 1.0f : 0.0f) << "sample " << j;
}

TEST (CombState, FeedbackRepeatsTheImpulseEveryPeriodLowPassed)
{
    // Resonance 1: feedback 0.9 through a damping of 0.9 new + 0.1 old.
    const auto out = impulseResponse (1000.0f, 1.0f, 44100.0f, 400);

    // Sample 88 is the first recirculation: 1 x 0.9 feedback x 0.9 weight on the new sample =
    // 0.81. The 0.1 carried from the old value then gives 0.081 and 0.0081. Sample 132 is the
    // second pass, 0.81 squared = 0.6561.
    const struct
    {
        int sample;
        float value;
    } cases[] = {
        {44, 1.0f}, {45, 0.0f}, {87, 0.0f}, {88, 0.81f}, {89, 0.081f}, {90, 0.0081f}, {132, 0.6561f},
    };

    for (const auto& c : cases)
        EXPECT_NEAR (out[static_cast<std::size_t> (c.sample)], c.value, 2.0e-4f) << "sample " << c.sample;

    // Every echo is quieter than the one before it.
    float previousPeak = 2.0f;

    // Windows of 44 samples run from echo 1 (samples 44 to 87) to echo 8 (ending at 395), the last
    // that fits in 400; the first peak is compared with 2, so it always passes.
    for (int echo = 1; echo * 44 + 44 <= 400; ++echo)
    {
        float peak = 0.0f;

        for (int j = echo * 44; j < echo * 44 + 44; ++j)
            peak = std::fmax (peak, std::fabs (out[static_cast<std::size_t> (j)]));

        EXPECT_LT (peak, previousPeak) << "echo " << echo;
        previousPeak = peak;
    }
}

TEST (CombState, ASweepNeverFallsSilent)
{
    // A sine through the comb while the cutoff moves every 16 samples across many lengths: the
    // delayed sine must keep coming out, with no stretch of silence when the length changes.
    const float sampleRate = 44100.0f;
    CombState comb;
    comb.prepare (sampleRate);

    int silentRun = 0;
    int longestSilentRun = 0;
    const auto sweepSamples = 44100;

    // For the first 3000 samples fc stays at 1000 Hz, which fills the delay before anything is
    // measured.
    for (int j = 0; j < 3000 + sweepSamples; ++j)
    {
        const float x = std::sin (static_cast<float> (j) * 0.0285f); // about 200 Hz
        // Integer division holds the position for 16 samples at a time, so the length changes in
        // steps rather than every sample.
        const float position = j < 3000 ? 0.0f : static_cast<float> ((j - 3000) / 16 * 16) / sweepSamples;
        // The cutoff swings between 250 and 4000 Hz, two octaves either side of 1000.
        const float fc = 1000.0f * std::pow (2.0f, 2.0f * std::sin (position * 12.0f));
        const float y = comb.process (x, fc, 0.0f, sampleRate);

        if (j < 3000)
            continue;

        silentRun = std::fabs (y) < 1.0e-3f ? silentRun + 1 : 0;
        longestSilentRun = silentRun > longestSilentRun ? silentRun : longestSilentRun;
    }

    // One quiet sample is allowed, where the delayed sine itself crosses zero.
    EXPECT_LE (longestSilentRun, 1);
}

TEST (CombState, SteppingTheLengthOnlyMovesTheReadDistance)
{
    // At 1000 Hz then 1050 Hz (44 then 42 samples), the output is the input of 42 samples ago at once.
    const float sampleRate = 44100.0f;
    CombState comb;
    comb.prepare (sampleRate);
    std::vector<float> input;

    for (int j = 0; j < 500; ++j)
    {
        // Inputs never reach 0 (the lowest is 0.01), so reading a cleared or stale cell could not
        // match by chance.
        input.push_back (static_cast<float> (j % 97) * 0.01f + 0.01f);
        comb.process (input.back(), 1000.0f, 0.0f, sampleRate);
    }

    for (int j = 500; j < 600; ++j)
    {
        input.push_back (static_cast<float> (j % 97) * 0.01f + 0.01f);
        const float y = comb.process (input.back(), 1050.0f, 0.0f, sampleRate);
        // Exact equality holds because resonance 0 gives no feedback, so the output is the stored
        // input unchanged, from the first sample after the switch.
        ASSERT_EQ (y, input[static_cast<std::size_t> (j - 42)]) << "sample " << j;
    }
}

TEST (CombState, UnpreparedCombIsSilentAndAllocatesNothing)
{
    CombState comb;

    for (int j = 0; j < 10; ++j)
        EXPECT_EQ (comb.process (1.0f, 1000.0f, 0.5f, 44100.0f), 0.0f);

    EXPECT_TRUE (comb.buffer.empty());
    // Capacity 0 shows that process did not allocate either.
    EXPECT_EQ (comb.buffer.capacity(), 0u);
}

TEST (CombState, ProcessingNeverResizesTheRing)
{
    CombState comb;
    comb.prepare (48000.0f);
    const float* storage = comb.buffer.data();
    const auto size = comb.buffer.size();

    for (int j = 0; j < 20000; ++j)
    {
        // An exponential sweep from 20 Hz to 20 x 1176 = 23520 Hz, which is 0.49 x 48000, repeated
        // in 500 steps with full resonance.
        const float fc = 20.0f * std::pow (1176.0f, static_cast<float> (j % 500) / 499.0f); // to 0.49 x rate
        comb.process (0.1f, fc, 1.0f, 48000.0f);
    }

    // The same data pointer shows the storage was never reallocated.
    EXPECT_EQ (comb.buffer.data(), storage);
    EXPECT_EQ (comb.buffer.size(), size);
}
