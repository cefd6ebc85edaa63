/*
 * Runs the oscillators of every active voice in lanes, four or eight at a time. gather copies the
 * voices' phases, increments and unison layout into lane arrays. Before each sample, drawNoise
 * fills a lane's noise values, and one of setModulation, readModulationFrom or setModulationOfAll
 * supplies pitch, pulse-width and mix modulation. process then runs each group, writes the outputs
 * and advances the phases of live lanes. scatter hands the phases back to the voices' slots.
 */
#include "OscillatorLanes.h"

#include "Lanes.h"
#include "Waveforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The waveforms of Waveforms.h on lanes, operation for operation. Where a scalar function takes a
// rare branch (a phase outside the cycle, a remainder beyond 0..2, an advance of more than a
// cycle), the lanes that need it take the scalar function itself.
namespace
{
using namespace Lanes;

template <typename F>
VEXLOR_LANES_INLINE F normalisedPhase (F phase) noexcept
{
    F t = phase * Waveforms::cyclesPerRadian;
    // A lane outside 0..1 is recomputed from its original phase by the scalar function, so every
    // lane equals the scalar result.
    const auto outside = (t >= 1.0f) | (t < 0.0f);

    if (any (outside))
        for (int lane = 0; lane < count<F>; ++lane)
            if (outside[lane] != 0)
                t[lane] = Waveforms::normalisedPhase (phase[lane]);

    return t;
}

template <typename F>
VEXLOR_LANES_INLINE F remainderOfOne (F a) noexcept
{
    // Fast path for 0..2: 1.3 gives 0.3 and 0.4 stays 0.4. Lanes outside that range, negative or
    // NaN included, replace the placeholder with the scalar result.
    const auto below = (a >= 0.0f) & (a < 1.0f);
    const auto above = (a >= 1.0f) & (a < 2.0f);
    F r = below ? a : a - 1.0f;
    const auto neither = ~(below | above);

    if (any (neither))
        for (int lane = 0; lane < count<F>; ++lane)
            if (neither[lane] != 0)
                r[lane] = Waveforms::remainderOfOne (a[lane]);

    return r;
}

// Both of polyBlep's branches divide by dt; one division serves whichever a lane takes.
template <typename F>
VEXLOR_LANES_INLINE F polyBlep (F t, F dt) noexcept
{
    // When dt is above 0.5 a lane can be both low and high; low wins, and x is then t / dt, as the
    // selects below pick. For example, t 0.25 and dt 0.5 give x 0.5 and (0.5 + 0.5 - 0.25) - 1 =
    // -0.25.
    const auto low = t < dt;
    const auto high = t > 1.0f - dt;

    // Mostly no lane is that near a step, and the correction is 0 on all.
    if (! any (low | high))
        return F{};

    // Lanes near neither edge compute a throwaway value here, which the final select replaces with
    // 0.
    const F x = (low ? t : t - 1.0f) / dt;
    const F lowValue = (x + x - x * x) - 1.0f;
    const F highValue = ((x * x + x) + x) + 1.0f;
    return low ? lowValue : (high ? highValue : F{});
}

template <typename F>
VEXLOR_LANES_INLINE F polyBlamp (F t, F dt) noexcept
{
    const auto low = t < dt;
    const auto high = t > 1.0f - dt;

    if (! any (low | high))
        return F{};

    // y is 1 - q near the start and 1 + q near the end, and the result is y cubed over 6: t 0.1
    // with dt 0.2 gives q 0.5, y 0.5 and 0.125 / 6.
    const F q = (low ? t : t - 1.0f) / dt;
    const F y = low ? 1.0f - q : 1.0f + q;
    const F cube = (y * y * y) * (1.0f / 6.0f);
    return (low | high) ? cube : F{};
}

template <typename F>
VEXLOR_LANES_INLINE F saw (F phase, F inc) noexcept
{
    const F t = normalisedPhase (phase);
    const F dt = inc * Waveforms::cyclesPerRadian;
    // The naive ramp is 2t - 1, so t 0.75 gives 0.5 before the step correction at the cycle's
    // wrap.
    return ((t + t) - 1.0f) - polyBlep (t, dt);
}

template <typename F>
VEXLOR_LANES_INLINE F heldWidth (F width) noexcept
{
    return width < 0.0f ? F{} : (width > 1.0f ? splat<F> (1.0f) : width);
}

template <typename F>
VEXLOR_LANES_INLINE F pulse (F phase, F inc, F width) noexcept
{
    width = heldWidth (width);
    const F t = normalisedPhase (phase);
    const F dt = inc * Waveforms::cyclesPerRadian;
    // The naive pulse is +1 before the width and -1 after. The second polyBlep moves the falling
    // edge at t = width to 0: with width 0.3, t 0.3 gives remainderOfOne(1.0), which is 0.
    const F naive = t < width ? splat<F> (1.0f) : splat<F> (-1.0f);
    const F a = polyBlep (t, dt);
    const F b = polyBlep (remainderOfOne (t + (1.0f - width)), dt);
    return (a + naive) - b;
}

template <typename F>
VEXLOR_LANES_INLINE F triangle (F phase, F inc) noexcept
{
    const F t = normalisedPhase (phase);
    const F dt = inc * Waveforms::cyclesPerRadian;
    // Clearing the sign bit takes |t - 0.5|, so the naive shape is 1 at t 0, -1 at t 0.5 and 1
    // again at the wrap.
    const F naive = (fromBits (bits (t - 0.5f) & 0x7fffffff) * 4.0f) - 1.0f;
    const F top = polyBlamp (t, dt);
    // The corner at t 0.5 is shifted to 0 the same way as the pulse's falling edge, and the two
    // blamp corrections are scaled by 8 dt before the result is held to -1..+1.
    const F bottom = polyBlamp (remainderOfOne (t + 0.5f), dt);
    const F y = naive + (bottom - top) * (8.0f * dt);
    return y > 1.0f ? splat<F> (1.0f) : (y < -1.0f ? splat<F> (-1.0f) : y);
}

// One copy of one oscillator on every lane; noise comes drawn already.
template <typename F>
VEXLOR_LANES_INLINE F waveform (std::int32_t type, F phase, F inc, F width, const float* drawn) noexcept
{
    F y{};

    // type is the same on every lane, so the switch takes the same path for the whole group. Sine
    // and supersaw call the scalar functions lane by lane, noise loads this copy's values drawn
    // beforehand, and an unknown type gives 0.
    switch (type)
    {
        case Waveforms::saw:
            return saw (phase, inc);
        case Waveforms::square:
        case Waveforms::pwm:
            return pulse (phase, inc, width);
        case Waveforms::triangle:
            return triangle (phase, inc);
        case Waveforms::sine:
            for (int lane = 0; lane < count<F>; ++lane)
                y[lane] = std::sin (phase[lane]);
            return y;
        case Waveforms::supersaw:
            for (int lane = 0; lane < count<F>; ++lane)
                y[lane] = Waveforms::polyBlepSawBank (phase[lane], inc[lane], 0.0f, 0.0f, 1);
            return y;
        case Waveforms::noise:
            return load<F> (drawn);
        default:
            return y;
    }
}

template <typename F>
VEXLOR_LANES_INLINE F advanced (F phase, F inc) noexcept
{
    // One subtraction of twoPi covers the usual wrap. A lane still past twoPi after it, which
    // means an advance of more than a cycle, takes fmod as the scalar code does.
    phase = phase + inc;
    const auto wrapped = phase > Waveforms::twoPi;
    phase = wrapped ? phase - Waveforms::twoPi : phase;
    const auto again = wrapped & (phase > Waveforms::twoPi);

    if (any (again))
        for (int lane = 0; lane < count<F>; ++lane)
            if (again[lane] != 0)
                phase[lane] = std::fmod (phase[lane], Waveforms::twoPi);

    return phase;
}
} // namespace

