/*
 * Runs one ladder model's filter for many voices at once, four or eight lanes per register. gather
 * copies each active voice of the model into a lane with its captured settings and state, and
 * forgets the remembered arguments; scatter writes the states back. Within a stretch, prepare
 * (step) for step 0, 1, ... runs the feedback of step - 1 and then prepares step, and
 * finishStretch (numSteps) runs the last feedback. steps holds each prepared sample until its
 * feedback, which writes outputs[step].
 */
#include "LadderLanes.h"

#include "FilterCutoff.h"
#include "VectorMath.h"

#include <cmath>
#include <cstring>

namespace
{
using namespace Lanes;

constexpr float twoPi = 6.2831855f;

// No float argument ever has these bits, so a lane that starts with them calls the function first.
constexpr std::int32_t noArgumentBits = 0x7fc0dead;

// ModulationMatrix::modulated on lanes.
template <typename F>
VEXLOR_LANES_INLINE F modulated (F setting, F sum) noexcept
{
    // Example: setting 0.7 and sum 0.5 give 1.2, held at 1; setting 0.5 and sum -0.9 give 0. A sum
    // of exactly 0 returns the setting untouched, even one outside 0..1.
    const F moved = setting + sum;
    return sum == 0.0f ? setting : (moved > 1.0f ? splat<F> (1.0f) : (moved > 0.0f ? moved : F{}));
}

// function (argument) for the lanes whose argument differs from the last one, remembered in the
// arrays at lastArgument and lastResult; the other lanes keep their last result.
template <typename F, typename Function>
VEXLOR_LANES_INLINE F remembered (F argument, float* lastArgument, float* lastResult,
                                  Function&& function) noexcept
{
    // Compared by bits, not by value: -0 against 0 counts as a change. The lane loop runs only
    // when some lane changed, and the result is then loaded whole, unchanged lanes included.
    const auto changed = bits (argument) != bits (load<F> (lastArgument));

    if (any (changed))
    {
        for (int lane = 0; lane < count<F>; ++lane)
        {
            if (changed[lane] != 0)
            {
                lastArgument[lane] = argument[lane];
                lastResult[lane] = function (argument[lane]);
            }
        }
    }

    return load<F> (lastResult);
}

// Writes noArgumentBits into every remembered argument, so the next check finds every lane changed
// and computes afresh.
void forget (std::array<float, LadderLanes::maxLanes>& lastArguments) noexcept
{
    for (auto& argument : lastArguments)
        std::memcpy (&argument, &noArgumentBits, sizeof argument);
}
} // namespace

