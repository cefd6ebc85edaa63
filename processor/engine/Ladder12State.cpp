#include "Ladder12State.h"

#include <cmath>

namespace
{
// As in Ladder24State: the explicit stages need g < 2, and held at 1.5 each stays within 3 times its
// input, the two together within 9.
constexpr float maxG = 1.5f;
} // namespace

float Ladder12State::process (float x, float gIn, float r)
{
    g = gIn > maxG ? maxG : gIn;
    k = 2.0f * r;

    const float u = std::tanh (std::tanh (x) - k * s2);
    s1 = (u - s1) * g + s1;
    s2 = (s1 - s2) * g + s2;

    if (! std::isfinite (s2))
    {
        s1 = s2 = 0.0f;
        return 0.0f;
    }

    return s2;
}
