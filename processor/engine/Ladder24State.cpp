#include "Ladder24State.h"

#include "FilterCutoff.h"

#include <cmath>

float Ladder24State::process (float x, float gIn, float r)
{
    k = 4.0f * r;

    // Beyond the limit the explicit stages ring at the Nyquist frequency instead of filtering.
    const float limit =
        gIn > 0.75f ? coefficientLimit (k, [] (float gain) { return ladderCoefficientLimit (gain, 4); })
                    : gIn;
    g = gIn > limit ? limit : gIn;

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
