#pragma once

#include <juce_core/juce_core.h>

// The texts of the six choice lists. The engine switches on the indices; hosts and the editor show
// these texts, so their order is part of the saved state's meaning.
namespace ChoiceLists
{
inline juce::StringArray waveforms()
{
    return {"Saw", "Square", "Triangle", "Sine", "PWM", "Supersaw", "Noise"};
}
inline juce::StringArray filterModels()
{
    return {"Ladder 24dB", "Ladder 12dB", "SVF", "Comb", "Vocal"};
}
inline juce::StringArray envelopeTypes()
{
    return {"ADSR", "AHDSR", "AD"};
}
inline juce::StringArray lfoTargets()
{
    return {"Off", "Pitch", "Cutoff", "PW", "Filt Env", "Amp"};
}

inline juce::StringArray modSources()
{
    return {"Off", "LFO 1", "LFO 2", "Amp Env", "Filt Env", "Velocity", "Keytrack", "ModWheel"};
}

inline juce::StringArray modDestinations()
{
    return {"Off", "Pitch", "Cutoff", "PW", "Osc Mix", "Resonance", "Drive", "Filt Env Amt"};
}
} // namespace ChoiceLists
