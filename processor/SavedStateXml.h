#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The XML of a state block, the framework's binary XML block (juce::AudioProcessor::copyXmlToBinary:
// a magic number, the text's length, the text), read safely whoever wrote it.
//
// The framework's XML reader is lenient, and unsafe on text that its writer never writes: a
// multi-byte character cut short walks it past the end of its buffer, a processing instruction
// inside an element followed by text sends it round the same characters for ever, every level of
// nesting costs it a level of recursion (enough of them overflow the stack), and a document type may
// declare entities for it to expand. So the text is checked first against what the writer writes,
// and only then handed to the reader.
namespace SavedStateXml
{
// A parameter tree nests two levels deep; the rest is room for what a later version may add.
constexpr int maximumDepth = 16;

// Whether the text is of the writer's kind: well-formed UTF-8 holding an optional "<?xml ... ?>"
// declaration and one element, whose elements nest at most maximumDepth deep and hold only
// attributes, text and elements; names of ASCII letters, digits and "_:.-"; attribute values quoted,
// without "<"; entities only the five named ones and numeric ones of a character. No instruction,
// comment, section or document type.
bool isWritersKind (const char* text, int length);

// The block's XML element; null when the block is not such a block, or its text is not of the
// writer's kind.
std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);
} // namespace SavedStateXml
