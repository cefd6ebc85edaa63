/*
 * Checks that VectorMath's four- and eight-lane tanh, tan and exp2 return exactly what std::tanh,
 * std::tan and std::pow (2, x) return. The inputs are an even sweep of float bit patterns plus
 * dense runs and edge values, run once with denormals left alone and once with them flushed.
 * Eight-lane results are compared only where eightLanesAvailable reports support, and exp2 only
 * when VectorMath::exp2MatchesLibrary is set. Two further tests pin down saturation, NaN and
 * infinity handling, and exact exp2 results near both ends of the float range.
 */
#include "VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>
#include <xmmintrin.h>

namespace
{
enum Function
{
    tanhFunction,
    tanFunction,
    exp2Function
};

const char* nameOf (Function function)
{
    return function == tanhFunction ? "tanh" : (function == tanFunction ? "tan" : "exp2");
}

// What the scalar code calls.
float scalar (Function function, float x)
{
    switch (function)
    {
        case tanhFunction:
            return std::tanh (x);
        case tanFunction:
            return std::tan (x);
        case exp2Function:
            break;
    }

    // exp2 has no std call here, so its reference is pow (2, x).
    return std::pow (2.0f, x);
}

// memcpy reinterprets the bits without breaking aliasing rules.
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

// Loads one vector of F's width from in, applies the chosen function and stores the result to out.
// It is forced inline so that the eight-lane instance is compiled inside applyEightLanes.
template <typename F>
__attribute__ ((always_inline)) inline void applyLanes (Function function, const float* in, float* out)
{
    const F x = Lanes::load<F> (in);

    if (function == tanhFunction)
        Lanes::store (out, VectorMath::tanh (x));
    else if (function == tanFunction)
        Lanes::store (out, VectorMath::tan (x));
    else
        Lanes::store (out, VectorMath::exp2 (x));
}

VEXLOR_EIGHT_LANES_CODE void applyEightLanes (Function function, const float* in, float* out)
{
    applyLanes<Float8> (function, in, out);
}

void addDenseRun (std::vector<float>& x, float from, float to)
{
    // Each step is at least one float and at least a millionth of the span, so a run holds at most
    // about a million values; for example, -12 to 12 steps by at least 2.4e-5.
    for (float v = from; v < to; v = std::nextafter (v, to) + (to - from) * 1.0e-6f)
        x.push_back (v);
}

// Inputs spread over every sign, exponent and mantissa, plus dense runs where the filters live:
// the ladder's tanh around its working range, the coefficient's tan up to just below pi / 2, the
// cutoff's exponent in octaves; and for exp2 the results that fall below the normal floats.
std::vector<float> inputs (Function function)
{
    std::vector<float> x;

    // Stepping the bit pattern by 4099 visits about 1.05 million patterns spread over every sign
    // and exponent, NaNs and infinities included.
    for (std::uint64_t u = 0; u <= 0xffffffffull; u += 4099)
        x.push_back (fromBits (static_cast<std::uint32_t> (u)));

    if (function == tanhFunction)
        addDenseRun (x, -12.0f, 12.0f);
    else if (function == tanFunction)
        addDenseRun (x, 0.0f, 1.5707f);
    else
    {
        addDenseRun (x, -30.0f, 30.0f);
        addDenseRun (x, -151.0f, -125.0f);
    }

    for (float special : {0.0f, -0.0f, 1.0e-30f, 0.6744f, 0.7853982f, 1.0f, 22.0f, 88.7f, 120.0f, 1.0e30f,
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min()})
        x.push_back (special);

    // Around the ends of exp2's range: overflow from 128, subnormal results below -126, zero from -150.
    for (float edge : {128.0f, -126.0f, -149.0f, -150.0f, 1.0f / 64.0f})
        for (float special : {std::nextafter (edge, 0.0f), edge, std::nextafter (edge, 2.0f * edge), -edge})
            x.push_back (special);

    // Padding to a multiple of 8 lets every group of eight fill one eight-lane call or two
    // four-lane calls.
    while (x.size() % 8 != 0)
        x.push_back (0.5f);

    return x;
}

// Lanes may stand in for the scalar library calls only if they agree on every bit, also with
// denormals flushed as on the audio thread (flush-to-zero and denormals-are-zero).
TEST (VectorMath, EveryLaneGivesTheScalarLibraryResultBitForBit)
{
    const bool eightLanes = eightLanesAvailable();
    // Saved so the control register can be restored after each mode.
    const unsigned int savedCsr = _mm_getcsr();

    for (Function function : {tanhFunction, tanFunction, exp2Function})
    {
        if (function == exp2Function && ! VectorMath::exp2MatchesLibrary)
            continue;

        const auto x = inputs (function);

        // 0x8040 sets the flush-to-zero bit (0x8000) and the denormals-are-zero bit (0x40). The
        // scalar reference is computed under the same setting before it is restored.
        for (unsigned int flushing : {0u, 0x8040u})
        {
            _mm_setcsr (savedCsr | flushing);
            std::vector<float> four (x.size()), eight (x.size()), expected (x.size());

            for (size_t i = 0; i < x.size(); i += 8)
            {
                applyLanes<Float4> (function, &x[i], &four[i]);
                applyLanes<Float4> (function, &x[i + 4], &four[i + 4]);

                if (eightLanes)
                    applyEightLanes (function, &x[i], &eight[i]);
            }

            for (size_t i = 0; i < x.size(); ++i)
                expected[i] = scalar (function, x[i]);

            _mm_setcsr (savedCsr);
            size_t differences = 0;

            for (size_t i = 0; i < x.size(); ++i)
            {
                // NaNs count as equal whatever their sign or payload bits.
                const bool sameAsFour = bitsOf (four[i]) == bitsOf (expected[i]) ||
                                        (std::isnan (four[i]) && std::isnan (expected[i]));
                const bool sameAsEight = ! eightLanes || bitsOf (eight[i]) == bitsOf (expected[i]) ||
                                         (std::isnan (eight[i]) && std::isnan (expected[i]));

                // Only the first five mismatches are printed; the count below still includes all
                // of them.
                if (! (sameAsFour && sameAsEight) && ++differences <= 5)
                    ADD_FAILURE() << nameOf (function) << " (" << std::hexfloat << x[i]
                                  << ") = " << expected[i] << ", lanes " << four[i] << " and " << eight[i]
                                  << (flushing != 0 ? ", denormals flushed" : "");
            }

            EXPECT_EQ (differences, 0u) << nameOf (function) << ", of " << x.size();
        }
    }
}

TEST (VectorMath, HugeAndNonFiniteInputsSaturateOrStayNotANumber)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 1e30, both infinities and -3e38 must saturate tanh to exactly 1 or -1.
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
        // NaN of either sign stays NaN in both functions, and tan of either infinity is NaN too.
        EXPECT_TRUE (std::isnan (out[0]) && std::isnan (out[1]));