void LadderLanes::gather (std::array<Voice, maxLanes>& voices, std::array<std::int32_t, maxLanes>& laneOfSlot,
                          const std::array<std::int32_t, maxLanes>& oscillatorLaneOfSlot) noexcept
{
    oscillatorsInPlace = true;
    // Arrays{} zeroes every per-lane value, live included, so lanes not filled below stay stopped.
    lanes = Arrays{};
    laneModulation = {};
    numLanes = 0;
    forget (lanes.exponent);
    forget (lanes.limitK);
    forget (lanes.driveGain);

    for (std::int32_t slot = 0; slot < maxLanes; ++slot)
    {
        const Voice& voice = voices[static_cast<size_t> (slot)];
        // filterType 1 is the two-stage model, below 1 or above 4 the four-stage one; 2 to 4
        // belong to neither and leave the slot at -1.
        const bool fourStages = voice.filterType < 1 || voice.filterType > 4;
        const bool thisModel = stageCount == 4 ? fourStages : voice.filterType == 1;

        if (! voice.active || ! thisModel)
        {
            laneOfSlot[static_cast<size_t> (slot)] = -1;
            continue;
        }

        // Lanes are packed: the model's active voices take lanes 0, 1, ... in slot order, and
        // slotOfLane maps each back for scatter.
        const auto lane = static_cast<size_t> (numLanes++);
        laneOfSlot[static_cast<size_t> (slot)] = static_cast<std::int32_t> (lane);
        slotOfLane[lane] = slot;
        lanes.cutoff[lane] = voice.cutoff;
        lanes.resonance[lane] = voice.resonance;
        lanes.envAmount[lane] = voice.filterEnvAmount;
        // Octaves from 440 Hz: 880 Hz gives 1, 220 Hz gives -1. Taken once here, so the per-sample
        // exponent needs only a multiply.
        lanes.keyOctaves[lane] = std::log2 (voice.freqHz / 440.0f);
        lanes.keyTrack[lane] = voice.keyTrack;
        lanes.velocity[lane] = voice.velocity;

        if (stageCount == 4)
        {
            lanes.s1[lane] = voice.ladder24.s1;
            lanes.s2[lane] = voice.ladder24.s2;
            lanes.s3[lane] = voice.ladder24.s3;
            lanes.s4[lane] = voice.ladder24.s4;
            lanes.g[lane] = voice.ladder24.g;
            lanes.k[lane] = voice.ladder24.k;
        }
        else
        {
            lanes.s1[lane] = voice.ladder12.s1;
            lanes.s2[lane] = voice.ladder12.s2;
            lanes.g[lane] = voice.ladder12.g;
            lanes.k[lane] = voice.ladder12.k;
        }

        // All bits set, a mask's true value, so `live ? a : b` picks the new value on this lane.
        lanes.live[lane] = -1;
        lanes.envAmountScale[lane] = 1.0f;
        oscillatorLaneOfLane[lane] = oscillatorLaneOfSlot[static_cast<size_t> (slot)];
        // Stays true only while every lane's oscillator lane equals its own index, which lets
        // prepareGroup load the oscillators whole instead of lane by lane.
        oscillatorsInPlace =
            oscillatorsInPlace && oscillatorLaneOfLane[lane] == static_cast<std::int32_t> (lane);
    }

    // Lanes beyond the voices compute on harmless values and are never kept.
    for (auto lane = static_cast<size_t> (numLanes); lane < maxLanes; ++lane)
    {
        // Padding lanes share groups with real lanes, so they get a mid-range cutoff and a unit
        // scale; their live stays 0, so their states never change and scatter never reads them.
        lanes.cutoff[lane] = 1000.0f;
        lanes.envAmountScale[lane] = 1.0f;
        oscillatorLaneOfLane[lane] = static_cast<std::int32_t> (lane);
    }
}

void LadderLanes::scatter (std::array<Voice, maxLanes>& voices) const noexcept
{
    for (size_t lane = 0; lane < static_cast<size_t> (numLanes); ++lane)
    {
        // Only the first numLanes lanes go back, each to the slot gather took it from.
        Voice& voice = voices[static_cast<size_t> (slotOfLane[lane])];

        if (stageCount == 4)
        {
            voice.ladder24.s1 = lanes.s1[lane];
            voice.ladder24.s2 = lanes.s2[lane];
            voice.ladder24.s3 = lanes.s3[lane];
            voice.ladder24.s4 = lanes.s4[lane];
            voice.ladder24.g = lanes.g[lane];
            voice.ladder24.k = lanes.k[lane];
        }
        else
        {
            voice.ladder12.s1 = lanes.s1[lane];
            voice.ladder12.s2 = lanes.s2[lane];
            voice.ladder12.g = lanes.g[lane];
            voice.ladder12.k = lanes.k[lane];
        }
    }
}

