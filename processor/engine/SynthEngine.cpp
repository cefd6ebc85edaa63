#include "SynthEngine.h"
#include "Waveforms.h"

#include <cmath>

namespace
{
float pow2 (float exponent)
{
    return std::pow (2.0f, exponent);
}

float noteFrequency (std::int32_t noteNumber)
{
    return pow2 (static_cast<float> (noteNumber - 69) / 12.0f) * 440.0f;
}

// Oscillator 2's pitch factor for a note: detuneCents plus an offset in [-1, +1) cents that depends
// only on the note and the slot, so a note sounds the same each time it lands on the same slot.
float oscillator2Detune (std::int32_t noteNumber, std::int32_t slot, float detuneCents)
{
    const auto x =
        static_cast<float> (static_cast<double> (noteNumber) * 12.9898 + static_cast<double> (slot) * 78.233);
    const float h = std::sin (x) * 43758.546875f;
    const float r = h - std::floor (h);
    return pow2 ((((r + r) + detuneCents) - 1.0f) / 1200.0f);
}

// Sets the increments the given number of octaves from their targets, from where the render moves
// them evenly in pitch to the targets; without a glide they sit on the targets. The sub does not
// glide.
void startGlide (Voice& voice, bool glides, float octaves)
{
    if (glides)
    {
        voice.glideOctaves = octaves;
        const float from = pow2 (octaves);
        voice.inc1 = voice.targetInc1 * from;
        voice.inc2 = voice.targetInc2 * from;
        voice.glideRemaining = 1.0f;
    }
    else
    {
        voice.glideOctaves = 0.0f;
        voice.inc1 = voice.targetInc1;
        voice.inc2 = voice.targetInc2;
        voice.glideRemaining = 0.0f;
    }
}

std::int32_t unisonCopies (float unisonVoices)
{
    if (! (unisonVoices >= 1.0f))
        return 1;

    return unisonVoices >= 7.0f ? 7 : static_cast<std::int32_t> (unisonVoices);
}
} // namespace

SynthEngine::SynthEngine()
{
    for (auto& voice : voices)
        voice.comb.prepare (sampleRate);

    lfo1.depth = 1.0f;
    lfo2.depth = 1.0f;
}

void SynthEngine::prepare (double newSampleRate)
{
    sampleRate = static_cast<float> (newSampleRate > 0.0 ? newSampleRate : 44100.0);

    for (auto& voice : voices)
    {
        voice = Voice{};
        voice.comb.prepare (sampleRate);
    }

    heldKeys.clear();
    modWheel = 0.0f;
    lfo1.prepare (sampleRate);
    lfo2.prepare (sampleRate);
    stereoChorus.prepare (sampleRate);
    blockPeak = 0.0f;
    glideCoef = 0.0f;
    rampsStartAtSettings = true;
}

void SynthEngine::noteOn (std::int32_t noteNumber, float noteVelocity)
{
    if (params.monoMode)
    {
        monoNoteOn (noteNumber, noteVelocity);
        return;
    }

    heldKeys.press (noteNumber);
    startVoice (chooseVoice(), noteNumber, noteVelocity);
}

void SynthEngine::noteOff (std::int32_t noteNumber)
{
    if (params.monoMode)
    {
        monoNoteOff (noteNumber);
        lastNote = -1;
        return;
    }

    heldKeys.release (noteNumber);
    releaseVoicesOf (noteNumber);
}

void SynthEngine::startBlock() noexcept
{
    lfo1.setRate (params.lfo1Rate);
    lfo2.setRate (params.lfo2Rate);
    lfo1.delay = params.lfo1Delay * 0.001f; // the parameter is in ms, the LFO counts seconds
    lfo2.delay = 0.0f;

    const float glideMs = params.glideMs;
    glideCoef = glideMs > 0.001f ? 1.0f / ((glideMs * 0.001f) * sampleRate) : 0.0f;
}

void SynthEngine::releaseAll()
{
    for (auto& voice : voices)
    {
        if (voice.active)
        {
            voice.ampEnv.release();
            voice.filtEnv.release();
        }
    }

    heldKeys.clear();
    lastNote = -1;
}

void SynthEngine::startVoice (std::int32_t slot, std::int32_t noteNumber, float noteVelocity) noexcept
{
    Voice& voice = voices[static_cast<size_t> (slot)];

    voice.velocity = noteVelocity;
    voice.phase1 = 0.0f;
    voice.phase2 = 0.0f;
    voice.subPhase = 0.0f;
    voice.active = true;
    voice.note = noteNumber;
    voice.pulseWidth1 = params.osc1PW; // the render keeps the widths following the knobs
    voice.pulseWidth2 = params.osc2PW;
    voice.ampEnv.start();
    voice.filtEnv.start();
    voice.justStarted = true;

    // The LFOs serve every voice, so each new note restarts them.
    lfo1.restart();
    lfo2.restart();

    tuneVoice (slot, noteNumber);

    // A glide starts where the previous note sounded, with this note's pitch offsets and detune.
    const bool glides = params.glideMs > 0.0f && lastNote >= 0;
    startGlide (voice, glides, glides ? static_cast<float> (lastNote - noteNumber) / 12.0f : 0.0f);

    lastNote = noteNumber;

    voice.filterType = params.filterType;
    voice.cutoff = params.cutoff;
    voice.resonance = params.resonance;
    voice.keyTrack = params.filterKeyTrack;
    voice.filterEnvAmount = params.filterEnv;

    voice.ampEnv.configure (params.attack, params.hold, params.decay, params.sustain, params.release,
                            sampleRate, params.ampEnvType);
    voice.filtEnv.configure (params.fAttack, params.fHold, params.fDecay, params.fSustain, params.fRelease,
                             sampleRate, params.filtEnvType);

    voice.unisonCount = unisonCopies (params.unisonVoices);
    voice.unisonDetune = params.unisonDetune;
    voice.unisonSpread = params.unisonSpread;
}

