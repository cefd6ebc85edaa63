#include "Envelope.h"

namespace
{
// Rates above 1 would make Decay and Release overshoot their targets and then grow without bound;
// held at 1 the level lands on its target in a single step.
float rateFromMs (float ms, float sampleRate)
{
    if (ms > 0.001f)
        return 1.0f / ((ms * 0.001f) * sampleRate);

    return 1000.0f;
}

float atMostOne (float coefficient)
{
    return coefficient > 1.0f ? 1.0f : coefficient;
}
} // namespace

void Envelope::configure (float attackMs, float holdMs, float decayMs, float sustainLevel, float releaseMs,
                          float sampleRate, std::int32_t envelopeType)
{
    attackInc = rateFromMs (attackMs, sampleRate);
    holdDec = rateFromMs (holdMs, sampleRate);
    decayCoef = atMostOne (rateFromMs (decayMs, sampleRate));
    releaseCoef = atMostOne (rateFromMs (releaseMs, sampleRate));

    if (sustainLevel > 1.0f)
        sustain = 1.0f;
    else if (sustainLevel < 0.0f)
        sustain = 0.0f;
    else
        sustain = sustainLevel;

    hasHold = holdMs > 0.001f;
    type = envelopeType;

    // Counting whole samples keeps long holds exact, where summing holdDec in floats would drift.
    holdSamples = 0;

    if (hasHold)
    {
        const float samples = 1.0f / holdDec + 0.5f;
        holdSamples =
            samples < 1.0f ? 1 : (samples > 2.0e9f ? 2000000000 : static_cast<std::int32_t> (samples));
    }
}

void Envelope::start()
{
    level = 0.0f;
    stage = Attack;
}

void Envelope::release()
{
    if (stage != Idle && stage != Release)
        stage = Release;
}