void OscillatorLanes::gather (const std::array<Voice, maxLanes>& voices,
                              std::array<std::int32_t, maxLanes>& laneOfSlot) noexcept
{
    // Everything is zeroed, including the per-lane modulation and the outside pointers, so
    // setModulation or readModulationFrom must follow before process. Only the shared values, and
    // whether they are in use, survive. Lanes past the gathered ones keep live at 0.
    lanes = Arrays{};
    laneModulation = {};
    mostCopiesOfFour = {};
    numLanes = 0;

    for (std::int32_t slot = 0; slot < maxLanes; ++slot)
    {
        const Voice& voice = voices[static_cast<size_t> (slot)];
        // Active voices take consecutive lanes in slot order: with slots 0, 2 and 5 active,
        // laneOfSlot becomes 0, -1, 1, -1, -1, 2, then -1 for the rest.
        laneOfSlot[static_cast<size_t> (slot)] = voice.active ? numLanes : -1;

        if (! voice.active)
            continue;

        const auto lane = static_cast<size_t> (numLanes++);
        slotOfLane[lane] = slot;
        lanes.phase1[lane] = voice.phase1;
        lanes.phase2[lane] = voice.phase2;
        lanes.subPhase[lane] = voice.subPhase;

        const std::int32_t n = voice.unisonCopies();
        lanes.copyCount[lane] = n;
        lanes.copies[lane] = static_cast<float> (n);
        // The middle copy has no detune: 5 copies give a centre of 2, so copies 0..4 sit at -2..+2
        // detune steps.
        lanes.centre[lane] = static_cast<float> (n - 1) * 0.5f;
        lanes.spread[lane] = voice.unisonSpread;
        lanes.detune[lane] = voice.unisonDetune;
        // All bits set, so the value works as a true mask in process's selects.
        lanes.live[lane] = -1;
        setIncrements (static_cast<int> (lane), voice);

        // A running maximum per group of four lanes, which lets an eight-lane group take the
        // larger of its two entries.
        auto& most = mostCopiesOfFour[lane / 4];
        most = n > most ? n : most;
    }
}

