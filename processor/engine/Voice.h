#pragma once

#include "CombState.h"
#include "EngineParams.h"
#include "Envelope.h"
#include "FilterModulation.h"
#include "Ladder12State.h"
#include "Ladder24State.h"
#include "NoiseGenerator.h"
#include "RememberedCutoff.h"
#include "SvfState.h"

#include <cstdint>

// One voice slot of the engine: the note it plays, its oscillators' phases and increments, the
// filter settings captured at note-on, its two envelopes and the state of every filter model.
// Its only heap memory is the comb line, released with the voice.
struct Voice
{
    bool active = false;
    std::int32_t note = 60;
    float velocity = 0.0f;
    float phase1 = 0.0f; // radians
    float phase2 = 0.0f;
    float subPhase = 0.0f;
    float pulseWidth1 = 0.5f; // base pulse widths, fractions of a cycle, kept current by the render
    float pulseWidth2 = 0.5f;
    float inc1 = 0.0f; // radians per sample, gliding towards targetInc1
    float inc2 = 0.0f;
    float subInc = 0.0f;
    float targetInc1 = 0.0f;
    float targetInc2 = 0.0f;
    float glideRemaining = 0.0f; // 1 at the start of a glide, 0 when there is none
    float freqHz = 440.0f;
    std::int32_t filterType = 0;
    float cutoff = 1000.0f;
    float resonance = 0.3f;
    float keyTrack = 0.5f;
    float filterEnvAmount = 0.5f;
    std::int32_t unisonCount = 1; // 1..7
    float unisonDetune = 0.1f;
    float unisonSpread = 0.5f;
    Envelope ampEnv;
    Envelope filtEnv;
    Ladder24State ladder24;
    Ladder12State ladder12;
    SvfState svf;    // "SVF", and the first "Vocal" stage
    SvfState vocal2; // the second "Vocal" stage
    CombState comb;
    RememberedCutoff filterCutoffMemo; // the cutoff's costly steps, redone only when their inputs move
    RememberedCall vocal2Tangent;      // the second "Vocal" stage's coefficient

    // Where a glide starts, in octaves from the note's own pitch (negative: from below). The
    // increments sit at targetInc x 2^(glideOctaves x glideRemaining), so they move evenly in pitch
    // and land on their targets when glideRemaining runs out.
    float glideOctaves = 0.0f;

    // Set by the note-on that starts the voice and cleared when the next samples are rendered: a
    // later note-on at the same sample position steals another voice while one is left, so a chord
    // keeps its notes.
    bool justStarted = false;

    // Moves the increments one sample along the glide; glideCoef is one over the glide time in
    // samples. A coefficient of 0 (the glide time set to 0 meanwhile) ends the glide on the spot.
    void glideStep (float glideCoef) noexcept;

    // One sample of the oscillators, sub and noise, mixed and averaged over the unison copies; then
    // advances the three phases. pitchMod moves every oscillator by that many octaves, pwMod is
    // added to both pulse widths, and noise is the engine's generator. The oscillators are mixed by
    // params.oscMix, or by the given oscMix where the modulation moves it for this voice.
    float oscillatorSample (const EngineParams& params, float pitchMod, float pwMod,
                            NoiseGenerator& noise) noexcept;
    float oscillatorSample (const EngineParams& params, float pitchMod, float pwMod, NoiseGenerator& noise,
                            float oscMix) noexcept;

    // 2 to the pitch modulation, held within 16 octaves either way.
    static float pitchFactor (float pitchMod) noexcept;

    // The unison copies the oscillators run, unisonCount held within 1..7.
    std::int32_t unisonCopies() const noexcept
    {
        return unisonCount < 1 ? 1 : (unisonCount > 7 ? 7 : unisonCount);
    }

    // One sample of the selected filter model on x, its cutoff moved by key tracking, the filter
    // envelope's level and the modulation's cutoff sum; the drive, resonance and envelope amount
    // as `modulation` moves them.
    float filterSample (float x, float filterEnvLevel, float cutoffMod, float sampleRate,
                        const FilterModulation& modulation = {});
};
