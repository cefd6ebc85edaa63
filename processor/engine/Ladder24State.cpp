#include "Ladder24State.h"

#include <cmath>

namespace
{
// An explicit one-pole step with coefficient g is stable only for g < 2; near 2 it rings at the
// Nyquist frequency with a gain of g / (2 - g) per stage. Above this limit (cutoffs beyond about
// 0.34 x sampleRate) the coefficient is held here, which keeps the four stages' gain bounded.
constexpr float maxG = 1.5f;
} // namespace

float Ladder24State::process (float x, float gIn, float r)
{
    g = gIn > maxG ? maxG : gIn;
    k = 4.0f * r;

    const float u = std::tanh (std::tanh (x) - k * s4);
    s1 = (u - s1) * g + s1;
    s2 = (s1 - s2) * g + s2;
    s3 = (s2 - s3) * g + s3;
    s4 = (s3 - s4) * g + s4;

    if (! std::isfinite (s4))
    {
        s1 = s2 = s3 = s4 = 0.0f;
        return 0.0f;
    }

    return s4;
}
