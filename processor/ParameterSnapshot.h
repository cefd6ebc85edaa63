#pragma once

#include "EngineParams.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// The block's view of the parameter tree. Every parameter the engine reads is looked up by ID once,
// at construction, so the audio thread reads plain atomics: no string is built, nothing allocated.
class ParameterSnapshot
{
public:
    explicit ParameterSnapshot (juce::AudioProcessorValueTreeState& apvts);

    // Reads each parameter once, in a fixed order, into the record's field of the same name: choices
    // as their index, toggles as true above 0.5, floats unchanged. maxVoices is always 8.
    void read (EngineParams& params) const noexcept;

private:
    using Raw = const std::atomic<float>*;

    struct ModSlotValues
    {
        Raw src = nullptr;
        Raw dst = nullptr;
        Raw amt = nullptr;
    };

    Raw osc1Type, osc2Type;
    Raw osc1Pitch, osc2Pitch, osc1PW, osc2PW, oscMix, detuneCents, unisonVoices, unisonDetune, unisonSpread,
        subMix, noiseMix;
    Raw filterType;
    Raw cutoff, resonance, filterEnv, filterDrive, filterKeyTrack;
    Raw ampEnvType;
    Raw attack, hold, decay, sustain, release;
    Raw filtEnvType;
    Raw fAttack, fHold, fDecay, fSustain, fRelease, lfo1Rate, lfo1Amount;
    Raw lfo1Target;
    Raw lfo1Delay, lfo2Rate, lfo2Amount;
    Raw lfo2Target;
    std::array<ModSlotValues, 4> mod;
    Raw chorus;
    Raw chorusMix, chorusRate, chorusDepth, gain, pan;
    Raw monoMode;
    Raw glideMs;
};
