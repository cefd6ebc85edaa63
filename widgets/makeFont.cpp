/*
 * Builds fonts on the default sans-serif face, and an empty style falls back to Regular.
 */
#include "makeFont.h"

namespace dshared
{

juce::Font makeFont (float height, const juce::String& style)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(),
                       style.isEmpty() ? juce::String ("Regular") : style, height);
}

} // namespace dshared
