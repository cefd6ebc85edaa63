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
        lockSoundingVoicesForMonoNote();

    const std::int32_t slot = chooseVoice();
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
    voice.startedInBlock = true;

    // The LFOs serve every voice, so each new note restarts them.
    lfo1.restart();
    lfo2.restart();

    const float freq = noteFrequency (noteNumber);
    voice.freqHz = freq;

    const float detuneFactor = oscillator2Detune (noteNumber, slot, params.detuneCents);
    const float w = freq * Waveforms::twoPi;
    voice.targetInc1 = (pow2 (params.osc1Pitch / 12.0f) * w) / sampleRate;
    voice.targetInc2 = (pow2 (params.osc2Pitch / 12.0f) * (w * detuneFactor)) / sampleRate;
    voice.subInc = voice.targetInc1 * 0.5f;

    // A glide starts where the previous note sounded, with this note's pitch offsets and detune,
    // and moves evenly in pitch to the targets. The sub does not glide.
    if (params.glideMs > 0.0f && lastNote >= 0)
    {
        voice.glideOctaves = static_cast<float> (lastNote - noteNumber) / 12.0f;
        const float from = pow2 (voice.glideOctaves);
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

void SynthEngine::noteOff (std::int32_t noteNumber)
{
    for (auto& voice : voices)
    {
        if (voice.active && voice.note == noteNumber && voice.releaseLock != Voice::lockedAgainstNoteOff)
        {
            voice.ampEnv.release();
            voice.filtEnv.release();
        }
    }

    if (params.monoMode)
        lastNote = -1;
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

    lastNote = -1;
}

std::int32_t SynthEngine::chooseVoice() const noexcept
{
    std::int32_t slots = params.maxVoices > numVoiceSlots ? numVoiceSlots : params.maxVoices;

    if (slots < 1)
        slots = 1;

    for (std::int32_t i = 0; i < slots; ++i)
        if (! voices[static_cast<size_t> (i)].active)
            return i;

    // Every slot sounds: steal the quietest, the lowest slot among equals. A voice started earlier in
    // this block is spared while another can go, so that a chord keeps all its notes.
    auto quietest = [this, slots] (bool spareNewVoices)
    {
        std::int32_t chosen = -1;

        for (std::int32_t i = 0; i < slots; ++i)
        {
            const auto& voice = voices[static_cast<size_t> (i)];

            if (spareNewVoices && voice.startedInBlock)
                continue;

            if (chosen < 0 || voice.ampEnv.level < voices[static_cast<size_t> (chosen)].ampEnv.level)
                chosen = i;
        }

        return chosen;
    };

    const std::int32_t chosen = quietest (true);
    return chosen >= 0 ? chosen : quietest (false);
}

void SynthEngine::lockSoundingVoicesForMonoNote() noexcept
{
    // Mono mode's handling of the voices still sounding is yet to be designed; for now a mono note-on
    // only locks them against note-offs (releaseAll and prepare still end them).
    for (auto& voice : voices)
        if (voice.active)
            voice.releaseLock = Voice::lockedAgainstNoteOff;
}
