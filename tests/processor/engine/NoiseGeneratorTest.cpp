/*
 * Checks NoiseGenerator, whose nextInt steps a linear congruential state and returns 15 of its
 * bits, and whose whiteNoise maps each such draw onto −1 to 1. The tests pin the exact opening
 * sequence, the range and the mapping. They also check that each instance keeps its own state,
 * that reset restarts it and that skip lands where drawing would.
 */
#include "NoiseGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace
{
TEST (NoiseGenerator, StartsWithTheClassicFifteenBitSequence)
{
    // state x 214013 + 2531011 from state 1, bits 16..30.
    const std::array<int, 10> expected{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    NoiseGenerator generator;

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (generator.nextInt(), expected[i]) << "draw " << i;
}

TEST (NoiseGenerator, StaysWithinFifteenBitsAndItsMappedRange)
{
    // Both generators start from the same state, so the integers drawn from one are exactly the
    // draws that the other's whiteNoise maps.
    NoiseGenerator integers;
    NoiseGenerator noise;
    // Starting lowest at the top and highest at 0 lets the first draw set both.
    int lowest = NoiseGenerator::maxValue;
    int highest = 0;

    for (int i = 0; i < 200000; ++i)
    {
        const int r = integers.nextInt();
        lowest = std::min (lowest, r);
        highest = std::max (highest, r);

        const float x = noise.whiteNoise();
        ASSERT_GE (x, -1.0f);
        ASSERT_LE (x, 1.0f);
    }

    // The full 15-bit span is reached, and nothing beyond it.
    EXPECT_EQ (lowest, 0);
    EXPECT_EQ (highest, NoiseGenerator::maxValue);
}

TEST (NoiseGenerator, MapsEachDrawOntoMinusOneToOne)
{
    NoiseGenerator integers;
    NoiseGenerator noise;

    for (int i = 0; i < 100; ++i)
    {
        const auto r = static_cast<float> (integers.nextInt());
        // The floats are compared exactly, so this expression must round just as whiteNoise does.
        // A draw of 0 gives exactly −1, and 32767 gives exactly 1.
        EXPECT_EQ (noise.whiteNoise(), ((r / 32767.0f) + (r / 32767.0f)) - 1.0f);
    }
}

TEST (NoiseGenerator, InstancesKeepTheirOwnSequenceAndResetRestartsIt)
{
    NoiseGenerator a;
    NoiseGenerator b;

    // Drawing from one never moves the other.
    for (int i = 0; i < 5; ++i)
        a.nextInt();

    EXPECT_EQ (b.nextInt(), 41);
    a.reset();
    EXPECT_EQ (a.nextInt(), 41);
    EXPECT_EQ (a.nextInt(), 18467);
}
} // namespace

TEST (NoiseGenerator, SkippingMovesTheSequenceOnAsDrawingWould)
{
    // The counts run from zero, where skip must leave the state alone, to large ones. Afterwards
    // the next three draws of both generators must agree.
    for (std::uint64_t draws : {0ull, 1ull, 2ull, 3ull, 7ull, 64ull, 1000ull, 123457ull})
    {
        NoiseGenerator skipped;
        NoiseGenerator drawn;
        skipped.nextInt(); // from anywhere in the sequence, not only its start
        drawn.nextInt();
        skipped.skip (draws);

        for (std::uint64_t i = 0; i < draws; ++i)
            drawn.nextInt();

        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (skipped.nextInt(), drawn.nextInt()) << draws << " draws skipped";
    }
}
