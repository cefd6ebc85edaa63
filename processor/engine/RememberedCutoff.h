#pragma once

#include "FilterCutoff.h"
#include "RememberedCall.h"

#include <cmath>

// The filters' cutoff sample after sample with its costly steps remembered: the same floats as
// filterCutoff and filterCoefficient, but the logarithm, the power and the tangent are only
// worked out again when their arguments change (a note's key tracking once per note, and nothing
// at all while the cutoff holds still).
class RememberedCutoff
{
public:
    float cutoff (float cutoff, float freqHz, float keyTrack, float envLevel, float envAmount,
                  float cutoffMod, float sampleRate) noexcept;
    float coefficient (float fc, float sampleRate) noexcept { return coefficient (tangent, fc, sampleRate); }

    // filterCoefficient (fc, sampleRate), its tangent remembered by `memo`.
    static float coefficient (RememberedCall& memo, float fc, float sampleRate) noexcept;

    RememberedCall tangent; // the coefficient's, by angle
private:
    RememberedCall keyOctaves; // log2 of the note's frequency over 440 Hz
    RememberedCall power;      // 2 to the cutoff's exponent
};

// Inline: every sounding voice asks for its cutoff every sample.
inline float RememberedCutoff::cutoff (float cutoff, float freqHz, float keyTrack, float envLevel,
                                       float envAmount, float cutoffMod, float sampleRate) noexcept
{
    const float octaves = keyOctaves (freqHz, [] (float f) { return std::log2 (f / 440.0f); });
    const float e = octaves * keyTrack + envLevel * envAmount * 4.0f + cutoffMod * 24.0f;
    return heldCutoff (cutoff * power (e, [] (float x) { return std::pow (2.0f, x); }), sampleRate);
}
