/*
 * Draws a vertical level bar. setLevel clamps its input to 0..1 and setCaption stores text, and
 * each asks for a repaint. paint then reads the palette, the level and the caption to draw the
 * outlined bar, its gradient fill and the caption beneath it.
 */
#include "Meter.h"

#include "makeFont.h"

namespace dorvu
{

Meter::Meter (const Palette& paletteToUse) : palette (&paletteToUse)
{
    // Fixed texts for assistive tools: they describe the meter, not what its owner feeds it.
    setName ("Envelope meter");
    setHelpText ("Displays the current synth envelope level");
}

Meter::~Meter() = default;

void Meter::setCaption (const juce::String& newCaption)
{
    caption = newCaption;
    repaint();
}

void Meter::setLevel (float newLevel)
{
    if (newLevel < 0.0f)
        level = 0.0f;
    else if (newLevel > 1.0f)
        level = 1.0f;
    else
        level = newLevel;

    repaint();
}

void Meter::paint (juce::Graphics& g)
{
    auto r = getLocalBounds().toFloat().reduced (1.0f, 0.0f);

    // The bar keeps 8 px clear on each side and 2 px top and bottom, then gives 18 px at its
    // bottom to the caption, so a 100 px tall meter gets a 78 px bar.
    auto bar = r.reduced (8.0f, 2.0f);
    bar.removeFromBottom (18.0f);

    g.setColour (palette->panel);
    g.fillRoundedRectangle (bar, 5.0f);
    g.setColour (palette->outline);
    g.drawRoundedRectangle (bar, 5.0f, 1.0f);

    // For example, a level of 0.5 on that 78 px bar fills 39 px up from its bottom.
    const float fillHeight = juce::jmax (bar.getHeight() * level, 0.0f);
    const juce::Rectangle<float> fill (bar.getX(), bar.getBottom() - fillHeight, bar.getWidth(), fillHeight);

    // Strongest at the bottom, fading upwards over the fill's own height.
    g.setGradientFill (juce::ColourGradient (palette->accent.withAlpha (0.95f), fill.getBottomLeft(),
                                             palette->accent.withAlpha (0.35f), fill.getTopLeft(), false));
    g.fillRoundedRectangle (fill, 4.0f);

    g.setColour (palette->textDim);
    g.setFont (dshared::makeFont (10.0f, "Bold"));
    g.drawText (caption, r.withTop (r.getBottom() - juce::jmin (18.0f, r.getHeight())),
                juce::Justification::centredBottom, true);
}

} // namespace dorvu
