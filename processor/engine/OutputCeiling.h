#pragma once

#include <cmath>

// The mix of all voices, before the chorus, bent below a ceiling. A resonant filter at its peak
// (+20 dB) on eight voices of a full oscillator mix sums to well above +40 dBFS, enough to harm ears
// and speakers before a host's meters react; no sensible patch comes near the knee, so below it the
// mix passes unchanged, and above it bends smoothly up to the ceiling.
namespace OutputCeiling
{
constexpr float knee = 8.0f;     // +18 dBFS
constexpr float ceiling = 16.0f; // +24 dBFS: room below +30 dBFS for what follows (chorus, panning)

inline float apply (float s) noexcept
{
    const float magnitude = std::fabs (s);

    if (! (magnitude > knee))
        return s;

    const float room = ceiling - knee;
    const float bent = knee + room * std::tanh ((magnitude - knee) / room);
    return s < 0.0f ? -bent : bent;
}
} // namespace OutputCeiling
