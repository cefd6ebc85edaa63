#include "SavedState.h"

#include <charconv>
#include <cmath>
#include <optional>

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
    juce::ValueTree tree (root.getTagName());

    for (auto* p : parameters)
    {
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            juce::ValueTree entry (entryType);
            entry.setProperty (idAttribute, parameter->paramID, nullptr);
            entry.setProperty (valueAttribute, restoredValue (root, *parameter), nullptr);
            tree.appendChild (entry, nullptr);
        }
    }

    return tree;
}
} // namespace SavedState