void SynthEngine::tuneVoice (std::int32_t slot, std::int32_t noteNumber) noexcept
{
    Voice& voice = voices[static_cast<size_t> (slot)];
    const float freq = noteFrequency (noteNumber);
    voice.freqHz = freq;

    const float detuneFactor = oscillator2Detune (noteNumber, slot, params.detuneCents);
    const float w = freq * Waveforms::twoPi;
    voice.targetInc1 = (pow2 (params.osc1Pitch / 12.0f) * w) / sampleRate;
    voice.targetInc2 = (pow2 (params.osc2Pitch / 12.0f) * (w * detuneFactor)) / sampleRate;
    voice.subInc = voice.targetInc1 * 0.5f;
}

void SynthEngine::moveVoiceToNote (std::int32_t slot, std::int32_t noteNumber) noexcept
{
    Voice& voice = voices[static_cast<size_t> (slot)];

    // Where the voice sounds now, in octaves from the new note: the old note's distance plus what
    // is left of a glide still under way, so a legato glide never jumps at its start.
    const float sounded =
        static_cast<float> (voice.note - noteNumber) / 12.0f + voice.glideOctaves * voice.glideRemaining;

    voice.note = noteNumber;
    tuneVoice (slot, noteNumber);

    const bool glides = params.glideMs > 0.0f;
    startGlide (voice, glides, glides ? sounded : 0.0f);
}

std::int32_t SynthEngine::soundingMonoVoice() const noexcept
{
    // Normally the one voice not yet released; after a switch from poly mode there may be several,
    // and the one playing the most recently pressed key is taken.
    std::int32_t chosen = -1;
    std::int32_t chosenPosition = -1;

    for (std::int32_t i = 0; i < numVoiceSlots; ++i)
    {
        const auto& voice = voices[static_cast<size_t> (i)];

        if (! voice.active || voice.ampEnv.stage == Envelope::Release || voice.ampEnv.stage == Envelope::Idle)
            continue;

        const std::int32_t position = heldKeys.positionOf (voice.note);

        if (position > chosenPosition)
        {
            chosen = i;
            chosenPosition = position;
        }
    }

    return chosen;
}

void SynthEngine::monoNoteOn (std::int32_t noteNumber, float noteVelocity) noexcept
{
    std::int32_t slot = soundingMonoVoice();
    const bool legato = slot >= 0 && heldKeys.anyOtherThan (noteNumber);
    heldKeys.press (noteNumber);

    // A legato note carries on the phrase: its envelopes, velocity and the LFOs run on.
    if (legato)
    {
        moveVoiceToNote (slot, noteNumber);
        lastNote = noteNumber;
    }
    else
    {
        slot = chooseVoice();
        startVoice (slot, noteNumber, noteVelocity);
    }

    releaseAllBut (slot);
}

void SynthEngine::monoNoteOff (std::int32_t noteNumber) noexcept
{
    const std::int32_t slot = soundingMonoVoice();
    heldKeys.release (noteNumber);
    const std::int32_t stillHeld = heldKeys.mostRecent();

    if (slot >= 0 && voices[static_cast<size_t> (slot)].note == noteNumber && stillHeld >= 0)
    {
        moveVoiceToNote (slot, stillHeld);
        releaseAllBut (slot);
    }
    else
    {
        releaseVoicesOf (noteNumber);
    }
}

void SynthEngine::releaseVoicesOf (std::int32_t noteNumber) noexcept
{
    for (auto& voice : voices)
    {
        if (voice.active && voice.note == noteNumber)
        {
            voice.ampEnv.release();
            voice.filtEnv.release();
        }
    }
}

void SynthEngine::releaseAllBut (std::int32_t slot) noexcept
{
    for (std::int32_t i = 0; i < numVoiceSlots; ++i)
    {
        auto& voice = voices[static_cast<size_t> (i)];

        if (i != slot && voice.active)
        {
            voice.ampEnv.release();
            voice.filtEnv.release();
        }
    }
}

std::int32_t SynthEngine::chooseVoice() const noexcept
{
    std::int32_t slots = params.maxVoices > numVoiceSlots ? numVoiceSlots : params.maxVoices;

    if (slots < 1)
        slots = 1;

    for (std::int32_t i = 0; i < slots; ++i)
        if (! voices[static_cast<size_t> (i)].active)
            return i;

    // Every slot sounds: steal the quietest, the lowest slot among equals. A voice started at this
    // same sample position is spared while another can go, so that a chord keeps all its notes.
    auto quietest = [this, slots] (bool spareNewVoices)
    {
        std::int32_t chosen = -1;

        for (std::int32_t i = 0; i < slots; ++i)
        {
            const auto& voice = voices[static_cast<size_t> (i)];

            if (spareNewVoices && voice.justStarted)
                continue;

            if (chosen < 0 || voice.ampEnv.level < voices[static_cast<size_t> (chosen)].ampEnv.level)
                chosen = i;
        }

        return chosen;
    };

    const std::int32_t chosen = quietest (true);
    return chosen >= 0 ? chosen : quietest (false);
}
