#include "ValueTexts.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <limits>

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

namespace
{
// A typed text split into its number and whatever follows it.
struct Reading
{
    double number;
    juce::String unit;
};

// Reads an optional sign, then digits with at most one decimal point, then the unit, spaces allowed
// around each. Exponents, "inf" and "nan" are not numbers anyone reads off a display, so text
// holding them reads as nothing rather than as a value nobody meant.
std::optional<Reading> read (const juce::String& text)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();

    if (*p == '+' || *p == '-')
        ++p;

    int digits = 0, points = 0;

    for (;; ++p)
    {
        if (juce::CharacterFunctions::isDigit (*p))
            ++digits;
        else if (*p == '.' && points == 0)
            ++points;
        else
            break;
    }

    if (digits == 0)
        return std::nullopt;

    const int numberLength = static_cast<int> (p - trimmed.getCharPointer());
    const double number = trimmed.substring (0, numberLength).getDoubleValue();

    if (std::isnan (number))
        return std::nullopt;

    return Reading{number, trimmed.substring (numberLength).trim()};
}

// Within float's range, so that a run of nines typed into a box clamps like any large value.
float toFloat (double number)
{
    const double largest = std::numeric_limits<float>::max();
    return static_cast<float> (juce::jlimit (-largest, largest, number));
}

bool isOneOf (const juce::String& unit, std::initializer_list<const char*> units,
              const juce::String& unitLabel)
{
    if (unit.isEmpty() || (unitLabel.isNotEmpty() && unit.equalsIgnoreCase (unitLabel)))
        return true;

    for (const auto* u : units)
        if (unit.equalsIgnoreCase (u))
            return true;

    return false;
}
} // namespace

std::optional<float> percentValue (const juce::String& text, const juce::String& unitLabel)
{
    const auto reading = read (text);

    if (! reading || ! isOneOf (reading->unit, {"%"}, unitLabel))
        return std::nullopt;

    return toFloat (reading->number / 100.0);
}

std::optional<float> decibelValue (const juce::String& text, const juce::String& unitLabel)
{
    const auto reading = read (text);

    if (! reading || ! isOneOf (reading->unit, {"dB"}, unitLabel))
        return std::nullopt;

    return juce::Decibels::decibelsToGain (toFloat (reading->number));
}

std::optional<float> frequencyValue (const juce::String& text, const juce::String& unitLabel)
{
    const auto reading = read (text);

    if (! reading)
        return std::nullopt;

    if (reading->unit.equalsIgnoreCase ("k") || reading->unit.equalsIgnoreCase ("kHz"))
        return toFloat (reading->number * 1000.0);

    if (! isOneOf (reading->unit, {"Hz"}, unitLabel))
        return std::nullopt;

    return toFloat (reading->number);
}

std::optional<float> numberValue (const juce::String& text, const juce::String& unitLabel)
{
    const auto reading = read (text);

    if (! reading || ! isOneOf (reading->unit, {}, unitLabel))
        return std::nullopt;

    return toFloat (reading->number);
}
} // namespace ValueTexts