void OscillatorLanes::scatter (std::array<Voice, maxLanes>& voices) const noexcept
{
    for (size_t lane = 0; lane < static_cast<size_t> (numLanes); ++lane)
    {
        Voice& voice = voices[static_cast<size_t> (slotOfLane[lane])];
        voice.phase1 = lanes.phase1[lane];
        voice.phase2 = lanes.phase2[lane];
        voice.subPhase = lanes.subPhase[lane];
    }
}

void OscillatorLanes::drawNoise (int laneIndex, const EngineParams& params, NoiseGenerator& noise) noexcept
{
    const auto lane = static_cast<size_t> (laneIndex);

    // Draws in the order the scalar voice consumes them, copy by copy. With 3 copies and only
    // oscillator 1 on noise, that is oscillator 1, term, oscillator 1, term, oscillator 1, term:
    // six draws.
    for (std::int32_t u = 0; u < lanes.copyCount[lane]; ++u)
    {
        const auto copy = static_cast<size_t> (u);

        if (params.osc1Type == Waveforms::noise)
            lanes.draw1[copy][lane] = noise.whiteNoise();

        if (params.osc2Type == Waveforms::noise)
            lanes.draw2[copy][lane] = noise.whiteNoise();

        lanes.drawTerm[copy][lane] = noise.whiteNoise();
    }
}

