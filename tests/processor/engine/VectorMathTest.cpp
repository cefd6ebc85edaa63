#include "VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
enum Function
{
    tanhFunction,
    tanFunction
};

float fromBits (std::uint32_t u)
{
    float f;
    std::memcpy (&f, &u, sizeof f);
    return f;
}

std::uint32_t bitsOf (float f)
{
    std::uint32_t u;
    std::memcpy (&u, &f, sizeof u);
    return u;
}

template <typename F>
__attribute__ ((always_inline)) inline void applyLanes (Function function, const float* in, float* out)
{
    const F x = Lanes::load<F> (in);
    Lanes::store (out, function == tanhFunction ? VectorMath::tanh (x) : VectorMath::tan (x));
}

VEXLOR_EIGHT_LANES_CODE void applyEightLanes (Function function, const float* in, float* out)
{
    applyLanes<Float8> (function, in, out);
}

// Inputs spread over every sign, exponent and mantissa, plus dense runs where the filters live:
// the ladder's tanh around its working range, the coefficient's tan up to just below pi / 2.
std::vector<float> inputs (Function function)
{
    std::vector<float> x;

    for (std::uint64_t u = 0; u <= 0xffffffffull; u += 4099)
        x.push_back (fromBits (static_cast<std::uint32_t> (u)));

    const float from = function == tanhFunction ? -12.0f : 0.0f;
    const float to = function == tanhFunction ? 12.0f : 1.5707f;

    for (float v = from; v < to; v = std::nextafter (v, to) + (to - from) * 1.0e-6f)
        x.push_back (v);

    for (float special : {0.0f, -0.0f, 1.0e-30f, 0.6744f, 0.7853982f, 1.0f, 22.0f, 88.7f, 120.0f, 1.0e30f,
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min()})
        x.push_back (special);

    while (x.size() % 8 != 0)
        x.push_back (0.5f);

    return x;
}

// Lanes may stand in for the scalar library calls only if they agree on every bit.
TEST (VectorMath, EveryLaneGivesTheScalarLibraryResultBitForBit)
{
    const bool eightLanes = eightLanesAvailable();

    for (Function function : {tanhFunction, tanFunction})
    {
        const auto x = inputs (function);
        std::vector<float> four (x.size()), eight (x.size());

        for (size_t i = 0; i < x.size(); i += 8)
        {
            applyLanes<Float4> (function, &x[i], &four[i]);
            applyLanes<Float4> (function, &x[i + 4], &four[i + 4]);

            if (eightLanes)
                applyEightLanes (function, &x[i], &eight[i]);
        }

        size_t differences = 0;

        for (size_t i = 0; i < x.size(); ++i)
        {
            const float expected = function == tanhFunction ? std::tanh (x[i]) : std::tan (x[i]);
            const bool sameAsFour =
                bitsOf (four[i]) == bitsOf (expected) || (std::isnan (four[i]) && std::isnan (expected));
            const bool sameAsEight = ! eightLanes || bitsOf (eight[i]) == bitsOf (expected) ||
                                     (std::isnan (eight[i]) && std::isnan (expected));

            if (! (sameAsFour && sameAsEight) && ++differences <= 5)
                ADD_FAILURE() << (function == tanhFunction ? "tanh" : "tan") << " (" << std::hexfloat << x[i]
                              << ") = " << expected << ", lanes " << four[i] << " and " << eight[i];
        }

        EXPECT_EQ (differences, 0u) << "of " << x.size();
    }
}

TEST (VectorMath, HugeAndNonFiniteInputsSaturateOrStayNotANumber)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float in[4] = {1.0e30f, -inf, inf, -3.0e38f};
    float out[4];
    applyLanes<Float4> (tanhFunction, in, out);
    EXPECT_EQ (out[0], 1.0f);
    EXPECT_EQ (out[1], -1.0f);
    EXPECT_EQ (out[2], 1.0f);
    EXPECT_EQ (out[3], -1.0f);

    const float bad[4] = {nan, -nan, inf, -inf};

    for (Function function : {tanhFunction, tanFunction})
    {
        applyLanes<Float4> (function, bad, out);
        EXPECT_TRUE (std::isnan (out[0]) && std::isnan (out[1]));

        if (function == tanFunction)
        {
            EXPECT_TRUE (std::isnan (out[2]) && std::isnan (out[3]));
        }
    }
}
} // namespace
