/*
 * Turns the cutoff and its modulations into a held frequency, derives the filters' tan
 * coefficient, limits resonance, and bounds ladder coefficients so feedback cannot ring at
 * Nyquist.
 */
#include "FilterCutoff.h"

#include <cmath>

namespace
{
constexpr float twoPi = 6.2831855f;
}

float filterCutoff (float cutoff, float freqHz, float keyTrack, float envLevel, float envAmount,
                    float cutoffMod, float sampleRate)
{
    // Octaves add: a note at 880 Hz with keyTrack 0.5 gives 0.5, and envelope level 1 times amount
    // 0.55 adds 2.2.
    const float e = std::log2 (freqHz / 440.0f) * keyTrack + envLevel * envAmount * 4.0f + cutoffMod * 24.0f;
    return heldCutoff (cutoff * std::pow (2.0f, e), sampleRate);
}

float filterCoefficient (float fc, float sampleRate)
{
    return std::tan (filterCoefficientAngle (fc, sampleRate));
}

float filterCoefficientAngle (float fc, float sampleRate)
{
    return ((fc * twoPi) / sampleRate) * 0.5f;
}

float filterResonance (float resonance)
{
    if (resonance > 0.95f)
        return 0.95f;

    if (resonance < 0.0f)
        return 0.0f;

    return resonance;
}

float ladderCoefficientLimit (float k, int stages)
{
    const float loopGain = 1.2f * k;

    if (loopGain <= 1.0f)
        return 1.0f;

    // q is the per-stage Nyquist lift g / (2 - g) that the loop allows; invert it for g.
    const float q = std::pow (loopGain, -1.0f / static_cast<float> (stages));
    // For k = 1.9 and four stages: loopGain 2.28, q = 2.28^-0.25 ≈ 0.814, so g ≈ 0.897.
    return (2.0f * q) / (1.0f + q);
}
