#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's colour scheme: nine ARGB colours, shared by the dshared widgets and the dorvu meter.

    A plain record with no behaviour. The editor owns the one instance and fills it. DLookAndFeel copies
    the colours it needs when it is constructed; Meter keeps the address and reads it at every paint,
    so the record must outlive every meter that points to it.
*/
struct Palette
{
    juce::Colour panel;      // meter bar, editor main panel
    juce::Colour outline;    // text-box and combo outlines, meter outline, editor panel outlines
    juce::Colour text;       // control texts, editor title
    juce::Colour textDim;    // captions, combo arrow, meter caption, editor subtitle and headers
    juce::Colour accent;     // knob value arc and thumb, menu highlight, toggle tick, meter fill
    juce::Colour track;      // knob background arc
    juce::Colour background; // text-box, combo and menu backgrounds, editor background
    juce::Colour accentText; // highlighted menu text
    juce::Colour extra;      // spare; nothing reads it
};