template <typename F, int stages>
VEXLOR_LANES_INLINE void LadderLanes::prepareGroup (int step, int first, float sampleRate,
                                                    const float* oscillators) noexcept
{
    using I = IntOf<F>;
    const auto at = static_cast<size_t> (first);
    Step& prepared = steps[static_cast<size_t> (step)];

    I live;
    // The mask is copied into the step, so the feedback one sample later sees the lanes as they
    // stood here even if endLane stops one in between.
    std::memcpy (&live, &lanes.live[at], sizeof live);
    std::memcpy (&prepared.live[at], &live, sizeof live);

    // A group with no live lane is skipped whole; its feedback skips too, as it reads the same
    // mask.
    if (! any (live))
        return;

    // Voice::filterSample: the modulated settings, the drive, the cutoff and its coefficient.
    const bool sharing = shared.modulation;
    // Modulation comes from shared values after setModulationOfAll, from the pointed-to arrays
    // after readModulationFrom, else from the per-lane arrays setModulation fills; each setter
    // turns the others off, and a set cutoffMod pointer stands for all five.
    const bool elsewhere = laneModulation.cutoffMod != nullptr;
    const F envAmountMod = sharing ? splat<F> (shared.filter.envAmountMod)
                                   : load<F> ((elsewhere ? laneModulation.envAmountMod : lanes.envAmountMod.data()) + at);
    const F envAmountScale = sharing ? splat<F> (shared.filter.envAmountScale)
                                     : load<F> ((elsewhere ? laneModulation.envAmountScale : lanes.envAmountScale.data()) + at);
    const F resonanceMod = sharing ? splat<F> (shared.filter.resonanceMod)
                                   : load<F> ((elsewhere ? laneModulation.resonanceMod : lanes.resonanceMod.data()) + at);
    const F cutoffMod =
        sharing ? splat<F> (shared.cutoffMod) : load<F> ((elsewhere ? laneModulation.cutoffMod : lanes.cutoffMod.data()) + at);
    const F envAmount = modulated (load<F> (&lanes.envAmount[at]), envAmountMod) * envAmountScale;
    const F res = modulated (load<F> (&lanes.resonance[at]), resonanceMod);

    // The oscillators' sample, then driveSaturation for the lanes with a drive above 0.
    F x;

    if (oscillatorsInPlace)
        x = load<F> (oscillators + first);
    else
        for (int lane = 0; lane < count<F>; ++lane)
            x[lane] = oscillators[oscillatorLaneOfLane[at + static_cast<size_t> (lane)]];

    const F drive = sharing ? splat<F> (shared.filter.drive) : load<F> ((elsewhere ? laneModulation.drive : lanes.drive.data()) + at);
    const auto driven = drive > 0.0f;

    if (any (driven))
    {
        // Example: drive 0.5 gives d 0.5 and gain 4.5, so x becomes half itself and half tanh (4.5
        // x) x 4.5^-0.3; a drive of 1 or more uses the saturated sample alone. Undriven lanes pass
        // a gain of exactly 1, so their remembered power stays put.
        const F d = drive < 1.0f ? drive : splat<F> (1.0f);
        const F driveGain = driven ? 1.0f + 7.0f * d : splat<F> (1.0f);
        const F power = remembered (driveGain, &lanes.driveGain[at], &lanes.drivePower[at],
                                    [] (float g) { return std::pow (g, -0.3f); });
        const F saturated = VectorMath::tanh (driveGain * x) * power;
        x = driven ? (1.0f - d) * x + d * saturated : x;
    }

    // filterCutoff, the key tracking's logarithm taken once per render. The cutoff is a function of
    // this exponent alone (the note's cutoff and the rate hold still), and so is the coefficient:
    // while no lane's exponent moves, neither moves.
    const F e = (load<F> (&lanes.keyOctaves[at]) * load<F> (&lanes.keyTrack[at]) +
                 load<F> (&lanes.filterEnvLevel[at]) * envAmount * 4.0f) +
                cutoffMod * 24.0f;
    // Example: a note at 880 Hz with key tracking 1 and no envelope or modulation has exponent 1,
    // so fc is twice the captured cutoff. The sums are grouped as the scalar code groups them;
    // regrouping would change the rounding.
    const auto moved = bits (e) != bits (load<F> (&lanes.exponent[at]));
    // Lanes whose exponent did not move keep this coefficient.
    F gIn = load<F> (&lanes.tangent[at]);

    if (any (moved))
    {
        // Where the lanes match the C library, all of them at once costs less than picking the moved
        // ones, and the others get the very power they had.
        F power = load<F> (&lanes.power[at]);

        if constexpr (VectorMath::exp2MatchesLibrary)
            power = VectorMath::exp2 (e);
        else
            for (int lane = 0; lane < count<F>; ++lane)
                if (moved[lane] != 0)
                    power[lane] = std::pow (2.0f, e[lane]);

        F fc = load<F> (&lanes.cutoff[at]) * power;
        const float hi = 0.49f * sampleRate;
        // Held to 20 Hz up to 0.49 of the rate: at 48 kHz, fc 30000 becomes 23520. A NaN fails
        // both comparisons and lands on 20.
        fc = fc > hi ? splat<F> (hi) : (fc >= 20.0f ? fc : splat<F> (20.0f));

        // filterCoefficient.
        gIn = VectorMath::tan (((fc * twoPi) / sampleRate) * 0.5f);
        // Stored together, so exponent, power and tangent always describe the same argument.
        store (&lanes.exponent[at], e);
        store (&lanes.power[at], power);
        store (&lanes.tangent[at], gIn);
    }

    // filterResonance, then Ladder24State::process (or Ladder12State's) up to its feedback.
    const F r = res > 0.95f ? splat<F> (0.95f) : (res < 0.0f ? F{} : res);
    // Example: r 0.5 gives k 2 with four stages, 1 with two.
    const F k = static_cast<float> (stages) * r;
    const F limitOfK = remembered (k, &lanes.limitK[at], &lanes.limit[at],
                                   [] (float feedback) { return ladderCoefficientLimit (feedback, stages); });
    // Only coefficients above 0.75 are capped, at the limit for this k; below that, limit equals
    // gIn and g passes through. The limit is recomputed only when k's bits change.
    const F limit = gIn > 0.75f ? limitOfK : gIn;
    const F g = gIn > limit ? limit : gIn;

    // The input's tanh is taken here, off the feedback chain; the feedback then takes a second
    // tanh of it less the feedback term.
    store (&prepared.input[at], VectorMath::tanh (x));
    store (&prepared.g[at], g);
    store (&prepared.k[at], k);
    store (&prepared.level[at], load<F> (&lanes.level[at]));
    // lanes.g and k, which scatter hands back to the voices, change only on live lanes.
    store (&lanes.g[at], live ? g : load<F> (&lanes.g[at]));
    store (&lanes.k[at], live ? k : load<F> (&lanes.k[at]));
}

