#pragma once

#include "Lanes.h"

#include <cmath>
#include <utility>

// tanh and tan on several lanes at once, giving in every lane the very float that the C library's
// scalar tanhf and tanf give (the float versions of the classic SunPro routines, which the GNU C
// library on x86-64 uses unchanged): the same reduction, polynomials and reconstruction, operation
// for operation, each branch computed for all lanes and picked lane by lane. So the render may run
// its filters on several voices at a time and still produce the scalar code's output bit for bit.
// Always inlined, so that code compiled for wider registers gets them in its own instruction set.
//
// The constants and the order of operations are those of the SunPro originals:
// Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
// Developed at SunPro, a Sun Microsystems, Inc. business. Permission to use, copy, modify, and
// distribute this software is freely granted, provided that this notice is preserved.
namespace VectorMath
{
// What expm1's caller may pass: any argument, or only tanh's (its positive arguments are at least 2
// and its negative ones above -2, so nothing from 18 up or beyond the range, and never k = 1), or
// only those of tanh's usual inputs, whose magnitude is also at least 2^-24.
enum class Expm1Arguments
{
    any,
    tanhs,
    usualTanhs
};

// exp (x) - 1.
template <Expm1Arguments arguments = Expm1Arguments::any, typename F>
VEXLOR_LANES_INLINE F expm1 (F x) noexcept
{
    constexpr bool withinTanh = arguments != Expm1Arguments::any;
    using namespace Lanes;
    using I = IntOf<F>;
    const I hxSigned = bits (x);
    const I negative = hxSigned < 0;
    const I hx = hxSigned & 0x7fffffff;

    // Argument reduction: x = k ln2 + (hi - lo), with k = +-1 just above half ln2.
    const I reduced = hx > 0x3eb17218;
    const I nearOne = reduced & (hx < 0x3f851592);
    const I rounded = truncated (1.4426950216e+00f * x + (negative ? splat<F> (-0.5f) : splat<F> (0.5f)));
    const I k = nearOne ? (negative ? splat<I> (-1) : splat<I> (1)) : (reduced ? rounded : splat<I> (0));
    const F kf = toFloat (k);
    const F hi = x - kf * 6.9313812256e-01f;
    const F lo = kf * 9.0580006145e-06f;
    const F r = reduced ? hi - lo : x;
    const F c = (hi - r) - lo;

    const F hfx = 0.5f * r;
    const F hxs = r * hfx;
    const F r1 =
        1.0f +
        hxs * (-3.3333335072e-02f +
               hxs * (1.5873016091e-03f +
                      hxs * (-7.9365076090e-05f + hxs * (4.0082177293e-06f + hxs * -2.0109921195e-07f))));
    const F t = 3.0f - r1 * hfx;
    F e = hxs * ((r1 - t) / (6.0f - r * t));

    const F whenZero = r - (r * e - hxs);

    e = r * (e - c) - c;
    e = e - hxs;
    const F whenMinusOne = 0.5f * (r - e) - 0.5f;

    // The larger k scale by 2^k through the exponent bits, each range in its own way.
    const I exponentStep = k << 23;
    const F twoToMinusK = fromBits ((0x7f - k) << 23);
    const F farOut = fromBits (bits (1.0f - (e - r)) + exponentStep) - 1.0f;
    const F middle = fromBits (bits ((1.0f - twoToMinusK) - (e - r)) + exponentStep);
    const F high = fromBits (bits ((r - (e + twoToMinusK)) + 1.0f) + exponentStep);

    F y = k < 23 ? middle : high;
    y = ((k <= -2) | (k > 56)) ? farOut : y;
    if (! withinTanh)
    {
        const F whenOne = r < -0.25f ? -2.0f * (e - (r + 0.5f)) : 1.0f + 2.0f * (r - e);
        y = k == 1 ? whenOne : y;
    }

    y = k == -1 ? whenMinusOne : y;
    y = k == 0 ? whenZero : y;

    if (arguments == Expm1Arguments::usualTanhs)
        return y;

    // Below 2^-25 the result is x itself.
    y = (~reduced & (hx < 0x33000000)) ? x : y;

    if (withinTanh)
        return y;

    // Beyond 27 ln2 below zero the result is -1; beyond the range, infinity, and NaN stays NaN.
    const I huge = hx >= 0x4195b844;
    y = (huge & negative) ? splat<F> (-1.0f) : y;
    y = ((hx >= 0x42b17218) & ~negative) ? splat<F> (INFINITY) : y;
    y = hx == 0x7f800000 ? (negative ? splat<F> (-1.0f) : x) : y;
    return hx > 0x7f800000 ? x + x : y;
}

namespace Detail
{
// tanh's main branch for inputs of magnitude 2^-55 up to 22, the sign aside: tanh (|x|).
template <Expm1Arguments arguments, typename F>
VEXLOR_LANES_INLINE F tanhOfMagnitude (F magnitude, Lanes::IntOf<F> ix) noexcept
{
    using namespace Lanes;
    using I = IntOf<F>;

    // expm1 of 2|x| from 1 on, of -2|x| below (the sign bit set on 2|x|, the same float).
    const I atLeastOne = ix >= 0x3f800000;
    const F twice = 2.0f * magnitude;
    const F t =
        expm1<arguments> (fromBits (bits (twice) | (~atLeastOne & static_cast<std::int32_t> (0x80000000))));

    // 1 - 2 / (t + 2) from 1 on, -t / (t + 2) below: one division serves both.
    const F quotient = (atLeastOne ? splat<F> (2.0f) : -t) / (t + 2.0f);
    return atLeastOne ? 1.0f - quotient : quotient;
}
} // namespace Detail

template <typename F>
VEXLOR_LANES_INLINE F tanh (F x) noexcept
{
    using namespace Lanes;
    using I = IntOf<F>;
    const I jx = bits (x);
    const I ix = jx & 0x7fffffff;
    const I signBit = jx & static_cast<std::int32_t> (0x80000000);
    const F magnitude = fromBits (ix);

    // Usually every lane lies between 2^-25 and 22, where only the main branch applies.
    const I usual = (ix >= 0x33000000) & (ix < 0x41b00000);

    if (! any (~usual))
        return fromBits (bits (Detail::tanhOfMagnitude<Expm1Arguments::usualTanhs> (magnitude, ix)) ^
                         signBit);

    F z = Detail::tanhOfMagnitude<Expm1Arguments::tanhs> (magnitude, ix);
    z = ix >= 0x41b00000 ? splat<F> (1.0f) : z;
    z = fromBits (bits (z) ^ signBit);

    z = ix < 0x24000000 ? x * (1.0f + x) : z;
    z = ix == 0 ? x : z;
    const F reciprocal = 1.0f / x;
    return ix >= 0x7f800000 ? (jx >= 0 ? reciprocal + 1.0f : reciprocal - 1.0f) : z;
}

namespace Detail
{
// tan (x + y) for |x + y| up to about pi / 4, where y is a small correction to x; iy = 1 gives
// tan, iy = -1 gives -1 / tan.
template <typename F>
VEXLOR_LANES_INLINE F kernelTan (F x, F y, Lanes::IntOf<F> iy) noexcept
{
    using namespace Lanes;
    using I = IntOf<F>;
    const I hx = bits (x);
    const I ix = hx & 0x7fffffff;
    const F xIn = x;

    // Near pi / 4 the polynomial works on the distance from pi / 4 instead.
    const I large = ix >= 0x3f2ca140;
    const I flip = large & (hx < 0);
    x = flip ? -x : x;
    y = flip ? -y : y;
    const F fromQuarter = (7.8539812565e-01f - x) + (3.7748947079e-08f - y);
    x = large ? fromQuarter : x;
    y = large ? splat<F> (0.0f) : y;

    const F iyf = toFloat (iy);
    const F signOfX = toFloat (1 - ((hx >> 30) & 2));
    const F nearQuarter = toFloat ((1 - ((hx >> 30) & 2)) * iy) * (1.0f - toFloat (2 * iy) * x);

    F z = x * x;
    F w = z * z;
    F r = 1.3333334029e-01f +
          w * (2.1869488060e-02f +
               w * (3.5920790397e-03f +
                    w * (5.8804126456e-04f + w * (7.8179444245e-05f + w * -1.8558637748e-05f))));
    const F v = z * (5.3968254477e-02f +
                     w * (8.8632395491e-03f +
                          w * (1.4562094584e-03f +
                               w * (2.4646313977e-04f + w * (7.1407252108e-05f + w * 2.5907305826e-05f)))));
    const F s = z * x;
    r = y + z * (s * (r + v) + y);
    r = r + 3.3333334327e-01f * s;
    w = x + r;

    // Each branch only when some lane takes it: they divide.
    const I tiny = ix < 0x39000000;
    const I reciprocal = ~large & ~tiny & (iy != 1);
    F result = w;

    if (any (reciprocal))
    {
        // -1 / (x + r), accurately: w and its reciprocal split into high parts and corrections.
        const F wHigh = fromBits (bits (w) & static_cast<std::int32_t> (0xfffff000));
        const F correction = r - (wHigh - x);
        const F a = -1.0f / w;
        const F aHigh = fromBits (bits (a) & static_cast<std::int32_t> (0xfffff000));
        const F minusReciprocal = aHigh + a * ((1.0f + aHigh * wHigh) + aHigh * correction);
        result = reciprocal ? minusReciprocal : result;
    }

    if (any (large))
    {
        const F whenLarge = signOfX * (iyf - 2.0f * (x - (w * w / (w + iyf) - r)));
        const I atQuarter = (fromQuarter < 0x1p-13f) & (fromQuarter > -0x1p-13f);
        result = large ? (atQuarter ? nearQuarter : whenLarge) : result;
    }

    // Below 2^-13 the result is x, or -1 / x.
    if (any (tiny))
    {
        const F tinyResult = iy == 1 ? xIn : ((ix | (iy + 1)) == 0 ? 1.0f / fromBits (ix) : -1.0f / xIn);
        result = tiny ? tinyResult : result;
    }

    return result;
}
} // namespace Detail

template <typename F>
VEXLOR_LANES_INLINE F tan (F x) noexcept
{
    using namespace Lanes;
    using I = IntOf<F>;
    using D = DoubleOf<F>;
    const I ix = bits (x) & 0x7fffffff;

    // Up to pi / 4 the kernel takes x as it is; beyond, x less the nearest multiple n of pi / 2,
    // worked out in double precision.
    const I direct = ix <= 0x3f490fda;
    F result;

    if (! any (~direct))
    {
        result = Detail::kernelTan (x, F{}, splat<I> (1));
    }
    else
    {
        const D dx = __builtin_convertvector(x, D);
        const I n = (__builtin_convertvector(dx * 0x1.45F306DC9C883p+23, I) + 0x800000) >> 24;
        const D reduced = dx - __builtin_convertvector(n, D) * 0x1.921FB54442D18p0;
        const F y0 = __builtin_convertvector(reduced, F);
        const F y1 = __builtin_convertvector(reduced - __builtin_convertvector(y0, D), F);
        result = Detail::kernelTan (direct ? x : y0, direct ? F{} : y1,
                                    direct ? splat<I> (1) : 1 - ((n & 1) << 1));
    }

    result = ix >= 0x7f800000 ? x - x : result;

    // From 120 on the reduction needs more bits of pi than a double holds: the scalar routine does it.
    const I far = ((ix >> 20) >= 0x42f) & (ix < 0x7f800000);

    if (any (far))
        for (int lane = 0; lane < count<F>; ++lane)
            if (far[lane] != 0)
                result[lane] = std::tan (x[lane]);

    return result;
}

// Whether exp2 below gives what the C library's powf (2, x) gives: the GNU C library's powf and exp2f
// come from the code exp2 follows, and its variants for processors with and without FMA round every
// float alike (all 2^32 of them checked against both). Elsewhere the callers keep the scalar call.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 28))
constexpr bool exp2MatchesLibrary = true;
#else
constexpr bool exp2MatchesLibrary = false;
#endif

namespace Detail
{
// The bits of 2^(i / 32), each less i / 32 in the exponent's place (the integer part of k / 32 is
// added back to the exponent bits in one step).
alignas (64) inline constexpr std::uint64_t exp2Table[32] = {
    0x3ff0000000000000, 0x3fefd9b0d3158574, 0x3fefb5586cf9890f, 0x3fef9301d0125b51, 0x3fef72b83c7d517b,
    0x3fef54873168b9aa, 0x3fef387a6e756238, 0x3fef1e9df51fdee1, 0x3fef06fe0a31b715, 0x3feef1a7373aa9cb,
    0x3feedea64c123422, 0x3feece086061892d, 0x3feebfdad5362a27, 0x3feeb42b569d4f82, 0x3feeab07dd485429,
    0x3feea47eb03a5585, 0x3feea09e667f3bcd, 0x3fee9f75e8ec5f74, 0x3feea11473eb0187, 0x3feea589994cce13,
    0x3feeace5422aa0db, 0x3feeb737b0cdc5e5, 0x3feec49182a3f090, 0x3feed503b23e255d, 0x3feee89f995ad3ad,
    0x3feeff76f2fb5e47, 0x3fef199bdd85529c, 0x3fef3720dcef9069, 0x3fef5818dcfba487, 0x3fef7c97337b9b5f,
    0x3fefa4afa2a490da, 0x3fefd0765b6e4540};

// The table's entries at the lanes' indices, all loaded in one expression: a loop over the lanes
// would go through memory.
template <typename W, typename I, int... lane>
VEXLOR_LANES_INLINE W exp2Entries (I index, std::integer_sequence<int, lane...>) noexcept
{
    return W{exp2Table[index[lane]]...};
}
} // namespace Detail

// 2^x, in every lane the float of the GNU C library's exp2f (x), which its powf (2, x) also gives, for
// every x. The same steps in double precision: x = k / 32 + r with k the nearest integer to 32 x, 2^(k /
// 32) from the table, 2^r from a cubic, and the product rounded to float once. 32 x is exact in float
// and rounds to k just as the library's shift does in double, so k comes from float lanes.
//
// The table, the coefficients and the order of operations are those of the ARM optimized routines
// in the GNU C library, under this notice:
// Copyright (c) 2017-2018 Arm Ltd.
// Permission is hereby granted, free of charge, to any person obtaining a copy of this software and
// associated documentation files (the "Software"), to deal in the Software without restriction,
// including without limitation the rights to use, copy, modify, merge, publish, distribute,
// sublicense, and/or sell copies of the Software, and to permit persons to whom the Software is
// furnished to do so, subject to the following conditions: The above copyright notice and this
// permission notice shall be included in all copies or substantial portions of the Software.
// THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT
// NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND
// NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES
// OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN
// CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.
template <typename F>
VEXLOR_LANES_INLINE F exp2 (F x) noexcept
{
    using namespace Lanes;
    using D = DoubleOf<F>;
    using W = WideOf<F>;

    // Only the lanes from -150 to 128 keep this: there |32 x| stays far below 2^22.
    constexpr float shift = 0x1.8p23f;
    const F shifted = x * 32.0f + shift;
    const IntOf<F> k = bits (shifted) - bits (splat<F> (shift));
    const D kd = __builtin_convertvector(shifted - shift, D) * 0x1p-5;
    const D r = __builtin_convertvector(x, D) - kd;

    W t = Detail::exp2Entries<W> (k & 31, std::make_integer_sequence<int, count<F>>{});
    t += __builtin_convertvector(k, W) << 47;
    const D s = (D) t;

    const D z = 0x1.c6af84b912394p-5 * r + 0x1.ebfce50fac4f3p-3;
    const D r2 = r * r;
    D y = 0x1.62e42ff0c52d6p-1 * r + 1.0;
    y = z * r2 + y;
    y = y * s;
    F result = __builtin_convertvector(y, F);

    // From 128 up the result overflows, from -150 down it is 0, and not a number stays one.
    result = x >= 128.0f ? splat<F> (INFINITY) : result;
    result = x <= -150.0f ? F{} : result;
    return x != x ? x + x : result;
}

} // namespace VectorMath
