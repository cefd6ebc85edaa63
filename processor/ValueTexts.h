#pragma once

#include <juce_core/juce_core.h>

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
} // namespace ValueTexts
