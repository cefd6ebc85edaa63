#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace dshared
{

/** A rotary knob with a read-only value box under it and a caption below, bound to one parameter.

    The parameter tree and the look-and-feel belong to the caller and must outlive the knob. The
    attachment is declared after the slider so that it lets go of the slider before the slider dies.
*/
class DKnob : public juce::Component
{
public:
    /** An empty tooltip makes the caption serve as tooltip and help text. */
    DKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
           const juce::String& caption, juce::LookAndFeel* lookAndFeelToUse, const juce::String& tooltip);
    ~DKnob() override;

    void resized() override;

    juce::Slider slider;
    juce::Label label;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DKnob)
};

} // namespace dshared
