#include "ModulationMatrix.h"

namespace
{
float sourceValue (std::int32_t src, const ModulationMatrix::Sources& sources) noexcept
{
    switch (src)
    {
        case ModulationMatrix::sourceLfo1:
            return sources.lfo1;
        case ModulationMatrix::sourceLfo2:
            return sources.lfo2;
        case ModulationMatrix::sourceAmpEnv:
            return sources.ampEnv;
        case ModulationMatrix::sourceFiltEnv:
            return sources.filtEnv;
        case ModulationMatrix::sourceVelocity:
            return sources.velocity;
        case ModulationMatrix::sourceKeytrack:
            return sources.keytrack;
        case ModulationMatrix::sourceModWheel:
            return sources.modWheel;
        default:
            return 0.0f;
    }
}
} // namespace

ModulationMatrix::Sums ModulationMatrix::evaluate (const std::array<ModSlot, 4>& slots,
                                                   const Sources& sources) noexcept
{
    Sums sums;

    for (const auto& slot : slots)
    {
        if (slot.src == sourceOff || slot.dst == destinationOff)
            continue;

        const float v = sourceValue (slot.src, sources) * slot.amt;

        switch (slot.dst)
        {
            case destinationPitch:
                sums.pitchMod = sums.pitchMod + v;
                break;
            case destinationCutoff:
                sums.cutoffMod = sums.cutoffMod + v;
                break;
            case destinationPulseWidth:
                sums.pwMod = sums.pwMod + v * 0.5f;
                break;
            case destinationOscMix:
                sums.oscMixMod = sums.oscMixMod + v;
                break;
            case destinationResonance:
                sums.resonanceMod = sums.resonanceMod + v;
                break;
            case destinationDrive:
                sums.driveMod = sums.driveMod + v;
                break;
            case destinationFiltEnvAmount:
                sums.filtEnvAmountMod = sums.filtEnvAmountMod + v;
                break;
            default:
                break;
        }
    }

    return sums;
}

bool ModulationMatrix::inUse (const std::array<ModSlot, 4>& slots) noexcept
{
    for (const auto& slot : slots)
        if (slot.src != sourceOff && slot.dst != destinationOff)
            return true;

    return false;
}

bool ModulationMatrix::takes (const std::array<ModSlot, 4>& slots, Source source) noexcept
{
    for (const auto& slot : slots)
        if (slot.src == source && slot.dst != destinationOff)
            return true;

    return false;
}
