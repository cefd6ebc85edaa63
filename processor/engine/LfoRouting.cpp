#include "LfoRouting.h"

void LfoRouting::add (std::int32_t target, float amount, float lfoValue) noexcept
{
    if (amount == 0.0f)
        return;

    const float v = amount * lfoValue;

    switch (target)
    {
        case targetPitch:
            pitchMod = pitchMod + v;
            break;
        case targetCutoff:
            // The filter turns one unit of the cutoff sum into 24 octaves.
            cutoffMod = cutoffMod + v * (4.0f / 24.0f);
            break;
        case targetPulseWidth:
            pwMod = pwMod + v * 0.5f;
            break;
        case targetFiltEnv:
            filtEnvScale = filtEnvScale * (1.0f + v);
            break;
        case targetAmp:
            // Full level at the LFO's top, silence at its bottom when the amount is 1.
            ampScale = ampScale * (1.0f - amount * (1.0f - lfoValue) * 0.5f);
            break;
        default:
            break;
    }
}
