/*
 * Works out a filter coefficient as the tangent of its angle, reusing the tangent while the angle
 * stays bit-identical.
 */
#include "RememberedCutoff.h"

#include "FilterCutoff.h"

#include <cmath>

float RememberedCutoff::coefficient (RememberedCall& memo, float fc, float sampleRate) noexcept
{
    // The angle is recomputed on every call; only the tangent is skipped when it repeats.
    return memo (filterCoefficientAngle (fc, sampleRate), [] (float angle) { return std::tan (angle); });
}
