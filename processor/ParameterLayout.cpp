#include "ChoiceLists.h"
#include "ValueTexts.h"
#include "VexlorAudioProcessor.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using TextFunction = juce::String (*) (float, int);

struct FloatSpec
{
    const char* id;
    const char* name;
    float start, end, interval, skew, defaultValue;
    const char* label;
    TextFunction text;
};

void addFloat (Layout& layout, const FloatSpec& spec)
{
    auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction (spec.text);

    if (*spec.label != 0)
        attributes = attributes.withLabel (spec.label);

    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{spec.id, 0}, spec.name,
        juce::NormalisableRange<float> (spec.start, spec.end, spec.interval, spec.skew, false),
        spec.defaultValue, attributes));
}

void addChoice (Layout& layout, const juce::String& id, const juce::String& name,
                const juce::StringArray& choices)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{id, 0}, name, choices, 0));
}

void addBool (Layout& layout, const char* id, const char* name, bool defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{id, 0}, name, defaultValue));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout VexlorAudioProcessor::createParameterLayout()
{
    using namespace ValueTexts;
    Layout layout;

    addChoice (layout, "osc1Type", "Osc 1 Tipo", ChoiceLists::waveforms());
    addFloat (layout, {"osc1Pitch", "Osc 1 Pitch", -24.0f, 24.0f, 0.5f, 1.0f, 0.0f, "st", oneDecimalText});
    addFloat (layout, {"osc1PW", "Osc 1 PW", 0.01f, 0.99f, 0.01f, 1.0f, 0.5f, "", percentText});
    addChoice (layout, "osc2Type", "Osc 2 Tipo", ChoiceLists::waveforms());
    addFloat (layout, {"osc2Pitch", "Osc 2 Pitch", -24.0f, 24.0f, 0.5f, 1.0f, 0.0f, "st", oneDecimalText});
    addFloat (layout, {"osc2PW", "Osc 2 PW", 0.01f, 0.99f, 0.01f, 1.0f, 0.5f, "", percentText});
    addFloat (layout, {"oscMix", "Osc Mix", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", percentText});
    addFloat (layout, {"detuneCents", "Detune", 0.0f, 50.0f, 1.0f, 1.0f, 6.0f, "ct", integerText});
    addFloat (layout, {"unisonVoices", "Unison Voces", 1.0f, 7.0f, 1.0f, 1.0f, 1.0f, "", integerText});
    addFloat (layout, {"unisonDetune", "Unison Detune", 0.0f, 1.0f, 0.0f, 1.0f, 0.1f, "", percentText});
    addFloat (layout, {"unisonSpread", "Unison Spread", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", percentText});
    addFloat (layout, {"subMix", "Sub", 0.0f, 1.0f, 0.0f, 1.0f, 0.3f, "", percentText});
    addFloat (layout, {"noiseMix", "Noise", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", percentText});
    addChoice (layout, "filterType", "Filtro Tipo", ChoiceLists::filterModels());
    addFloat (layout, {"cutoff", "Corte", 20.0f, 18000.0f, 0.0f, 0.3f, 1000.0f, "Hz", frequencyText});
    addFloat (layout, {"resonance", "Resonancia", 0.0f, 1.0f, 0.0f, 1.0f, 0.3f, "", percentText});
    addFloat (layout, {"filterEnv", "Env Filtro", 0.0f, 1.0f, 0.0f, 1.0f, 0.55f, "", percentText});
    addFloat (layout, {"filterDrive", "Filtro Drive", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", percentText});
    addFloat (layout, {"filterKeyTrack", "Key Track", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", percentText});
    addChoice (layout, "ampEnvType", "Amp Env Tipo", ChoiceLists::envelopeTypes());
    addFloat (layout, {"attack", "Ataque", 0.1f, 10000.0f, 0.1f, 0.3f, 5.0f, "ms", integerText});
    addFloat (layout, {"hold", "Hold", 0.0f, 2000.0f, 1.0f, 1.0f, 0.0f, "ms", integerText});
    addFloat (layout, {"decay", "Decay", 1.0f, 15000.0f, 0.5f, 0.3f, 120.0f, "ms", integerText});
    addFloat (layout, {"sustain", "Sustain", 0.0f, 1.0f, 0.0f, 1.0f, 0.7f, "", percentText});
    addFloat (layout, {"release", "Release", 1.0f, 20000.0f, 1.0f, 0.3f, 200.0f, "ms", integerText});
    addChoice (layout, "filtEnvType", "Filt Env Tipo", ChoiceLists::envelopeTypes());
    addFloat (layout, {"fAttack", "Filt Ataque", 0.1f, 5000.0f, 0.1f, 0.3f, 1.0f, "ms", integerText});
    addFloat (layout, {"fHold", "Filt Hold", 0.0f, 2000.0f, 1.0f, 1.0f, 0.0f, "ms", integerText});
    addFloat (layout, {"fDecay", "Filt Decay", 1.0f, 10000.0f, 0.5f, 0.3f, 80.0f, "ms", integerText});
    addFloat (layout, {"fSustain", "Filt Sustain", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", percentText});
    addFloat (layout, {"fRelease", "Filt Release", 1.0f, 15000.0f, 1.0f, 0.3f, 150.0f, "ms", integerText});
    addFloat (layout, {"lfo1Rate", "LFO 1 Rate", 0.01f, 30.0f, 0.01f, 0.3f, 0.5f, "Hz", twoDecimalText});
    addFloat (layout, {"lfo1Amount", "LFO 1 Amt", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", percentText});
    addChoice (layout, "lfo1Target", "LFO 1 Target", ChoiceLists::lfoTargets());
    addFloat (layout, {"lfo1Delay", "LFO 1 Delay", 0.0f, 5000.0f, 1.0f, 1.0f, 0.0f, "ms", integerText});
    addFloat (layout, {"lfo2Rate", "LFO 2 Rate", 0.01f, 30.0f, 0.01f, 0.3f, 2.0f, "Hz", twoDecimalText});
    addFloat (layout, {"lfo2Amount", "LFO 2 Amt", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", percentText});
    addChoice (layout, "lfo2Target", "LFO 2 Target", ChoiceLists::lfoTargets());

    for (int slot = 1; slot <= 4; ++slot)
    {
        const auto id = "mod" + juce::String (slot);
        const auto name = "Mod " + juce::String (slot);
        addChoice (layout, id + "Src", name + " Src", ChoiceLists::modSources());
        addChoice (layout, id + "Dst", name + " Dst", ChoiceLists::modDestinations());
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID{id + "Amt", 0}, name + " Amt",
            juce::NormalisableRange<float> (-1.0f, 1.0f, 0.0f, 1.0f, false), 0.0f,
            juce::AudioParameterFloatAttributes().withStringFromValueFunction (percentText)));
    }

    addBool (layout, "chorus", "Coro", true);
    addFloat (layout, {"chorusMix", "Coro Mix", 0.0f, 1.0f, 0.0f, 1.0f, 0.35f, "", percentText});
    addFloat (layout, {"chorusRate", "Coro Rate", 0.05f, 5.0f, 0.01f, 1.0f, 0.35f, "Hz", twoDecimalText});
    addFloat (layout, {"chorusDepth", "Coro Depth", 0.0f, 0.01f, 0.0f, 1.0f, 0.0022f, "", twoDecimalText});
    addFloat (layout, {"gain", "Nivel", 0.0f, 1.0f, 0.0f, 1.0f, 0.6f, "", decibelText});
    addFloat (layout, {"pan", "Pan", -1.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", percentText});
    addBool (layout, "monoMode", "Mono", false);
    addFloat (layout, {"glideMs", "Glide", 0.0f, 5000.0f, 1.0f, 1.0f, 0.0f, "ms", integerText});

    return layout;
}
