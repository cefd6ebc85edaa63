#include "RememberedCutoff.h"

#include "FilterCutoff.h"

#include <cmath>

float RememberedCutoff::cutoff (float cutoff, float freqHz, float keyTrack, float envLevel, float envAmount,
                                float cutoffMod, float sampleRate) noexcept
{
    const float octaves = keyOctaves (freqHz, [] (float f) { return std::log2 (f / 440.0f); });
    const float e = octaves * keyTrack + envLevel * envAmount * 4.0f + cutoffMod * 24.0f;
    return heldCutoff (cutoff * power (e, [] (float x) { return std::pow (2.0f, x); }), sampleRate);
}

float RememberedCutoff::coefficient (RememberedCall& memo, float fc, float sampleRate) noexcept
{
    return memo (filterCoefficientAngle (fc, sampleRate), [] (float angle) { return std::tan (angle); });
}
