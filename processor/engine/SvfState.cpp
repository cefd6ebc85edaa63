#include "SvfState.h"

#include <cmath>

namespace
{
// The explicit state-variable step is stable only while g x g + 2 x g x k < 4. Held a little inside
// that edge, where the cutoff would carry it past (above about 0.21 x sampleRate without resonance,
// 0.34 x sampleRate at the most), the stage stays within 37 times its input.
constexpr float maxStability = 3.6f;
} // namespace

float SvfState::process (float x, float gIn, float r)
{
    k = 2.0f - 2.0f * r;
    g = gIn;

    if (! (g * g + 2.0f * g * k <= maxStability))
        g = std::sqrt (k * k + maxStability) - k;

    hp = (x - lp) - k * bp;
    bp = g * hp + bp;
    lp = g * bp + lp;

    if (! std::isfinite (lp) || ! std::isfinite (bp))
    {
        lp = bp = hp = 0.0f;
        return 0.0f;
    }

    return lp;
}
