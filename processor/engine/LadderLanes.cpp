#include "LadderLanes.h"

#include "FilterCutoff.h"
#include "ModulationMatrix.h"
#include "VectorMath.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr float twoPi = 6.2831855f;

// Stands for "no angle yet" in a lane: no cutoff ever gives this angle, so the first sample works
// the tangent out.
constexpr std::uint32_t noAngleBits = 0x7fc0deadu;

float noAngle()
{
    float angle;
    std::memcpy (&angle, &noAngleBits, sizeof angle);
    return angle;
}

bool isNoAngle (float angle)
{
    std::uint32_t bits;
    std::memcpy (&bits, &angle, sizeof bits);
    return bits == noAngleBits;
}
} // namespace

void LadderLanes::gather (std::array<Voice, maxLanes>& voices,
                          std::array<std::int32_t, maxLanes>& laneOfSlot) noexcept
{
    lanes = Arrays{};
    numLanes = 0;

    for (std::int32_t slot = 0; slot < maxLanes; ++slot)
    {
        const Voice& voice = voices[static_cast<size_t> (slot)];
        const bool fourStageLadder = voice.filterType < 1 || voice.filterType > 4;

        if (! voice.active || ! fourStageLadder)
        {
            laneOfSlot[static_cast<size_t> (slot)] = -1;
            continue;
        }

        const auto lane = static_cast<size_t> (numLanes++);
        laneOfSlot[static_cast<size_t> (slot)] = static_cast<std::int32_t> (lane);
        slotOfLane[lane] = slot;
        lanes.s1[lane] = voice.ladder24.s1;
        lanes.s2[lane] = voice.ladder24.s2;
        lanes.s3[lane] = voice.ladder24.s3;
        lanes.s4[lane] = voice.ladder24.s4;
        lanes.g[lane] = voice.ladder24.g;
        lanes.k[lane] = voice.ladder24.k;

        const RememberedCall& tangent = voice.filterCutoffMemo.tangent;
        lanes.angle[lane] = tangent.isFilled() ? tangent.argument() : noAngle();
        lanes.tangent[lane] = tangent.result();
    }

    // Lanes beyond the voices compute on harmless values and are never kept.
    for (auto lane = static_cast<size_t> (numLanes); lane < maxLanes; ++lane)
    {
        lanes.cutoff[lane] = 1000.0f;
        lanes.angle[lane] = noAngle();
    }
}

void LadderLanes::scatter (std::array<Voice, maxLanes>& voices) const noexcept
{
    for (size_t lane = 0; lane < static_cast<size_t> (numLanes); ++lane)
    {
        Voice& voice = voices[static_cast<size_t> (slotOfLane[lane])];
        voice.ladder24.s1 = lanes.s1[lane];
        voice.ladder24.s2 = lanes.s2[lane];
        voice.ladder24.s3 = lanes.s3[lane];
        voice.ladder24.s4 = lanes.s4[lane];
        voice.ladder24.g = lanes.g[lane];
        voice.ladder24.k = lanes.k[lane];

        if (! isNoAngle (lanes.angle[lane]))
            voice.filterCutoffMemo.tangent.remember (lanes.angle[lane], lanes.tangent[lane]);
    }
}

void LadderLanes::setInputs (int laneIndex, Voice& voice, float x, float filterEnvLevel, float cutoffMod,
                             float sampleRate, const FilterModulation& modulation, float level) noexcept
{
    const auto lane = static_cast<size_t> (laneIndex);
    const float envAmount = ModulationMatrix::modulated (voice.filterEnvAmount, modulation.envAmountMod) *
                            modulation.envAmountScale;
    const float res = ModulationMatrix::modulated (voice.resonance, modulation.resonanceMod);

    // driveSaturation up to its tanh, which the lanes take; a drive of 0 (or not a number) leaves x.
    const float drive = modulation.drive;
    lanes.drive[lane] = 0.0f;

    if (drive > 0.0f)
    {
        const float d = drive < 1.0f ? drive : 1.0f;
        const float gain = 1.0f + 7.0f * d;
        lanes.drive[lane] = d;
        lanes.driveGain[lane] = gain;
        lanes.drivePower[lane] = drivePowerOfSlot[static_cast<size_t> (slotOfLane[lane])](
            gain, [] (float g) { return std::pow (g, -0.3f); });
    }

    lanes.x[lane] = x;
    lanes.cutoff[lane] = voice.filterCutoffMemo.cutoff (voice.cutoff, voice.freqHz, voice.keyTrack,
                                                        filterEnvLevel, envAmount, cutoffMod, sampleRate);

    // Ladder24State::process up to its coefficient.
    const float k = 4.0f * filterResonance (res);
    lanes.k[lane] = k;
    lanes.limit[lane] =
        voice.ladder24.coefficientLimit (k, [] (float gain) { return ladderCoefficientLimit (gain, 4); });
    lanes.level[lane] = level;
    lanes.velocity[lane] = voice.velocity;
    lanes.live[lane] = -1;
}

