#pragma once

#include <juce_graphics/juce_graphics.h>

namespace dshared
{

/** Makes the default sans-serif font of the given height and typeface style ("Bold", or empty for the
    regular style).

    This JUCE version has no font-options builder; every caption, header and title font goes through
    here so that they all come out the same way.
*/
juce::Font makeFont (float height, const juce::String& style = {});

} // namespace dshared
