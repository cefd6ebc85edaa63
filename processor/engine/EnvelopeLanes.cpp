/*
 * Copies every active voice's amplitude and filter envelopes into per-lane arrays (gather), steps
 * them four or eight lanes at a time, then writes back what the steps change (scatter). The
 * expected order is gather once before a render, step once per sample with endLane for each lane
 * that ended, then scatter. The `live` mask, all ones for a sounding lane, decides which lanes
 * advance.
 */
#include "EnvelopeLanes.h"

#include <cstring>

namespace
{
using namespace Lanes;

// memcpy turns count<F> consecutive lane integers into one integer vector without type punning;
// storeInts copies them back.
template <typename I>
VEXLOR_LANES_INLINE I loadInts (const std::int32_t* from) noexcept
{
    I v;
    std::memcpy (&v, from, sizeof v);
    return v;
}

template <typename I>
VEXLOR_LANES_INLINE void storeInts (std::int32_t* to, I v) noexcept
{
    std::memcpy (to, &v, sizeof v);
}

// The stages and types as plain integers, for comparing and filling integer lanes.
constexpr std::int32_t idle = Envelope::Idle, attack = Envelope::Attack, hold = Envelope::Hold,
                       decay = Envelope::Decay, sustain = Envelope::Sustain, release = Envelope::Release;
constexpr std::int32_t typeAhdsr = Envelope::TypeAhdsr, typeAd = Envelope::TypeAd;

// Envelope::step on lanes. Every lane works out each stage's step and keeps the one of its own
// stage, so no lane's arithmetic differs from the scalar step's; stages that do nothing (Idle,
// Sustain, and values no stage has) keep everything, as do lanes outside `live`.
template <typename F, typename Arrays>
VEXLOR_LANES_INLINE IntOf<F> stepEnvelopes (Arrays& lanes, size_t at, IntOf<F> live, F& newLevel) noexcept
{
    using I = IntOf<F>;
    // A group starts at a multiple of four or eight below numLanes, so it never reads past the 16
    // slots.
    const F level = load<F> (&lanes.level[at]);
    const I stage = loadInts<I> (&lanes.stage[at]);
    const I holdLeft = loadInts<I> (&lanes.holdLeft[at]);
    const I type = loadInts<I> (&lanes.type[at]);

    // Attack, and at the top Hold where the type has one, else Decay.
    F attackLevel = level + load<F> (&lanes.attackInc[at]);
    // A comparison gives an integer mask, all ones where true, which is why hasHold is stored as
    // -1.
    const I top = attackLevel >= 1.0f;
    attackLevel = top ? splat<F> (1.0f) : attackLevel;
    const I toHold = top & (type == typeAhdsr) & loadInts<I> (&lanes.hasHold[at]);
    // toHold implies top, so the nested selects give Hold, then Decay, else Attack.
    const I attackStage = toHold ? splat<I> (hold) : (top ? splat<I> (decay) : splat<I> (attack));

    // Hold counts whole samples.
    const I holdCount = holdLeft - 1;
    // Every lane computes this, but only lanes in Hold keep it.
    const I holdStage = holdCount <= 0 ? splat<I> (decay) : splat<I> (hold);

    // Decay towards the sustain level, or to silence for "AD".
    const I toSilence = type == typeAd;
    const F target = toSilence ? F{} : load<F> (&lanes.sustain[at]);
    // The same expression as the scalar step: level 1, sustain 0.7, decayCoef 0.01 gives 0.7 + 0.3
    // × 0.99 = 0.997.
    F decayLevel = target + (level - target) * (1.0f - load<F> (&lanes.decayCoef[at]));
    const F distance = decayLevel - target;
    const I arrived = (distance < 0.001f) & (distance > -0.001f);
    decayLevel = arrived ? target : decayLevel;
    const I decayStage = arrived ? (toSilence ? splat<I> (idle) : splat<I> (sustain)) : splat<I> (decay);

    // For example level 0.0006 with releaseCoef 0.25 gives 0.00045, below 0.0005, so the lane
    // becomes 0 and Idle.
    F releaseLevel = level * (1.0f - load<F> (&lanes.releaseCoef[at]));
    const I silent = releaseLevel < 0.0005f;
    releaseLevel = silent ? F{} : releaseLevel;
    const I releaseStage = silent ? splat<I> (idle) : splat<I> (release);

    // Lanes past numLanes have live 0 and stage Idle from gather's reset, so they keep their
    // values.
    const I inAttack = live & (stage == attack);
    const I inHold = live & (stage == hold);
    const I inDecay = live & (stage == decay);
    const I inRelease = live & (stage == release);

    newLevel = inAttack
                   ? attackLevel
                   : (inHold ? splat<F> (1.0f) : (inDecay ? decayLevel : (inRelease ? releaseLevel : level)));
    store (&lanes.level[at], newLevel);
    const I newStage =
        inAttack ? attackStage
                 : (inHold ? holdStage : (inDecay ? decayStage : (inRelease ? releaseStage : stage)));
    storeInts (&lanes.stage[at], newStage);
    // holdLeft is loaded with holdSamples on entering Hold, counts down in Hold, and is otherwise
    // kept.
    storeInts (&lanes.holdLeft[at],
               (inAttack & toHold) ? loadInts<I> (&lanes.holdSamples[at]) : (inHold ? holdCount : holdLeft));
    return newStage;
}
} // namespace

