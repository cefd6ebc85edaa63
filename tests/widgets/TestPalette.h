#pragma once

#include "Palette.h"

#include <juce_graphics/juce_graphics.h>

// Nine clearly different opaque colours, so that a colour read from the wrong field shows at once.
inline Palette makeTestPalette()
{
    Palette palette;
    palette.panel = juce::Colour (0xffffffff);
    palette.outline = juce::Colour (0xff0000ff);
    palette.text = juce::Colour (0xff101010);
    palette.textDim = juce::Colour (0xff00a000);
    palette.accent = juce::Colour (0xffff0000);
    palette.track = juce::Colour (0xff00c0c0);
    palette.background = juce::Colour (0xffe0e0a0);
    palette.accentText = juce::Colour (0xffc000c0);
    palette.extra = juce::Colour (0xff808000);
    return palette;
}

// Pixels drawn on an opaque background, so every pixel read back is opaque and comparable.
inline juce::Image makeCanvas (int width, int height, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    return image;
}
