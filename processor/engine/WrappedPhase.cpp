#include "WrappedPhase.h"

#include <cstring>

namespace
{
constexpr float twoPi = 6.2831855f;

std::uint32_t exponentOf (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits >> 23;
}

float powerOfTwo (std::uint32_t exponent) noexcept
{
    const std::uint32_t bits = exponent << 23;
    float x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}
} // namespace

float WrappedPhase::step (float phase, float increment) noexcept
{
    phase = phase + increment;

    if (phase > twoPi)
        phase = phase - twoPi;

    return phase;
}

float WrappedPhase::advance (float phase, float increment, std::int32_t steps) noexcept
{
    // Between 2^e and 2^(e+1) every float is a whole multiple of the spacing u = 2^(e-23), so a sum
    // that stays in that range rounds the increment alone: each step adds the same multiple of u,
    // the one the first step in the range added. Such a run is taken in one go. Steps that leave
    // the range or wrap, and increments lying exactly halfway between two multiples of u (whose
    // rounding then follows the phase's last bit), go one at a time.
    while (steps > 0)
    {
        const float next = step (phase, increment);
        --steps;

        if (next == phase)
            return phase; // the increment is lost in rounding: every later step is the same

        // A step that wrapped or left the range fails these, and so do negative or huge increments,
        // NaN, and phases too small for their spacing to be a normal float: all go step by step.
        const std::uint32_t exponent = exponentOf (phase);

        if (! (next > phase) || ! (increment < 1.0f) || exponentOf (next) != exponent || exponent <= 24 ||
            exponent >= 254)
        {
            phase = next;
            continue;
        }

        const float spacing = powerOfTwo (exponent - 23);
        const float added = next - phase;          // a multiple of the spacing: exact
        const float remainder = increment - added; // within half a spacing of each other: exact

        if (remainder == 0.5f * spacing || remainder == -0.5f * spacing)
        {
            phase = next;
            continue;
        }

        // The run ends before the range's last float would be passed, and before the wrap.
        const float rangeEnd = powerOfTwo (exponent + 1) - spacing;
        const float last = rangeEnd < twoPi ? rangeEnd : twoPi;
        const auto room = static_cast<std::int32_t> ((last - next) / spacing);
        const auto stride = static_cast<std::int32_t> (added / spacing);
        std::int32_t run = room / stride;

        if (run > steps)
            run = steps;

        phase = next + static_cast<float> (run) * added;
        steps -= run;
    }

    return phase;
}
