#pragma once

#include "ModSlot.h"

#include <array>
#include <cstdint>

// A block's snapshot of every parameter the engine reads, in each parameter's plain units:
// choices as their index, toggles as bool, times in ms, frequencies in Hz, levels 0..1.
// The defaults equal the parameters' defaults.
struct EngineParams
{
    std::int32_t osc1Type = 0;
    std::int32_t osc2Type = 0;
    float osc1Pitch = 0.0f;
    float osc2Pitch = 0.0f;
    float osc1PW = 0.5f; // base pulse widths of "Square" and "PWM", fractions of a cycle
    float osc2PW = 0.5f;
    float oscMix = 0.5f;
    float detuneCents = 6.0f;
    float unisonVoices = 1.0f;
    float unisonDetune = 0.1f;
    float unisonSpread = 0.5f;
    float subMix = 0.3f;
    float noiseMix = 0.0f;
    std::int32_t filterType = 0;
    float cutoff = 1000.0f;
    float resonance = 0.3f;
    float filterEnv = 0.55f;
    float filterDrive = 0.0f;
    float filterKeyTrack = 0.5f;
    std::int32_t ampEnvType = 0;
    float attack = 5.0f;
    float hold = 0.0f;
    float decay = 120.0f;
    float sustain = 0.7f;
    float release = 200.0f;
    std::int32_t filtEnvType = 0;
    float fAttack = 1.0f;
    float fHold = 0.0f;
    float fDecay = 80.0f;
    float fSustain = 0.5f;
    float fRelease = 150.0f;
    float lfo1Rate = 0.5f;
    float lfo1Amount = 0.0f;
    std::int32_t lfo1Target = 0;
    float lfo1Delay = 0.0f;
    float lfo2Rate = 2.0f;
    float lfo2Amount = 0.0f;
    std::int32_t lfo2Target = 0;
    std::array<ModSlot, 4> mod{};
    float gain = 0.6f;
    float pan = 0.0f;
    bool chorus = true;
    float chorusMix = 0.35f;
    float chorusRate = 0.35f;
    float chorusDepth = 0.0022f;
    std::int32_t maxVoices = 8;
    bool monoMode = false;
    float glideMs = 0.0f;
};
