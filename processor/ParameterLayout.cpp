/*
 * Builds the processor's parameter layout through three helpers: floats with a range, step, skew,
 * default, unit label and a pair of text functions; choices from the lists in ChoiceLists; and
 * on/off toggles. The IDs given here are the strings ParameterSnapshot looks up, so renaming one
 * means renaming it there too. Every parameter ID carries version number 0, and the order of the
 * calls is the order in which the layout holds the parameters.
 */
#include "ChoiceLists.h"
#include "ValueTexts.h"
#include "VexlorAudioProcessor.h"

#include <memory>

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// A value text and the function that reads it back, always handed on together.
struct TextForm
{
    // Turns a value into its display text, given the longest text the caller can show.
    juce::String (*toText) (float value, int maximumLength);
    // Reads text back into a value, given the parameter's unit label; an empty optional means the
    // text names no value.
    std::optional<float> (*toValue) (const juce::String& text, const juce::String& unitLabel);
};

constexpr TextForm percent{ValueTexts::percentText, ValueTexts::percentValue};
constexpr TextForm decibels{ValueTexts::decibelText, ValueTexts::decibelValue};
constexpr TextForm frequency{ValueTexts::frequencyText, ValueTexts::frequencyValue};
// The last three forms share one reader, numberValue, and differ only in their text function.
constexpr TextForm integer{ValueTexts::integerText, ValueTexts::numberValue};
constexpr TextForm oneDecimal{ValueTexts::oneDecimalText, ValueTexts::numberValue};
constexpr TextForm twoDecimal{ValueTexts::twoDecimalText, ValueTexts::numberValue};

// One float parameter's definition, filled in brace order: id, name, range start and end, step (0
// for a continuous range), skew (1 for linear), default, unit label (empty for none) and text
// form.
struct FloatParameter
{
    juce::String id;
    juce::String name;
    float start, end, interval, skew, defaultValue;
    const char* label;
    TextForm form;
};

void addFloat (Layout& layout, const FloatParameter& definition)
{
    // Text that reads as no value must leave the parameter where it stands, and only the parameter
    // knows where that is: the function learns of it as soon as the parameter exists.
    auto parameter = std::make_shared<const juce::AudioParameterFloat*> (nullptr);
    // Copied out of the definition so that the lambda keeps plain values, since each definition is
    // a braced temporary gone once addFloat returns.
    const auto toValue = definition.form.toValue;
    const juce::String label (definition.label);
    const float start = definition.start, end = definition.end;

    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction (definition.form.toText)
                          .withValueFromStringFunction (
                              [parameter, toValue, label, start, end] (const juce::String& text)
                              {
                                  // Parsed values outside the range are clamped: typing 25000 for
                                  // the cutoff, whose range is 20 to 18000, sets 18000.
                                  if (const auto value = toValue (text, label))
                                      return juce::jlimit (start, end, *value);

                                  // Otherwise the parameter's current value comes back, so text
                                  // that names no value changes nothing.
                                  return (*parameter)->get();
                              });

    // An empty label, as on every percentage parameter, adds no label at all.
    if (label.isNotEmpty())
        attributes = attributes.withLabel (label);

    // The range's last argument keeps the skew one-sided: with a skew of 0.3, as on the envelope
    // times, LFO rates and the cutoff, more of a control's travel goes to the low end of the
    // range.
    auto created = std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{definition.id, 0}, definition.name,
        juce::NormalisableRange<float> (start, end, definition.interval, definition.skew, false),
        definition.defaultValue, attributes);
    *parameter = created.get();
    // The pointer is filled before ownership passes to the layout, so the text reader can reach
    // its parameter once the layout is in use.
    layout.add (std::move (created));
}

void addChoice (Layout& layout, const juce::String& id, const juce::String& name,
                const juce::StringArray& choices)
{
    // Every choice starts at index 0, the first text of its list.
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{id, 0}, name, choices, 0));
}

