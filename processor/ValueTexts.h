#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The texts a host shows for a float parameter's plain value. The maximum length a host passes is
// deliberately ignored: texts are never shortened. Pure functions, safe on any thread.
namespace ValueTexts
{
juce::String percentText (float value, int maximumLength);
juce::String decibelText (float value, int maximumLength);
juce::String frequencyText (float value, int maximumLength);
juce::String integerText (float value, int maximumLength);
juce::String oneDecimalText (float value, int maximumLength);
juce::String twoDecimalText (float value, int maximumLength);

// The way back, for text a user types: each reads what the text function of its name shows, with or
// without the unit, and gives the plain value it stands for. The unit label, which a host shows
// beside the text, counts as that unit too ("250 ms"). Nothing when the text reads as no value;
// values outside a parameter's range are the caller's to clamp. numberValue reads the texts of
// integerText, oneDecimalText and twoDecimalText alike.
std::optional<float> percentValue (const juce::String& text, const juce::String& unitLabel);
std::optional<float> decibelValue (const juce::String& text, const juce::String& unitLabel);
std::optional<float> frequencyValue (const juce::String& text, const juce::String& unitLabel);
std::optional<float> numberValue (const juce::String& text, const juce::String& unitLabel);
} // namespace ValueTexts
