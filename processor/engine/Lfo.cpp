/*
 * Keeps phaseInc at rateHz x 2pi / sampleRate, recomputed whenever either changes; while the onset
 * delay runs, step returns 0 without moving the phase, otherwise sin (phase) x depth.
 */
#include "Lfo.h"

#include <cmath>

namespace
{
constexpr float twoPi = 6.2831855f;
}

void Lfo::prepare (float newSampleRate)
{
    sampleRate = newSampleRate;
    phaseInc = rateHz * twoPi / sampleRate;
}

void Lfo::setRate (float newRateHz)
{
    rateHz = newRateHz;
    phaseInc = rateHz * twoPi / sampleRate;
}

void Lfo::restart()
{
    delayRemaining = delay;
    phase = 0.0f;
}

float Lfo::step()
{
    if (stillDelayed())
        return 0.0f;

    const float v = std::sin (phase);
    movePhase();
    return v * depth;
}