// Copies the rates as well as the state, since the step needs them; scatterOne returns only level,
// stage and holdLeft because the step changes nothing else.
void EnvelopeLanes::gatherOne (Arrays& lanes, size_t lane, const Envelope& envelope) noexcept
{
    lanes.level[lane] = envelope.level;
    lanes.attackInc[lane] = envelope.attackInc;
    lanes.decayCoef[lane] = envelope.decayCoef;
    lanes.releaseCoef[lane] = envelope.releaseCoef;
    lanes.sustain[lane] = envelope.sustain;
    lanes.stage[lane] = envelope.stage;
    lanes.type[lane] = envelope.type;
    lanes.hasHold[lane] = envelope.hasHold ? -1 : 0;
    lanes.holdSamples[lane] = envelope.holdSamples;
    lanes.holdLeft[lane] = envelope.holdLeft;
}

void EnvelopeLanes::scatterOne (const Arrays& lanes, size_t lane, Envelope& envelope) noexcept
{
    envelope.level = lanes.level[lane];
    envelope.stage = lanes.stage[lane];
    envelope.holdLeft = lanes.holdLeft[lane];
}

void EnvelopeLanes::gather (const std::array<Voice, maxLanes>& voices) noexcept
{
    // Zeroed arrays leave every unused lane Idle and not live.
    amp = Arrays{};
    filter = Arrays{};
    live = {};
    numLanes = 0;

    for (std::int32_t slot = 0; slot < maxLanes; ++slot)
    {
        const Voice& voice = voices[static_cast<size_t> (slot)];

        if (! voice.active)
            continue;

        // Active voices are packed into consecutive lanes; slotOfLane maps each lane back to its
        // voice for scatter.
        const auto lane = static_cast<size_t> (numLanes++);
        slotOfLane[lane] = slot;
        gatherOne (amp, lane, voice.ampEnv);
        gatherOne (filter, lane, voice.filtEnv);
        live[lane] = -1;
    }
}

void EnvelopeLanes::scatter (std::array<Voice, maxLanes>& voices) const noexcept
{
    for (size_t lane = 0; lane < static_cast<size_t> (numLanes); ++lane)
    {
        Voice& voice = voices[static_cast<size_t> (slotOfLane[lane])];
        scatterOne (amp, lane, voice.ampEnv);
        scatterOne (filter, lane, voice.filtEnv);
    }
}

template <typename F>
VEXLOR_LANES_INLINE bool EnvelopeLanes::stepGroup (int first, float ampScale) noexcept
{
    using I = IntOf<F>;
    const auto at = static_cast<size_t> (first);
    const I isLive = loadInts<I> (&live[at]);
    F ampLevel, filterLevel;
    const I ampStage = stepEnvelopes<F> (amp, at, isLive, ampLevel);
    stepEnvelopes<F> (filter, at, isLive, filterLevel);
    store (&level[at], ampLevel * ampScale);
    // Only the amplitude envelope's stage ends a voice; the filter envelope's stage is not
    // returned.
    return any (isLive & (ampStage == idle));
}

bool EnvelopeLanes::stepFourLanes (float ampScale) noexcept
{
    bool ending = false;

    // With five lanes, for example, groups start at 0 and 4; lanes 5 to 7 of the second group are
    // not live.
    for (int first = 0; first < numLanes; first += count<Float4>)
        ending = stepGroup<Float4> (first, ampScale) || ending;

    return ending;
}

VEXLOR_EIGHT_LANES_CODE bool EnvelopeLanes::stepEightLanes (float ampScale) noexcept
{
    bool ending = false;

    for (int first = 0; first < numLanes; first += count<Float8>)
        ending = stepGroup<Float8> (first, ampScale) || ending;

    return ending;
}

bool EnvelopeLanes::step (float ampScale) noexcept
{
    // eightLanes is true only when allowed and eightLanesAvailable() holds, so the eight-lane code
    // is reached only there.
    return eightLanes ? stepEightLanes (ampScale) : stepFourLanes (ampScale);
}
