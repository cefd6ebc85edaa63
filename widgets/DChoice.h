#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace dshared
{

/** A combo box listing a choice parameter's choices, with its caption above it.

    The parameter tree and the look-and-feel belong to the caller and must outlive the widget. The
    attachment is declared after the box so that it lets go of the box before the box dies.
*/
class DChoice : public juce::Component
{
public:
    /** An empty tooltip makes the caption serve as tooltip and help text. A parameter that is not a
        choice parameter leaves the box without items.
    */
    DChoice (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
             const juce::String& caption, juce::LookAndFeel* lookAndFeelToUse, const juce::String& tooltip);
    ~DChoice() override;

    void resized() override;

    juce::Label label;
    juce::ComboBox box;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DChoice)
};

} // namespace dshared
