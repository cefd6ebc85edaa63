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

float restoredValue (const juce::XmlElement& root, const juce::RangedAudioParameter& parameter)
{
    std::optional<float> saved;

    for (auto* entry : root.getChildIterator())
        if (entry->hasTagName (entryType.toString()) &&
            entry->getStringAttribute (idAttribute) == parameter.paramID &&
            entry->hasAttribute (valueAttribute.toString()))
            if (const auto value = readNumber (entry->getStringAttribute (valueAttribute)))
                saved = value;

    if (! saved.has_value())
        return parameter.convertFrom0to1 (parameter.getDefaultValue());

    const auto& range = parameter.getNormalisableRange();
    const auto clamped = juce::jlimit (range.start, range.end, *saved);
    return parameter.convertFrom0to1 (parameter.convertTo0to1 (clamped));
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
