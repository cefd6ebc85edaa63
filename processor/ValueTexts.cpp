#include "ValueTexts.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace ValueTexts
{
juce::String percentText (float value, int)
{
    const float percent = value * 100.0f;
    return juce::String (juce::roundToInt (percent)) + "%";
}

juce::String decibelText (float value, int)
{
    const float gain = juce::jmax (value, 0.0001f);
    return juce::Decibels::toString (juce::Decibels::gainToDecibels (gain), 2);
}

juce::String frequencyText (float value, int)
{
    if (value < 1000.0f)
        return juce::String (juce::roundToInt (value)) + " Hz";

    const float kilohertz = value / 1000.0f;
    return juce::String (kilohertz, 1) + "k";
}

juce::String integerText (float value, int)
{
    return juce::String (juce::roundToInt (value));
}

juce::String oneDecimalText (float value, int)
{
    return juce::String (value, 1);
}

juce::String twoDecimalText (float value, int)
{
    return juce::String (value, 2);
}
} // namespace ValueTexts
