#pragma once

#include "Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace dshared
{

/** The shared look-and-feel: palette colours for knobs, text boxes, combo boxes, menus, toggles and
    labels, and a slim rotary knob (background arc, value arc, thumb dot).

    The palette is read only here in the constructor; changing it afterwards does not reach the
    look-and-feel. Components hold it by plain pointer, so it must outlive all of them.
*/
class DLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit DLookAndFeel (const Palette& palette);
    ~DLookAndFeel() override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider& slider) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DLookAndFeel)
};

} // namespace dshared
