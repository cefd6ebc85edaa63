#include "WrappedPhase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr float twoPi = 6.2831855f;

// The chorus's own per-sample phase step, written out.
float stepByStep (float phase, float increment, std::int32_t steps)
{
    for (std::int32_t j = 0; j < steps; ++j)
    {
        phase = phase + increment;

        if (phase > twoPi)
            phase = phase - twoPi;
    }

    return phase;
}

std::uint32_t bitsOf (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof bits);
    return bits;
}

// Advances in blocks, as the chorus does while it is silent, and checks the phase after every block.
void expectSameAsStepping (float phase, float increment, const std::vector<std::int32_t>& blocks)
{
    float stepped = phase;
    float advanced = phase;

    for (size_t b = 0; b < blocks.size(); ++b)
    {
        stepped = stepByStep (stepped, increment, blocks[b]);
        advanced = WrappedPhase::advance (advanced, increment, blocks[b]);
        ASSERT_EQ (bitsOf (advanced), bitsOf (stepped))
            << "from " << phase << " by " << increment << ", after block " << b << ": " << advanced
            << " against " << stepped;
    }
}

TEST (WrappedPhase, AdvancingLandsExactlyWhereSteppingDoes)
{
    const std::vector<std::int32_t> blocks = {1, 256, 255, 4096, 37, 100000, 3, 256, 256, 48000};

    // Every chorus rate at every sample rate, for both taps, from phases across the whole turn.
    for (const float sampleRate : {22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f})
        for (const float rate : {0.05f, 0.35f, 1.0f, 3.3f, 5.0f})
            for (const float start : {0.0f, 1.0e-6f, 0.7f, 3.1415927f, 6.28f, twoPi, 6.3f})
            {
                expectSameAsStepping (start, (rate * twoPi) / sampleRate, blocks);
                expectSameAsStepping (start, (rate * twoPi * 1.3f) / sampleRate, blocks);
            }

    // Increments exactly halfway between two multiples of a range's spacing, where each step's
    // rounding follows the phase's last bit; and increments lost in rounding once the phase is large.
    for (int exponent = -23; exponent <= -19; ++exponent)
        for (const float multiple : {0.5f, 1.5f, 2.5f, 7.5f, 1000.5f})
            for (const float start : {0.0f, 1.0f, 2.0f, 4.0f, 6.0f})
                expectSameAsStepping (start, std::ldexp (multiple, exponent), {3000, 256, 70000});

    // Arbitrary increments and phases.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> logIncrement (-16.0f, -4.0f);
    std::uniform_real_distribution<float> phase (0.0f, twoPi);
    std::uniform_int_distribution<std::int32_t> length (1, 5000);

    for (int i = 0; i < 3000; ++i)
        expectSameAsStepping (phase (random), std::exp2 (logIncrement (random)),
                              {length (random), length (random), length (random)});

    // What the chorus never hands over still comes out as stepping would have it.
    for (const float increment : {0.0f, -0.001f, 2.0f, 7.0f, std::nanf ("")})
        expectSameAsStepping (1.0f, increment, {1, 256, 1000});

    expectSameAsStepping (1.0e-36f, 3.0e-38f, {256, 5000});
}
} // namespace