template <typename F, int stages>
VEXLOR_LANES_INLINE void LadderLanes::feedbackGroup (int step, int first, float gain) noexcept
{
    using I = IntOf<F>;
    const auto at = static_cast<size_t> (first);
    const Step& prepared = steps[static_cast<size_t> (step)];

    I live;
    std::memcpy (&live, &prepared.live[at], sizeof live);

    if (! any (live))
        return;

    const F g = load<F> (&prepared.g[at]);
    const F s1 = load<F> (&lanes.s1[at]);
    const F s2 = load<F> (&lanes.s2[at]);
    const F input = load<F> (&prepared.input[at]);
    const F k = load<F> (&prepared.k[at]);
    F y;

    if constexpr (stages == 4)
    {
        const F s3 = load<F> (&lanes.s3[at]);
        const F s4 = load<F> (&lanes.s4[at]);
        // Each stage is a one-pole step n = s + g (u - s): with g 0.5, s 0 and u 1, n becomes 0.5.
        const F u = VectorMath::tanh (input - k * s4);
        F n1 = (u - s1) * g + s1;
        F n2 = (n1 - s2) * g + s2;
        F n3 = (n2 - s3) * g + s3;
        F n4 = (n3 - s4) * g + s4;

        // Only the last stage is checked: if it overflowed or turned NaN, every stage of that lane
        // restarts from 0 instead of carrying the fault on.
        const auto finite = Lanes::finite (n4);
        n1 = finite ? n1 : F{};
        n2 = finite ? n2 : F{};
        n3 = finite ? n3 : F{};
        n4 = finite ? n4 : F{};

        // Lanes without a sounding voice keep their state.
        store (&lanes.s1[at], live ? n1 : s1);
        store (&lanes.s2[at], live ? n2 : s2);
        store (&lanes.s3[at], live ? n3 : s3);
        store (&lanes.s4[at], live ? n4 : s4);
        y = n4;
    }
    else
    {
        // The two-stage ladder, its feedback taken from s2.
        const F u = VectorMath::tanh (input - k * s2);
        F n1 = (u - s1) * g + s1;
        F n2 = (n1 - s2) * g + s2;

        const auto finite = Lanes::finite (n2);
        n1 = finite ? n1 : F{};
        n2 = finite ? n2 : F{};

        store (&lanes.s1[at], live ? n1 : s1);
        store (&lanes.s2[at], live ? n2 : s2);
        y = n2;
    }

    // Every lane of the group gets y x level x velocity x gain, multiplied in that order.
    store (&outputs[static_cast<size_t> (step)][at],
           ((y * load<F> (&prepared.level[at])) * load<F> (&lanes.velocity[at])) * gain);
}

