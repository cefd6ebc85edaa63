/*
 * Works out the modulation matrix and the LFOs' routes for up to maxLanes voices, four or eight
 * lanes per step. clear sets the lane count and zeroes the per-voice sources, setVoice fills them
 * lane by lane, and readEnvelopesFrom may point the envelope sources at outside arrays. evaluate
 * then runs every group of lanes and writes the public result arrays at the same lane offsets.
 * clear must come before the voices are set, because it drops the envelope pointers and zeroes
 * every source.
 */
#include "MatrixLanes.h"

#include "ModulationMatrix.h"

namespace
{
using namespace Lanes;

// ModulationMatrix::modulated on lanes.
template <typename F>
VEXLOR_LANES_INLINE F modulated (F setting, F sum) noexcept
{
    // Adds before testing, unlike the scalar version, but a zero sum selects the setting itself,
    // so the result still matches it: setting 0.8 with sum 0.3 gives 1.1, held to 1, and setting
    // 0.2 with sum -0.5 gives -0.3, held to 0.
    const F moved = setting + sum;
    return sum == 0.0f ? setting : (moved > 1.0f ? splat<F> (1.0f) : (moved > 0.0f ? moved : F{}));
}
} // namespace

void MatrixLanes::clear (int numVoices) noexcept
{
    numLanes = numVoices;
    ampEnvFrom = nullptr;
    filtEnvFrom = nullptr;
    ampEnv_ = {};
    filtEnv_ = {};
    velocity_ = {};
    keytrack_ = {};
}

template <typename F>
VEXLOR_LANES_INLINE void MatrixLanes::evaluateGroup (int first, const std::array<ModSlot, 4>& slots,
                                                     const Shared& shared) noexcept
{
    using MM = ModulationMatrix;
    const auto at = static_cast<size_t> (first);
    // Indexed by source choice, as in the scalar evaluate, with index 0 as the off source. Each
    // load reads a whole group starting at `at`, so an outside envelope array needs maxLanes
    // values.
    const F values[8] = {F{},
                         splat<F> (shared.lfo1),
                         splat<F> (shared.lfo2),
                         load<F> (ampEnvFrom != nullptr ? ampEnvFrom + at : &ampEnv_[at]),
                         load<F> (filtEnvFrom != nullptr ? filtEnvFrom + at : &filtEnv_[at]),
                         load<F> (&velocity_[at]),
                         load<F> (&keytrack_[at]),
                         splat<F> (shared.modWheel)};
    F added[8] = {};

    for (const auto& slot : slots)
    {
        // The slots are the same for every lane, so this test takes the same branch for the whole
        // group.
        if (slot.src == MM::sourceOff || slot.dst < MM::destinationPitch || slot.dst > MM::destinationFiltEnvAmount)
            continue;

        const F value = slot.src > MM::sourceOff && slot.src <= MM::sourceModWheel ? values[slot.src] : F{};
        const F v = value * slot.amt;
        added[slot.dst] = added[slot.dst] + (slot.dst == MM::destinationPulseWidth ? v * 0.5f : v);
    }

    // The LFOs' own routes on top, as for a single voice.
    const LfoRouting& routing = shared.routing;
    store (&pitchMod[at], added[MM::destinationPitch] + routing.pitchMod);
    store (&pwMod[at], added[MM::destinationPulseWidth] + routing.pwMod);
    store (&cutoffMod[at], added[MM::destinationCutoff] + routing.cutoffMod);
    store (&oscMix[at], modulated (splat<F> (shared.oscMix), added[MM::destinationOscMix]));
    store (&drive[at], modulated (splat<F> (shared.drive), added[MM::destinationDrive]));
    store (&resonanceMod[at], added[MM::destinationResonance]);
    store (&envAmountMod[at], added[MM::destinationFiltEnvAmount]);
    store (&envAmountScale[at], splat<F> (routing.filtEnvScale));
}

void MatrixLanes::evaluateFourLanes (const std::array<ModSlot, 4>& slots, const Shared& shared) noexcept
{
    for (int first = 0; first < numLanes; first += count<Float4>)
        evaluateGroup<Float4> (first, slots, shared);
}

VEXLOR_EIGHT_LANES_CODE void MatrixLanes::evaluateEightLanes (const std::array<ModSlot, 4>& slots,
                                                              const Shared& shared) noexcept
{
    for (int first = 0; first < numLanes; first += count<Float8>)
        evaluateGroup<Float8> (first, slots, shared);
}

void MatrixLanes::evaluate (const std::array<ModSlot, 4>& slots, const Shared& shared) noexcept
{
    if (eightLanes)
        evaluateEightLanes (slots, shared);
    else
        evaluateFourLanes (slots, shared);
}
