#include "Ladder12State.h"

#include "FilterCutoff.h"

#include <cmath>

float Ladder12State::process (float x, float gIn, float r)
{
    k = 2.0f * r;

    // Beyond the limit the explicit stages ring at the Nyquist frequency instead of filtering.
    const float limit =
        gIn > 0.75f ? coefficientLimit (k, [] (float gain) { return ladderCoefficientLimit (gain, 2); })
                    : gIn;
    g = gIn > limit ? limit : gIn;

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