// Either step may be -1: none.
template <typename F, int stages>
VEXLOR_LANES_INLINE void LadderLanes::run (int feedbackStep, int prepareStep, float sampleRate,
                                           const float* oscillators, float gain) noexcept
{
    if (feedbackStep >= 0)
        for (int first = 0; first < numLanes; first += count<F>)
            feedbackGroup<F, stages> (feedbackStep, first, gain);

    if (prepareStep >= 0)
        for (int first = 0; first < numLanes; first += count<F>)
            prepareGroup<F, stages> (prepareStep, first, sampleRate, oscillators);
}

void LadderLanes::runFourLanes (int feedbackStep, int prepareStep, float sampleRate, const float* oscillators,
                                float gain) noexcept
{
    // stageCount picks the template, fixing the stage count at compile time inside the loops.
    if (stageCount == 4)
        run<Float4, 4> (feedbackStep, prepareStep, sampleRate, oscillators, gain);
    else
        run<Float4, 2> (feedbackStep, prepareStep, sampleRate, oscillators, gain);
}

// Built for AVX2 and reached only through eightLanes, which stays false where the processor lacks
// it.
VEXLOR_EIGHT_LANES_CODE void LadderLanes::runEightLanes (int feedbackStep, int prepareStep, float sampleRate,
                                                         const float* oscillators, float gain) noexcept
{
    if (stageCount == 4)
        run<Float8, 4> (feedbackStep, prepareStep, sampleRate, oscillators, gain);
    else
        run<Float8, 2> (feedbackStep, prepareStep, sampleRate, oscillators, gain);
}

void LadderLanes::prepare (int step, float sampleRate, const float* oscillators, float gain) noexcept
{
    // At step 0 the feedback step is -1, so the first call only prepares.
    if (eightLanes)
        runEightLanes (step - 1, step, sampleRate, oscillators, gain);
    else
        runFourLanes (step - 1, step, sampleRate, oscillators, gain);
}

void LadderLanes::finishStretch (int numSteps, float gain) noexcept
{
    // Feedback only: with the prepare step -1, the rate and the oscillator pointer are never read.
    if (eightLanes)
        runEightLanes (numSteps - 1, -1, 0.0f, nullptr, gain);
    else
        runFourLanes (numSteps - 1, -1, 0.0f, nullptr, gain);
}
