#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Reading a saved parameter tree back: the XML that the state block holds, whoever wrote it. The
// format is the parameter tree's own: a root element holding one PARAM element per parameter, with
// the parameter's ID in "id" and its plain value in "value".
namespace SavedState
{
// A tree of the root's type holding exactly one entry per parameter, each with a value the parameter
// can take: the last readable value the root gives for that ID, clamped to the parameter's range and
// put on its steps; the parameter's default when it gives none. Elements of another type, unknown
// IDs and values that are not plain numbers are ignored. The entries come in the order in which the
// root first names their IDs, those it does not name after them in the order of a fresh instance's
// tree (by ID), and a value that the framework holds for some setting of the parameter is restored
// exactly: a state that this build or an earlier one saved saves back byte for byte. (Where the
// framework would not come to hold such a value when the tree hands it over, the parameter is set
// to hold it here, before the tree is handed over.)
juce::ValueTree restorableTree (const juce::XmlElement& root,
                                const juce::Array<juce::AudioProcessorParameter*>& parameters);
} // namespace SavedState
