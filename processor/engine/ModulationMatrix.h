#pragma once

#include "ModSlot.h"

#include <array>

// The four-slot modulation matrix, evaluated per active voice and sample: each slot routes one
// source, scaled by its amount, to one destination, and slots with the same destination add up.
struct ModulationMatrix
{
    // Choice indices of the slots' source parameters.
    enum Source
    {
        sourceOff = 0,
        sourceLfo1 = 1,
        sourceLfo2 = 2,
        sourceAmpEnv = 3,
        sourceFiltEnv = 4,
        sourceVelocity = 5,
        sourceKeytrack = 6,
        sourceModWheel = 7
    };

    // Choice indices of the slots' destination parameters.
    enum Destination
    {
        destinationOff = 0,
        destinationPitch = 1,
        destinationCutoff = 2,
        destinationPulseWidth = 3,
        destinationOscMix = 4,
        destinationResonance = 5,
        destinationDrive = 6,
        destinationFiltEnvAmount = 7
    };

    // The sources' values for one voice at one sample.
    struct Sources
    {
        float lfo1 = 0.0f;
        float lfo2 = 0.0f;
        float ampEnv = 0.0f;  // the amplitude envelope's level after this sample's step
        float filtEnv = 0.0f; // the filter envelope's level after this sample's step
        float velocity = 0.0f;
        float keytrack = 0.0f; // see keytrackValue
        float modWheel = 0.0f; // controller 1, 0..1
    };

    // The sums the oscillator and filter stages take.
    struct Sums
    {
        float pitchMod = 0.0f;  // octaves
        float cutoffMod = 0.0f; // unscaled: the filter turns one unit into 24 octaves
        float pwMod = 0.0f;     // added to both pulse widths

        // Added to settings that range over 0..1 (the render holds each sum within that range).
        float oscMixMod = 0.0f;
        float resonanceMod = 0.0f; // on the resonance the note captured
        float driveMod = 0.0f;
        float filtEnvAmountMod = 0.0f; // on the filter-envelope amount the note captured
    };

    // A setting of range 0..1 moved by its sum: untouched when nothing is added, else held in range.
    static float modulated (float setting, float sum) noexcept
    {
        if (sum == 0.0f)
            return setting;

        const float moved = setting + sum;
        return moved > 1.0f ? 1.0f : (moved > 0.0f ? moved : 0.0f);
    }

    // Linear in frequency: 0 at 220 Hz, 1 at 440 Hz, 3 at 880 Hz.
    static float keytrackValue (float freqHz) noexcept { return (freqHz - 220.0f) / 220.0f; }

    // Inline: it runs for every sounding voice in every sample.
    static Sums evaluate (const std::array<ModSlot, 4>& slots, const Sources& sources) noexcept;

    // Whether any slot routes a source to a destination: if none does, every sum is 0.
    static bool inUse (const std::array<ModSlot, 4>& slots) noexcept;

    // Whether a slot in use takes the given source.
    static bool takes (const std::array<ModSlot, 4>& slots, Source source) noexcept;
};

inline ModulationMatrix::Sums ModulationMatrix::evaluate (const std::array<ModSlot, 4>& slots,
                                                          const Sources& sources) noexcept
{
    // Sources and sums indexed by their choice index, so that a slot costs no branch on either.
    const float values[8] = {0.0f,
                             sources.lfo1,
                             sources.lfo2,
                             sources.ampEnv,
                             sources.filtEnv,
                             sources.velocity,
                             sources.keytrack,
                             sources.modWheel};
    float added[8] = {};

    for (const auto& slot : slots)
    {
        if (slot.src == sourceOff || slot.dst < destinationPitch || slot.dst > destinationFiltEnvAmount)
            continue;

        const float value = slot.src > sourceOff && slot.src <= sourceModWheel ? values[slot.src] : 0.0f;
        const float v = value * slot.amt;
        added[slot.dst] = added[slot.dst] + (slot.dst == destinationPulseWidth ? v * 0.5f : v);
    }

    Sums sums;
    sums.pitchMod = added[destinationPitch];
    sums.cutoffMod = added[destinationCutoff];
    sums.pwMod = added[destinationPulseWidth];
    sums.oscMixMod = added[destinationOscMix];
    sums.resonanceMod = added[destinationResonance];
    sums.driveMod = added[destinationDrive];
    sums.filtEnvAmountMod = added[destinationFiltEnvAmount];
    return sums;
}
