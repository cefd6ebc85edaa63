#pragma once

#include <cstdint>
#include <cstring>

// Lanes of 32-bit floats (and of 32-bit integers and of doubles, as many), in the compiler's generic
// vector types: each operator acts lane by lane with the same IEEE arithmetic as the scalar operator,
// so a lane computes exactly what the scalar code computes. Four lanes fill an SSE2 register, the
// baseline of every x86-64 processor; eight fill an AVX register in code compiled for it.
// Comparisons give lanes of all ones (true) or zeros (false), and `mask ? a : b` picks lane by lane.
// Lane functions are always inlined, so that code compiled for wider registers gets them in its own
// instruction set and no lane type crosses a call.
#define VEXLOR_LANES_INLINE __attribute__ ((always_inline)) inline

// Eight lanes run in functions compiled for AVX2, called only where the processor has it (checked at
// run time, so the plug-in still runs on any x86-64 processor); elsewhere four lanes do the work.
#if defined(__x86_64__) || defined(__i386__)
#define VEXLOR_EIGHT_LANES_CODE __attribute__ ((target ("avx2")))
inline bool eightLanesAvailable() noexcept
{
    return __builtin_cpu_supports ("avx2");
}
#else
#define VEXLOR_EIGHT_LANES_CODE
inline bool eightLanesAvailable() noexcept
{
    return false;
}
#endif

template <int N>
struct LaneTypes
{
    typedef float Float __attribute__ ((vector_size (4 * N)));
    typedef std::int32_t Int __attribute__ ((vector_size (4 * N)));
    typedef double Double __attribute__ ((vector_size (8 * N)));
    typedef std::uint64_t Wide __attribute__ ((vector_size (8 * N)));
};

using Float4 = LaneTypes<4>::Float;
using Float8 = LaneTypes<8>::Float;

namespace Lanes
{
template <typename F>
constexpr int count = static_cast<int> (sizeof (F) / sizeof (float));

template <typename F>
using IntOf = typename LaneTypes<count<F>>::Int;

template <typename F>
using DoubleOf = typename LaneTypes<count<F>>::Double;

// As many 64-bit integers as there are lanes: the bits of the doubles.
template <typename F>
using WideOf = typename LaneTypes<count<F>>::Wide;

template <typename V, typename T>
constexpr V splat (T value) noexcept
{
    return V{} + value;
}

template <typename F>
VEXLOR_LANES_INLINE F load (const float* from) noexcept
{
    F v;
    std::memcpy (&v, from, sizeof v);
    return v;
}

template <typename F>
VEXLOR_LANES_INLINE void store (float* to, F v) noexcept
{
    std::memcpy (to, &v, sizeof v);
}

// The lanes' bit patterns, and back.
template <typename F>
VEXLOR_LANES_INLINE IntOf<F> bits (F v) noexcept
{
    return (IntOf<F>) v;
}

template <typename I>
VEXLOR_LANES_INLINE auto fromBits (I v) noexcept
{
    return (typename LaneTypes<count<I>>::Float) v;
}

// Whether any lane of a comparison's result is true: the halves folded together down to four lanes,
// whose sign bits one SSE instruction gathers.
template <typename I>
VEXLOR_LANES_INLINE bool any (I mask) noexcept
{
    if constexpr (count<I> == 8)
        return any (__builtin_shufflevector (mask, mask, 0, 1, 2, 3) |
                    __builtin_shufflevector (mask, mask, 4, 5, 6, 7));
    else
        return __builtin_ia32_movmskps ((Float4) mask) != 0;
}

// Truncation towards zero, as a scalar cast to int does.
template <typename F>
VEXLOR_LANES_INLINE IntOf<F> truncated (F v) noexcept
{
    return __builtin_convertvector(v, IntOf<F>);
}

template <typename I>
VEXLOR_LANES_INLINE auto toFloat (I v) noexcept
{
    return __builtin_convertvector(v, typename LaneTypes<count<I>>::Float);
}

// Lanes whose value is neither infinite nor not a number.
template <typename F>
VEXLOR_LANES_INLINE IntOf<F> finite (F v) noexcept
{
    return (bits (v) & 0x7f800000) != 0x7f800000;
}
} // namespace Lanes
