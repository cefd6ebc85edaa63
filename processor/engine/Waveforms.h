#pragma once

#include <cmath>

// Band-limited waveforms of the oscillator stage. Phases and increments come in radians; each
// waveform works on the normalised phase t (a fraction of a cycle) and smooths its steps and
// corners over one correction width dt (the increment as a fraction of a cycle) on either side.
namespace Waveforms
{
// The 32-bit float nearest 2 pi, and the one nearest 1 / (2 pi): a phase becomes a fraction of a
// cycle by this multiplication, never by a division.
constexpr float twoPi = 6.2831855f;
constexpr float cyclesPerRadian = 0.15915494f;

// Choice indices of the waveform parameters.
enum Index
{
    saw = 0,
    square = 1,
    triangle = 2,
    sine = 3,
    pwm = 4,
    supersaw = 5,
    noise = 6
};

// Fraction of a cycle of a phase in radians, folded into [0, 1). A unison copy's phase offset can
// carry it up to 0.06 rad past 2 pi, and a stored phase can stay beyond 2 pi when its increment
// reaches a whole cycle: the corrections below only make sense within one cycle.
inline float normalisedPhase (float phase) noexcept
{
    float t = phase * cyclesPerRadian;

    if (t >= 1.0f || t < 0.0f)
    {
        t = t - std::floor (t);

        if (t >= 1.0f) // a tiny negative t rounds up to exactly 1
            t = 0.0f;
    }

    return t;
}

// Remainder by 1 with the sign of the dividend, as the standard float remainder gives it.
inline float remainderOfOne (float a) noexcept
{
    // Within 0..2, the common case, the remainder is exact without the library call.
    if (a >= 0.0f && a < 1.0f)
        return a;

    if (a >= 1.0f && a < 2.0f)
        return a - 1.0f;

    return std::fmod (a, 1.0f);
}

// A pulse width held within the cycle, 0..1.
inline float heldWidth (float width) noexcept
{
    return width < 0.0f ? 0.0f : (width > 1.0f ? 1.0f : width);
}

// Correction for a unit step at t = 0 (polyBLEP), reaching dt to either side. A width of 0 or less
// gives none, so the divisions only happen with dt > 0.
inline float polyBlep (float t, float dt) noexcept
{
    if (t < dt)
    {
        const float x = t / dt;
        return (x + x - x * x) - 1.0f;
    }

    if (t > 1.0f - dt)
    {
        const float x = (t - 1.0f) / dt;
        return ((x * x + x) + x) + 1.0f;
    }

    return 0.0f;
}

// Correction for a unit change of slope (per sample) at t = 0: the integral of the step
// correction (polyBLAMP), (1 - |tau|)^3 / 6 with tau the distance to the corner in samples.
inline float polyBlamp (float t, float dt) noexcept
{
    if (t < dt)
    {
        const float y = 1.0f - t / dt;
        return (y * y * y) * (1.0f / 6.0f);
    }

    if (t > 1.0f - dt)
    {
        const float y = 1.0f + (t - 1.0f) / dt;
        return (y * y * y) * (1.0f / 6.0f);
    }

    return 0.0f;
}

// Sawtooth rising from -1 to +1 over the cycle.
inline float polyBlepSaw (float phase, float inc) noexcept
{
    const float t = normalisedPhase (phase);
    const float dt = inc * cyclesPerRadian;
    return ((t + t) - 1.0f) - polyBlep (t, dt);
}

// Pulse: +1 from the start of the cycle up to width, -1 for the rest. Widths outside 0..1 would
// place the falling step outside the cycle, so they are held at the ends.
inline float polyBlepPulse (float phase, float inc, float width) noexcept
{
    width = heldWidth (width);

    const float t = normalisedPhase (phase);
    const float dt = inc * cyclesPerRadian;
    const float naive = t < width ? 1.0f : -1.0f;
    const float a = polyBlep (t, dt);
    const float b = polyBlep (remainderOfOne (t + (1.0f - width)), dt);
    return (a + naive) - b;
}

// Average of count sawtooths sharing one phase, spaced by spread radians, their correction widths
// spread by detune around the centre copy.
inline float polyBlepSawBank (float phase, float inc, float detune, float spread, int count) noexcept
{
    const float c = static_cast<float> (count - 1) * 0.5f;
    float sum = 0.0f;

    for (int k = 0; k < count; ++k)
    {
        const auto kf = static_cast<float> (k);
        const float t = normalisedPhase (kf * spread + phase);
        const float dt = (((kf - c) * detune + 1.0f) * inc) * cyclesPerRadian;
        sum = sum + (((t + t) - 1.0f) - polyBlep (t, dt));
    }

    return sum / static_cast<float> (count);
}

// Triangle: +1 at the start of the cycle, -1 at its middle. Its corners are slope changes of
// -8 and +8 per cycle, i.e. -8 dt and +8 dt per sample, and take the integrated correction, so the
// wave stays within -1..+1 instead of spiking at each corner.
inline float polyBlampTriangle (float phase, float inc) noexcept
{
    const float t = normalisedPhase (phase);
    const float dt = inc * cyclesPerRadian;
    const float naive = (std::fabs (t - 0.5f) * 4.0f) - 1.0f;
    const float top = polyBlamp (t, dt);
    const float bottom = polyBlamp (remainderOfOne (t + 0.5f), dt);
    const float y = naive + (bottom - top) * (8.0f * dt);

    // Only widths near half a cycle, where the corrections of both corners overlap, could step
    // outside; the range is a promise of the waveform.
    return y > 1.0f ? 1.0f : (y < -1.0f ? -1.0f : y);
}
} // namespace Waveforms
