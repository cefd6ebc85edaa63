#pragma once

#include <cstdint>

// What the two LFOs do to every sounding voice through their Amount and Target, on top of the
// modulation matrix. The LFOs are global, so the routing is worked out once per sample and then
// applied to each voice alike.
struct LfoRouting
{
    // Choice indices of the lfo1Target and lfo2Target parameters.
    enum Target
    {
        targetOff = 0,
        targetPitch = 1,
        targetCutoff = 2,
        targetPulseWidth = 3,
        targetFiltEnv = 4,
        targetAmp = 5
    };

    float pitchMod = 0.0f;     // octaves: amount 1 swings the pitch an octave either way
    float cutoffMod = 0.0f;    // in the matrix's cutoff unit: amount 1 swings the cutoff 4 octaves
    float pwMod = 0.0f;        // amount 1 swings the pulse widths by 0.5 either way
    float filtEnvScale = 1.0f; // factor on the voice's filter-envelope amount: 0..2 at amount 1
    float ampScale = 1.0f;     // factor on the voice's level: 0..1 at amount 1

    // Adds one LFO's route: its target, its amount (0..1) and its output at this sample (-1..1).
    void add (std::int32_t target, float amount, float lfoValue) noexcept;
};