template <typename F>
__attribute__ ((always_inline)) inline void LadderLanes::processGroup (int first, float sampleRate,
                                                                       float gain) noexcept
{
    using namespace Lanes;
    using I = IntOf<F>;
    const auto at = static_cast<size_t> (first);

    I live;
    std::memcpy (&live, &lanes.live[at], sizeof live);

    if (! any (live))
        return;

    // Voice::filterSample: the drive, then the coefficient, worked out only when the cutoff moved.
    F x = load<F> (&lanes.x[at]);
    const F d = load<F> (&lanes.drive[at]);
    const I driven = d > 0.0f;

    if (any (driven))
    {
        const F saturated =
            VectorMath::tanh (load<F> (&lanes.driveGain[at]) * x) * load<F> (&lanes.drivePower[at]);
        x = driven ? (1.0f - d) * x + d * saturated : x;
    }

    const F angle = ((load<F> (&lanes.cutoff[at]) * twoPi) / sampleRate) * 0.5f;
    F gIn = load<F> (&lanes.tangent[at]);

    if (any (bits (angle) != bits (load<F> (&lanes.angle[at]))))
    {
        gIn = VectorMath::tan (angle);
        store (&lanes.angle[at], angle);
        store (&lanes.tangent[at], gIn);
    }

    // Ladder24State::process.
    const F k = load<F> (&lanes.k[at]);
    const F limitOfK = load<F> (&lanes.limit[at]);
    const F limit = gIn > 0.75f ? limitOfK : gIn;
    const F g = gIn > limit ? limit : gIn;

    const F s1 = load<F> (&lanes.s1[at]);
    const F s2 = load<F> (&lanes.s2[at]);
    const F s3 = load<F> (&lanes.s3[at]);
    const F s4 = load<F> (&lanes.s4[at]);
    const F u = VectorMath::tanh (VectorMath::tanh (x) - k * s4);
    F n1 = (u - s1) * g + s1;
    F n2 = (n1 - s2) * g + s2;
    F n3 = (n2 - s3) * g + s3;
    F n4 = (n3 - s4) * g + s4;

    const I finite = Lanes::finite (n4);
    const F zero{};
    n1 = finite ? n1 : zero;
    n2 = finite ? n2 : zero;
    n3 = finite ? n3 : zero;
    n4 = finite ? n4 : zero;

    // Lanes without a sounding voice keep their state.
    store (&lanes.s1[at], live ? n1 : s1);
    store (&lanes.s2[at], live ? n2 : s2);
    store (&lanes.s3[at], live ? n3 : s3);
    store (&lanes.s4[at], live ? n4 : s4);
    store (&lanes.g[at], live ? g : load<F> (&lanes.g[at]));

    const F y = n4;
    store (&lanes.output[at], ((y * load<F> (&lanes.level[at])) * load<F> (&lanes.velocity[at])) * gain);

    const I none{};
    std::memcpy (&lanes.live[at], &none, sizeof none);
}

void LadderLanes::processFourLanes (float sampleRate, float gain) noexcept
{
    for (int first = 0; first < numLanes; first += 4)
        processGroup<Float4> (first, sampleRate, gain);
}

__attribute__ ((target ("avx2"))) void LadderLanes::processEightLanes (float sampleRate, float gain) noexcept
{
    for (int first = 0; first < numLanes; first += 8)
        processGroup<Float8> (first, sampleRate, gain);
}

void LadderLanes::process (float sampleRate, float gain) noexcept
{
    if (eightLanes)
        processEightLanes (sampleRate, gain);
    else
        processFourLanes (sampleRate, gain);
}