        if (function == tanFunction)
        {
            EXPECT_TRUE (std::isnan (out[2]) && std::isnan (out[3]));
        }
    }

    applyLanes<Float4> (exp2Function, bad, out);
    EXPECT_TRUE (std::isnan (out[0]) && std::isnan (out[1]));
    EXPECT_EQ (out[2], inf);
    // exp2 (-inf) must be +0 exactly, not -0.
    EXPECT_EQ (bitsOf (out[3]), bitsOf (0.0f));
}

// Whole powers of two are exact, down through the subnormal floats, up to the overflow; the rest
// rounds to nearest.
TEST (VectorMath, Exp2KnownValuesFromTheSmallestSubnormalToOverflow)
{
    const float inf = std::numeric_limits<float>::infinity();
    // -150 gives 0 because 2^-150 lies exactly halfway between 0 and the smallest subnormal and
    // rounds to even. -149.5 rounds up to 2^-149, the nearer of the two.
    const float cases[][2] = {
        {0.0f, 1.0f},         {-0.0f, 1.0f},        {1.0f, 2.0f},     {-1.0f, 0.5f},
        {10.0f, 1024.0f},     {127.0f, 0x1p127f},   {128.0f, inf},    {1.0e30f, inf},
        {-126.0f, 0x1p-126f}, {-149.0f, 0x1p-149f}, {-150.0f, 0.0f},  {-1.0e30f, 0.0f},
        {0.5f, 1.41421354f},  {-0x1p-149f, 1.0f},   {1.0e-30f, 1.0f}, {-149.5f, 0x1p-149f}};

    for (const auto& c : cases)
    {
        const float in[4] = {c[0], c[0], c[0], c[0]};
        float out[4];
        applyLanes<Float4> (exp2Function, in, out);
        EXPECT_EQ (bitsOf (out[0]), bitsOf (c[1])) << "exp2 (" << std::hexfloat << c[0] << ") = " << out[0];
    }
}
} // namespace
