/*
 * Blends the sample with a gain-scaled tanh of itself, weighted by drive held at 1; non-positive
 * or NaN drive passes through.
 */
#include "DriveSaturation.h"

#include <cmath>

float driveSaturation (float x, float drive) noexcept
{
    if (! (drive > 0.0f))
        return x;

    const float d = drive < 1.0f ? drive : 1.0f;
    const float gain = 1.0f + 7.0f * d;
    const float saturated = std::tanh (gain * x) * std::pow (gain, -0.3f);
    return (1.0f - d) * x + d * saturated;
}
