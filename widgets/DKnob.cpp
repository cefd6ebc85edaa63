#include "DKnob.h"

#include "makeFont.h"

namespace dshared
{

DKnob::DKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
              const juce::String& caption, juce::LookAndFeel* lookAndFeelToUse, const juce::String& tooltip)
{
    const juce::String tooltipText = tooltip.isNotEmpty() ? tooltip : caption;

    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setLookAndFeel (lookAndFeelToUse);
    slider.setName (caption + " " + parameterID);
    slider.setHelpText (tooltipText);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 84, 16);
    slider.setTooltip (tooltipText);
    addAndMakeVisible (slider);

    // The attachment hands the slider the parameter's range, value, value texts and default.
    attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterID, slider);

    label.setText (caption, juce::dontSendNotification);
    label.setFont (makeFont (11.0f, "Bold"));
    label.setJustificationType (juce::Justification::centred);
    // Clicks on the caption fall through to the widget, so the caption never steals a drag.
    label.setInterceptsMouseClicks (false, false);
    label.setLookAndFeel (lookAndFeelToUse);
    addAndMakeVisible (label);
}

DKnob::~DKnob() = default;

void DKnob::resized()
{
    auto bounds = getLocalBounds();
    const int captionHeight = juce::jmin (juce::jlimit (14, 18, bounds.getHeight() / 7), bounds.getHeight());

    label.setBounds (bounds.removeFromBottom (captionHeight));
    slider.setBounds (bounds);
}

} // namespace dshared
