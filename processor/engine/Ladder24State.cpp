#include "Ladder24State.h"

#include <cmath>

namespace
{
// An explicit one-pole step with coefficient g is stable only for g < 2, and above 1 it lifts the
// Nyquist frequency by g / (2 - g) per stage, without limit as g nears 2. Held at 1.5 (cutoffs above
// about 0.31 x sampleRate), a stage stays within 3 times its input, the four together within 81.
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