template <typename F>
VEXLOR_LANES_INLINE void OscillatorLanes::processGroup (int first, const EngineParams& params,
                                                        bool noiseHeard) noexcept
{
    using I = IntOf<F>;
    const auto at = static_cast<size_t> (first);

    I live;
    // memcpy loads the int array into the integer register type without reading floats through an
    // int pointer.
    std::memcpy (&live, &lanes.live[at], sizeof live);

    // When no lane in the group is live, nothing is written, so the outputs and phases keep their
    // last values.
    if (! any (live))
        return;

    I copyCount;
    std::memcpy (&copyCount, &lanes.copyCount[at], sizeof copyCount);

    // Copies past a lane's own count leave its sum alone, so running the most that any lane of the
    // group was gathered with (a voice's release may have ended since) gives every lane its sum.
    const auto four = at / 4;
    // With copy counts 1, 3, 1, 1 in lanes 0..3 and 5, 1, 1, 1 in lanes 4..7, an eight-lane group
    // runs 5 copies and a four-lane group at lane 0 runs 3.
    const std::int32_t mostCopies =
        count<F> == 4 ? mostCopiesOfFour[four]
                      : std::max (mostCopiesOfFour[four], mostCopiesOfFour[four + 1]);

    const F phase1 = load<F> (&lanes.phase1[at]);
    const F phase2 = load<F> (&lanes.phase2[at]);
    const F subPhase = load<F> (&lanes.subPhase[at]);
    // Voice::oscillatorSample before its copies.
    const bool elsewhere = laneModulation.pitch != nullptr;
    // Shared values take precedence, then the arrays given to readModulationFrom, then the lanes'
    // own values. Testing only the pitch pointer is enough, because readModulationFrom sets all
    // three at once.
    const F pitch = shared.modulation ? splat<F> (shared.pitch)
                    : elsewhere       ? load<F> (laneModulation.pitch + at)
                                      : load<F> (&lanes.pitch[at]);
    const F step1 = load<F> (&lanes.inc1[at]) * pitch;
    const F step2 = load<F> (&lanes.inc2[at]) * pitch;
    const F subStep = load<F> (&lanes.subInc[at]) * pitch;
    const F pwMod = shared.modulation ? splat<F> (shared.pwMod)
                    : elsewhere       ? load<F> (laneModulation.pwMod + at)
                                      : load<F> (&lanes.pwMod[at]);
    // The pulse-width modulation is added to both settings and the sum is held to 0..1 per
    // oscillator.
    const F width1 = heldWidth (shared.pulseWidth1 + pwMod);
    const F width2 = heldWidth (shared.pulseWidth2 + pwMod);
    const F oscMix = shared.modulation ? splat<F> (shared.oscMix)
                     : elsewhere       ? load<F> (laneModulation.oscMix + at)
                                       : load<F> (&lanes.oscMix[at]);
    const F spread = load<F> (&lanes.spread[at]);
    const F detune = load<F> (&lanes.detune[at]);
    const F centre = load<F> (&lanes.centre[at]);

    // The sub is added inside every copy and the sum is divided by the copy count, so it ends up
    // at its level once, whatever the unison count.
    const F sub = pulse (subPhase, subStep, splat<F> (0.5f)) * params.subMix;
    F sum{};

    for (std::int32_t u = 0; u < mostCopies; ++u)
    {
        const auto copy = static_cast<size_t> (u);
        const auto uf = static_cast<float> (u);
        // Each copy u starts at a phase offset of u times spread times 0.01 and scales the step by
        // (u - centre) times detune plus 1: 3 copies with detune 0.02 give 0.98, 1 and 1.02.
        const F offset = (uf * spread) * 0.01f;
        const F m = (uf - centre) * detune + 1.0f;

        const F o1 = waveform (params.osc1Type, phase1 + offset, m * step1, width1, &lanes.draw1[copy][at]);
        const F o2 = waveform (params.osc2Type, phase2 + offset, m * step2, width2, &lanes.draw2[copy][at]);
        // An oscMix of 0 gives oscillator 1 alone and 1 gives oscillator 2 alone.
        const F mixed = ((1.0f - oscMix) * o1 + oscMix * o2) + sub;

        // Without noise heard the noise term adds 0 to a sum that never is -0: left out.
        const F term = noiseHeard ? mixed + load<F> (&lanes.drawTerm[copy][at]) * params.noiseMix : mixed;
        // A lane whose own copy count is reached drops the term, so extra copies run for other
        // lanes leave its sum unchanged.
        sum = u < copyCount ? sum + term : sum;
    }

    store (&lanes.output[at], sum / load<F> (&lanes.copies[at]));
    // The phases advance by the undetuned step, and the copies' offsets are derived from them on
    // each sample. Lanes ended by endLane keep their phases.
    store (&lanes.phase1[at], live ? advanced (phase1, step1) : phase1);
    store (&lanes.phase2[at], live ? advanced (phase2, step2) : phase2);
    store (&lanes.subPhase[at], live ? advanced (subPhase, subStep) : subPhase);
}

void OscillatorLanes::processFourLanes (const EngineParams& params, bool noiseHeard) noexcept
{
    // Groups start at multiples of four and end inside the maxLanes arrays, so a partial last
    // group reads lanes that gather left zeroed.
    for (int first = 0; first < numLanes; first += 4)
        processGroup<Float4> (first, params, noiseHeard);
}

VEXLOR_EIGHT_LANES_CODE void OscillatorLanes::processEightLanes (const EngineParams& params,
                                                                 bool noiseHeard) noexcept
{
    for (int first = 0; first < numLanes; first += 8)
        processGroup<Float8> (first, params, noiseHeard);
}

void OscillatorLanes::process (const EngineParams& params, bool noiseHeard) noexcept
{
    if (eightLanes)
        processEightLanes (params, noiseHeard);
    else
        processFourLanes (params, noiseHeard);
}
