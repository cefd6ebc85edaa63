#include "DLookAndFeel.h"

#include <cmath>

namespace dshared
{

DLookAndFeel::DLookAndFeel (const Palette& palette)
{
    setColour (juce::Slider::rotarySliderFillColourId, palette.accent);
    setColour (juce::Slider::rotarySliderOutlineColourId, palette.track);
    setColour (juce::Slider::textBoxTextColourId, palette.text);
    setColour (juce::Slider::textBoxBackgroundColourId, palette.background);
    setColour (juce::Slider::textBoxOutlineColourId, palette.outline);
    setColour (juce::ComboBox::backgroundColourId, palette.background);
    setColour (juce::ComboBox::outlineColourId, palette.outline);
    setColour (juce::ComboBox::textColourId, palette.text);
    setColour (juce::ComboBox::arrowColourId, palette.textDim);
    setColour (juce::PopupMenu::backgroundColourId, palette.background);
    setColour (juce::PopupMenu::textColourId, palette.text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, palette.accent);
    setColour (juce::PopupMenu::highlightedTextColourId, palette.accentText);
    setColour (juce::ToggleButton::textColourId, palette.text);
    setColour (juce::ToggleButton::tickColourId, palette.accent);
    setColour (juce::Label::textColourId, palette.textDim);
}

DLookAndFeel::~DLookAndFeel() = default;

void DLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                     float sliderPosProportional, float rotaryStartAngle,
                                     float rotaryEndAngle, juce::Slider& slider)
{
    const float radius = 0.34f * (float) juce::jmin (width, height);
    const float centreX = (float) x + 0.5f * (float) width;
    const float centreY = (float) y + 0.5f * (float) height;
    const float angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    // withAlpha replaces the colour's own alpha: a disabled knob looks the same whatever the palette says.
    const float alpha = slider.isEnabled() ? 1.0f : 0.35f;

    const juce::PathStrokeType stroke (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    // Colours are looked up on the slider without inheriting, so a colour set on one slider wins for it only.
    juce::Path backgroundArc;
    backgroundArc.addCentredArc (centreX, centreY, radius, radius, 0.0f, rotaryStartAngle, rotaryEndAngle,
                                 true);
    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId, false).withAlpha (alpha));
    g.strokePath (backgroundArc, stroke);

    const juce::Colour fill =
        slider.findColour (juce::Slider::rotarySliderFillColourId, false).withAlpha (alpha);

    juce::Path valueArc;
    valueArc.addCentredArc (centreX, centreY, radius, radius, 0.0f, rotaryStartAngle, angle, true);
    g.setColour (fill);
    g.strokePath (valueArc, stroke);

    // Angles grow clockwise from straight up, as for the arcs, so the dot lies on the value arc's end radius.
    g.setColour (fill);
    const float thumbX = centreX + 0.72f * radius * std::sin (angle);
    const float thumbY = centreY - 0.72f * radius * std::cos (angle);
    g.fillEllipse (thumbX - 2.5f, thumbY - 2.5f, 5.0f, 5.0f);
}

} // namespace dshared