void addBool (Layout& layout, const char* id, const char* name, bool defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{id, 0}, name, defaultValue));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout VexlorAudioProcessor::createParameterLayout()
{
    Layout layout;

    addChoice (layout, "osc1Type", "Osc 1 Tipo", ChoiceLists::waveforms());
    // Pitch moves in steps of 0.5 st from -24 to +24, starting centred at 0.
    addFloat (layout, {"osc1Pitch", "Osc 1 Pitch", -24.0f, 24.0f, 0.5f, 1.0f, 0.0f, "st", oneDecimal});
    addFloat (layout, {"osc1PW", "Osc 1 PW", 0.01f, 0.99f, 0.01f, 1.0f, 0.5f, "", percent});
    addChoice (layout, "osc2Type", "Osc 2 Tipo", ChoiceLists::waveforms());
    addFloat (layout, {"osc2Pitch", "Osc 2 Pitch", -24.0f, 24.0f, 0.5f, 1.0f, 0.0f, "st", oneDecimal});
    addFloat (layout, {"osc2PW", "Osc 2 PW", 0.01f, 0.99f, 0.01f, 1.0f, 0.5f, "", percent});
    addFloat (layout, {"oscMix", "Osc Mix", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", percent});
    addFloat (layout, {"detuneCents", "Detune", 0.0f, 50.0f, 1.0f, 1.0f, 6.0f, "ct", integer});
    addFloat (layout, {"unisonVoices", "Unison Voces", 1.0f, 7.0f, 1.0f, 1.0f, 1.0f, "", integer});
    addFloat (layout, {"unisonDetune", "Unison Detune", 0.0f, 1.0f, 0.0f, 1.0f, 0.1f, "", percent});
    addFloat (layout, {"unisonSpread", "Unison Spread", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", percent});
    addFloat (layout, {"subMix", "Sub", 0.0f, 1.0f, 0.0f, 1.0f, 0.3f, "", percent});
    addFloat (layout, {"noiseMix", "Noise", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", percent});
    addChoice (layout, "filterType", "Filtro Tipo", ChoiceLists::filterModels());
    // The cutoff's skew of 0.3 spreads 20 Hz to 18 kHz so the default of 1000 Hz sits well inside
    // the control's travel rather than near its bottom.
    addFloat (layout, {"cutoff", "Corte", 20.0f, 18000.0f, 0.0f, 0.3f, 1000.0f, "Hz", frequency});
    addFloat (layout, {"resonance", "Resonancia", 0.0f, 1.0f, 0.0f, 1.0f, 0.3f, "", percent});
    addFloat (layout, {"filterEnv", "Env Filtro", 0.0f, 1.0f, 0.0f, 1.0f, 0.55f, "", percent});
    addFloat (layout, {"filterDrive", "Filtro Drive", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", percent});
    addFloat (layout, {"filterKeyTrack", "Key Track", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", percent});
    addChoice (layout, "ampEnvType", "Amp Env Tipo", ChoiceLists::envelopeTypes());
    addFloat (layout, {"attack", "Ataque", 0.1f, 10000.0f, 0.1f, 0.3f, 5.0f, "ms", integer});
    addFloat (layout, {"hold", "Hold", 0.0f, 2000.0f, 1.0f, 1.0f, 0.0f, "ms", integer});
    addFloat (layout, {"decay", "Decay", 1.0f, 15000.0f, 0.5f, 0.3f, 120.0f, "ms", integer});
    addFloat (layout, {"sustain", "Sustain", 0.0f, 1.0f, 0.0f, 1.0f, 0.7f, "", percent});
    addFloat (layout, {"release", "Release", 1.0f, 20000.0f, 1.0f, 0.3f, 200.0f, "ms", integer});
    addChoice (layout, "filtEnvType", "Filt Env Tipo", ChoiceLists::envelopeTypes());
    addFloat (layout, {"fAttack", "Filt Ataque", 0.1f, 5000.0f, 0.1f, 0.3f, 1.0f, "ms", integer});
    addFloat (layout, {"fHold", "Filt Hold", 0.0f, 2000.0f, 1.0f, 1.0f, 0.0f, "ms", integer});
    addFloat (layout, {"fDecay", "Filt Decay", 1.0f, 10000.0f, 0.5f, 0.3f, 80.0f, "ms", integer});
    addFloat (layout, {"fSustain", "Filt Sustain", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "", percent});
    addFloat (layout, {"fRelease", "Filt Release", 1.0f, 15000.0f, 1.0f, 0.3f, 150.0f, "ms", integer});
    addFloat (layout, {"lfo1Rate", "LFO 1 Rate", 0.01f, 30.0f, 0.01f, 0.3f, 0.5f, "Hz", twoDecimal});
    addFloat (layout, {"lfo1Amount", "LFO 1 Amt", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", percent});
    addChoice (layout, "lfo1Target", "LFO 1 Target", ChoiceLists::lfoTargets());
    addFloat (layout, {"lfo1Delay", "LFO 1 Delay", 0.0f, 5000.0f, 1.0f, 1.0f, 0.0f, "ms", integer});
    addFloat (layout, {"lfo2Rate", "LFO 2 Rate", 0.01f, 30.0f, 0.01f, 0.3f, 2.0f, "Hz", twoDecimal});
    addFloat (layout, {"lfo2Amount", "LFO 2 Amt", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", percent});
    addChoice (layout, "lfo2Target", "LFO 2 Target", ChoiceLists::lfoTargets());

    // Four identical mod slots: slot 2, for example, adds mod2Src, mod2Dst and mod2Amt, named Mod
    // 2 Src, Mod 2 Dst and Mod 2 Amt.
    for (int slot = 1; slot <= 4; ++slot)
    {
        const auto id = "mod" + juce::String (slot);
        const auto name = "Mod " + juce::String (slot);
        addChoice (layout, id + "Src", name + " Src", ChoiceLists::modSources());
        addChoice (layout, id + "Dst", name + " Dst", ChoiceLists::modDestinations());
        // Amounts are bipolar, from -1 to 1, and start at 0.
        addFloat (layout, {id + "Amt", name + " Amt", -1.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", percent});
    }

    // Of the two toggles only the chorus starts on.
    addBool (layout, "chorus", "Coro", true);
    addFloat (layout, {"chorusMix", "Coro Mix", 0.0f, 1.0f, 0.0f, 1.0f, 0.35f, "", percent});
    addFloat (layout, {"chorusRate", "Coro Rate", 0.05f, 5.0f, 0.01f, 1.0f, 0.35f, "Hz", twoDecimal});
    addFloat (layout, {"chorusDepth", "Coro Depth", 0.0f, 0.01f, 0.0f, 1.0f, 0.0022f, "", twoDecimal});
    addFloat (layout, {"gain", "Nivel", 0.0f, 1.0f, 0.0f, 1.0f, 0.6f, "", decibels});
    addFloat (layout, {"pan", "Pan", -1.0f, 1.0f, 0.0f, 1.0f, 0.0f, "", percent});
    addBool (layout, "monoMode", "Mono", false);
    addFloat (layout, {"glideMs", "Glide", 0.0f, 5000.0f, 1.0f, 1.0f, 0.0f, "ms", integer});

    return layout;
}
