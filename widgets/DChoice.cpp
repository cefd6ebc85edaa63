#include "DChoice.h"

#include "makeFont.h"

namespace dshared
{

DChoice::DChoice (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                  const juce::String& caption, juce::LookAndFeel* lookAndFeelToUse,
                  const juce::String& tooltip)
    : label ({}, caption)
{
    const juce::String tooltipText = tooltip.isNotEmpty() ? tooltip : caption;

    box.setLookAndFeel (lookAndFeelToUse);
    box.setName (caption + " " + parameterID);
    box.setHelpText (tooltipText);

    // The items must be in place before the attachment exists: it maps item index i to choice i and
    // selects the current choice as soon as it is created.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (parameterID)))
        box.addItemList (choice->choices, 1);

    box.setJustificationType (juce::Justification::centred);
    box.setTooltip (tooltipText);
    addAndMakeVisible (box);

    attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, parameterID, box);

    label.setFont (makeFont (11.0f, "Bold"));
    label.setJustificationType (juce::Justification::centred);
    // Clicks on the caption fall through to the widget, so the caption never takes them itself.
    label.setInterceptsMouseClicks (false, false);
    label.setLookAndFeel (lookAndFeelToUse);
    addAndMakeVisible (label);
}

DChoice::~DChoice() = default;

void DChoice::resized()
{
    auto bounds = getLocalBounds();
    const int captionHeight = juce::jmin (14, bounds.getHeight());

    label.setBounds (bounds.removeFromTop (captionHeight));
    // Two pixels off the box's top and bottom, never a negative height on a very short widget.
    box.setBounds (bounds.getX(), bounds.getY() + 2, bounds.getWidth(),
                   juce::jmax (0, bounds.getHeight() - 4));
}

} // namespace dshared
