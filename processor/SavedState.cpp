#include "SavedState.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace
{
const juce::Identifier entryType{"PARAM"};
const juce::Identifier idAttribute{"id"};
const juce::Identifier valueAttribute{"value"};

// A decimal number and nothing else. The framework's own reader takes the digits at the start of
// any text ("loud" reads as 0) and lets "nan" through; neither is a value anyone saved. Infinities
// are kept: they clamp to the end of the range like any other value beyond it.
std::optional<float> readNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto utf8 = trimmed.toStdString();
    const char* begin = utf8.c_str();
    const char* end = begin + utf8.size();

    if (begin != end && *begin == '+')
        ++begin;

    double value = 0.0;
    const auto [stop, error] = std::from_chars (begin, end, value);

    if (begin == end || error != std::errc() || stop != end || std::isnan (value))
        return std::nullopt;

    return (float) value;
}

// The last readable value the root gives for the parameter, clamped to its range.
std::optional<float> savedValue (const juce::XmlElement& root, const juce::RangedAudioParameter& parameter)
{
    std::optional<float> saved;

    for (auto* entry : root.getChildIterator())
        if (entry->hasTagName (entryType.toString()) &&
            entry->getStringAttribute (idAttribute) == parameter.paramID &&
            entry->hasAttribute (valueAttribute.toString()))
            if (const auto value = readNumber (entry->getStringAttribute (valueAttribute)))
                saved = value;

    if (! saved.has_value())
        return std::nullopt;

    const auto& range = parameter.getNormalisableRange();
    return juce::jlimit (range.start, range.end, *saved);
}

// The plain value that the framework's table of parameters holds, and a save writes, for the
// parameter set to a normalised value: the parameter keeps the plain value of it, and the table
// converts the parameter's normalised value back to a plain one.
float heldAt (const juce::AudioParameterFloat& parameter, float normalised)
{
    return parameter.convertFrom0to1 (parameter.convertTo0to1 (parameter.convertFrom0to1 (normalised)));
}

// On a range with a skew and no steps (the cutoff's) the conversions to and from 0..1 are not each
// other's inverse in float arithmetic: at about one knob position in 300 the table holds a value that
// converts through 0..1 to its neighbouring float (1785.6036 Hz to 1785.6031 Hz), and handed that value
// in a tree the framework would end on the neighbour, so the state would not save back as it was
// read. A setting at which the table holds the value itself lies within a few float steps of where the
// conversion puts it (at most 7 for every value the cutoff's table can hold); there is none when the
// value is not one the table can hold.
std::optional<float> settingHolding (const juce::AudioParameterFloat& parameter, float value)
{
    constexpr int reach = 16;
    auto above = parameter.convertTo0to1 (value);
    auto below = above;

    for (int step = 0; step <= reach; ++step)
    {
        if (heldAt (parameter, above) == value)
            return above;

        if (heldAt (parameter, below) == value)
            return below;

        above = std::nextafter (above, 1.0f);
        below = std::nextafter (below, 0.0f);
    }

    return std::nullopt;
}

// The value the parameter restores to, as the tree hands it to the framework.
float restoredValue (const juce::XmlElement& root, juce::RangedAudioParameter& parameter)
{
    const auto saved = savedValue (root, parameter);

    if (! saved.has_value())
        return parameter.convertFrom0to1 (parameter.getDefaultValue());

    const auto onSteps = parameter.convertFrom0to1 (parameter.convertTo0to1 (*saved));

    // A value that the table can hold though the conversion misses it: the parameter is set to hold
    // it, and the framework, finding the tree's value already held, leaves the parameter as it is.
    if (auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*> (&parameter);
        onSteps != *saved && floatParameter != nullptr)
    {
        if (const auto setting = settingHolding (*floatParameter, *saved))
        {
            parameter.setValueNotifyingHost (*setting);
            return *saved;
        }
    }

    return onSteps;
}
} // namespace

namespace SavedState
{
juce::ValueTree restorableTree (const juce::XmlElement& root,
                                const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    // The framework keeps its parameters in a table sorted by ID, and a fresh instance's tree holds
    // them in that order; a juce::String map sorts the same way (by code point).
    std::map<juce::String, juce::RangedAudioParameter*> unplaced;

    for (auto* p : parameters)
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
            unplaced.emplace (parameter->paramID, parameter);

    // The entries in the order in which the saved tree first names them, so that a state saves back
    // to the bytes it was read from, whichever order wrote it; the ones it lacks after them in the
    // framework's order, where the framework itself would add them.
    std::vector<juce::RangedAudioParameter*> order;

    for (auto* entry : root.getChildIterator())
    {
        if (! entry->hasTagName (entryType.toString()))
            continue;

        const auto known = unplaced.find (entry->getStringAttribute (idAttribute));

        if (known != unplaced.end())
        {
            order.push_back (known->second);
            unplaced.erase (known);
        }
    }

    for (const auto& [id, parameter] : unplaced)
        order.push_back (parameter);

    juce::ValueTree tree (root.getTagName());

    for (auto* parameter : order)
    {
        juce::ValueTree entry (entryType);
        entry.setProperty (idAttribute, parameter->paramID, nullptr);
        entry.setProperty (valueAttribute, restoredValue (root, *parameter), nullptr);
        tree.appendChild (entry, nullptr);
    }

    return tree;
}
} // namespace SavedState
