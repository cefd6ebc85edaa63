#pragma once

#include "Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorvu
{

/** A vertical bar showing a level 0..1 as a fill rising from the bottom, with a caption under it.

    Colours come from the palette at every paint; the palette is not owned and must outlive the meter.
    The meter only shows what it is given: it has no timer and no mouse handling.
*/
class Meter : public juce::Component
{
public:
    explicit Meter (const Palette& palette);
    ~Meter() override;

    void setCaption (const juce::String& newCaption);

    /** Clamps to 0..1 and repaints, changed or not. */
    void setLevel (float newLevel);

    void paint (juce::Graphics& g) override;

private:
    const Palette* palette;
    float level = 0.0f;
    juce::String caption;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Meter)
};

} // namespace dorvu
