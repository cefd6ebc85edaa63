#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The XML of a state block, the framework's binary XML block (juce::AudioProcessor::copyXmlToBinary:
// a magic number, the text's length, the text), read safely whoever wrote it.
namespace SavedStateXml
{
// The block's XML element; null when the block is not such a block, or when its text holds what the
// framework's writer never writes and its reader cannot safely read:
// - text that is not well-formed UTF-8: the reader steps over the bytes that a multi-byte character
//   announces without looking at them, so a character cut short walks it past the end of its buffer;
// - a processing instruction ("<?") after the declaration: one inside an element, followed by text,
//   sends the reader round the same characters for ever;
// - a declaration, comment or section of the "<!" kinds: none belongs in a parameter tree, and a
//   document type may declare entities for the reader to expand;
// - elements nested deeper than maximumDepth: each level costs the reader a level of recursion, and
//   enough of them overflow the calling thread's stack.
std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);

// A parameter tree nests two levels deep; the rest is room for what a later version may add.
constexpr int maximumDepth = 16;
} // namespace SavedStateXml
