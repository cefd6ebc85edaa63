/*
 * Tests dshared::DKnob against a real VexlorAudioProcessor parameter tree. Each test builds a knob
 * from a parameter id, a caption, the fixture's shared look-and-feel and an optional tooltip, then
 * inspects its two public children, slider and label. The tests check naming, layout, hit testing,
 * painting and the two-way link between the slider and the parameter. Parameter values are set
 * through the tree before or after a knob exists, so the tests show both the value a knob reads at
 * construction and the updates it follows afterwards.
 */
#include "DKnob.h"
#include "DLookAndFeel.h"
#include "TestPalette.h"
#include "VexlorAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Member order matters: palette is initialised before lookAndFeel, which is built from it. Knobs
// live in the test bodies, so they are destroyed before the look-and-feel they point at.
class KnobOnProcessor : public ::testing::Test
{
protected:
    VexlorAudioProcessor processor;
    Palette palette = makeTestPalette();
    dshared::DLookAndFeel lookAndFeel{palette};

    // Dereferences the lookup without a check, so callers pass only ids the processor defines:
    // "cutoff", "resonance" and "sustain".
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        return *processor.apvts.getParameter (id);
    }
};

TEST_F (KnobOnProcessor, NamesTheSliderAndUsesTheTooltipOrElseTheCaption)
{
    struct Case
    {
        const char* id;
        const char* caption;
        const char* tooltip;
        const char* name;
        const char* tooltipText;
    };

    // The expected name is the caption, a space, then the id. The expected tooltip is the given
    // tooltip, or the caption when the tooltip is empty, as in the "gain" case.
    for (const auto& c : {Case{"cutoff", "Corte", "Filter cutoff frequency (cutoff)", "Corte cutoff",
                               "Filter cutoff frequency (cutoff)"},
                          Case{"gain", "Nivel", "", "Nivel gain", "Nivel"}})
    {
        SCOPED_TRACE (c.id);
        // Each iteration builds a fresh knob on the same processor.
        dshared::DKnob knob (processor.apvts, c.id, c.caption, &lookAndFeel, c.tooltip);

        EXPECT_EQ (knob.slider.getName(), c.name);
        EXPECT_EQ (knob.slider.getHelpText(), c.tooltipText);
        EXPECT_EQ (knob.slider.getTooltip(), c.tooltipText);
        EXPECT_EQ (knob.label.getText(), c.caption);

        // Only the slider carries name, help text and tooltip.
        EXPECT_TRUE (knob.getName().isEmpty());
        EXPECT_TRUE (knob.getHelpText().isEmpty());
        EXPECT_TRUE (knob.label.getName().isEmpty());
        EXPECT_TRUE (knob.label.getHelpText().isEmpty());
        EXPECT_TRUE (knob.label.getTooltip().isEmpty());
    }
}

TEST_F (KnobOnProcessor, SetsUpARotaryDragKnobWithAReadOnlyValueBoxAndABoldCentredCaption)
{
    dshared::DKnob knob (processor.apvts, "resonance", "Resonancia", &lookAndFeel, {});

    EXPECT_EQ (knob.slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_FALSE (knob.slider.isTextBoxEditable());
    EXPECT_EQ (knob.slider.getTextBoxWidth(), 84);
    EXPECT_EQ (knob.slider.getTextBoxHeight(), 16);

    const auto angles = knob.slider.getRotaryParameters();
    // The arc sweeps 1.6 pi, from lower left over the top to lower right.
    EXPECT_FLOAT_EQ (angles.startAngleRadians, 1.2f * juce::MathConstants<float>::pi);
    EXPECT_FLOAT_EQ (angles.endAngleRadians, 2.8f * juce::MathConstants<float>::pi);

    EXPECT_TRUE (knob.label.getFont().isBold());
    EXPECT_FLOAT_EQ (knob.label.getFont().getHeight(), 11.0f);
    EXPECT_EQ (knob.label.getJustificationType(), juce::Justification (juce::Justification::centred));

    EXPECT_EQ (&knob.slider.getLookAndFeel(), &lookAndFeel);
    EXPECT_EQ (&knob.label.getLookAndFeel(), &lookAndFeel);
    EXPECT_EQ (knob.slider.getParentComponent(), &knob);
    EXPECT_EQ (knob.label.getParentComponent(), &knob);
    EXPECT_TRUE (knob.slider.isVisible());
    EXPECT_TRUE (knob.label.isVisible());
}

TEST_F (KnobOnProcessor, ClickOnTheCaptionFallsThroughToTheWidget)
{
    dshared::DKnob knob (processor.apvts, "cutoff", "Corte", &lookAndFeel, {});
    // Gives both children real areas: at height 120 the caption takes the bottom 17 rows.
    knob.setBounds (0, 0, 100, 120);
    knob.setVisible (true);

    bool clicksOnSelf = true, clicksOnChildren = true;
    knob.label.getInterceptsMouseClicks (clicksOnSelf, clicksOnChildren);
    EXPECT_FALSE (clicksOnSelf);
    EXPECT_FALSE (clicksOnChildren);

    // The label ignores clicks, so a hit at its centre lands on the knob itself; a hit on the
    // slider lands on a child.
    EXPECT_EQ (knob.getComponentAt (knob.label.getBounds().getCentre()), &knob);
    EXPECT_NE (knob.getComponentAt (knob.slider.getBounds().getCentre()), &knob);
}

TEST_F (KnobOnProcessor, CaptionHeightFollowsTheWidgetHeight)
{
    struct Case
    {
        int height;
        int captionHeight;
    };

    dshared::DKnob knob (processor.apvts, "cutoff", "Corte", &lookAndFeel, {});

    // The cases fit height / 7, rounded down and held between 14 and 18, but never more than the
    // height. For example, 120 / 7 gives 17, 70 / 7 is raised to 14, and a height of 10 caps the
    // caption at 10.
    for (const auto& c : {Case{0, 0}, Case{10, 10}, Case{14, 14}, Case{40, 14}, Case{70, 14}, Case{98, 14},
                          Case{105, 15}, Case{120, 17}, Case{126, 18}, Case{400, 18}})
    {
        SCOPED_TRACE (c.height);
        // The origin (5, 7) does not show in the children's bounds, which are relative to the
        // knob.
        knob.setBounds (5, 7, 90, c.height);

        EXPECT_EQ (knob.label.getBounds(),
                   juce::Rectangle<int> (0, c.height - c.captionHeight, 90, c.captionHeight));
        EXPECT_EQ (knob.slider.getBounds(), juce::Rectangle<int> (0, 0, 90, c.height - c.captionHeight));
    }
}

TEST_F (KnobOnProcessor, TakesTheParameterRangeValueAndTexts)
{
    // Set before the knob exists, so the knob must read the current value while it is constructed.
    parameter ("cutoff").setValueNotifyingHost (parameter ("cutoff").convertTo0to1 (2500.0f));
    dshared::DKnob knob (processor.apvts, "cutoff", "Corte", &lookAndFeel, {});

    EXPECT_DOUBLE_EQ (knob.slider.getMinimum(), 20.0);
    EXPECT_DOUBLE_EQ (knob.slider.getMaximum(), 18000.0);
    // The tolerance allows for the round trip through the normalised 0 to 1 value.
    EXPECT_NEAR (knob.slider.getValue(), 2500.0, 0.5);
    EXPECT_EQ (knob.slider.getTextFromValue (knob.slider.getValue()),
               parameter ("cutoff").getCurrentValueAsText());

    // Double-click returns the parameter to its default.
    EXPECT_TRUE (knob.slider.isDoubleClickReturnEnabled());
    EXPECT_NEAR (knob.slider.getDoubleClickReturnValue(),
                 parameter ("cutoff").convertFrom0to1 (parameter ("cutoff").getDefaultValue()), 0.01);
}

TEST_F (KnobOnProcessor, PaintsTheParameterPositionThroughTheSharedLookAndFeel)
{
    // The knob's own painting must match a direct drawing of the rotary knob at the parameter's
    // normalised value, in the area the slider gives its knob.
    for (const float value : {20.0f, 2500.0f, 18000.0f})
    {
        SCOPED_TRACE (value);
        parameter ("cutoff").setValueNotifyingHost (parameter ("cutoff").convertTo0to1 (value));
        dshared::DKnob knob (processor.apvts, "cutoff", "Corte", &lookAndFeel, {});
        knob.setBounds (0, 0, 100, 120);

        // The layout's sliderBounds are relative to the slider, so adding its position gives knob
        // coordinates that match the painted image.
        const auto knobArea =
            lookAndFeel.getSliderLayout (knob.slider).sliderBounds + knob.slider.getPosition();
        const juce::Colour canvas (0xff404040);

        auto painted = makeCanvas (100, 120, canvas);
        {
            juce::Graphics g (painted);
            knob.paintEntireComponent (g, false);
        }

        auto expected = makeCanvas (100, 120, canvas);
        {
            juce::Graphics g (expected);
            // The reference drawing uses the parameter's normalised value directly. For the range
            // ends, 20 and 18000, that value is 0 and 1.
            lookAndFeel.drawRotarySlider (g, knobArea.getX(), knobArea.getY(), knobArea.getWidth(),
                                          knobArea.getHeight(), parameter ("cutoff").getValue(),
                                          1.2f * juce::MathConstants<float>::pi,
                                          2.8f * juce::MathConstants<float>::pi, knob.slider);
        }

        // Only the knob area is compared; the value box and caption outside it are not.
        int differing = 0, accentPixels = 0;
        for (int y = knobArea.getY(); y < knobArea.getBottom(); ++y)
            for (int x = knobArea.getX(); x < knobArea.getRight(); ++x)
            {
                differing += painted.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
                accentPixels += painted.getPixelAt (x, y) == palette.accent ? 1 : 0;
            }

        EXPECT_EQ (differing, 0);
        EXPECT_GT (accentPixels, 5); // at the least, the thumb
    }
}

TEST_F (KnobOnProcessor, ChangesTravelBetweenKnobAndParameterBothWays)
{
    dshared::DKnob knob (processor.apvts, "resonance", "Resonancia", &lookAndFeel, {});
    // Points at the tree's atomic value, which the audio side reads.
    auto* raw = processor.apvts.getRawParameterValue ("resonance");

    // A synchronous notification lets the binding write the parameter before the next line. The
    // test assumes resonance's normalised and plain values coincide, so 0.8 reads back as 0.8.
    knob.slider.setValue (0.8, juce::sendNotificationSync);
    EXPECT_NEAR (raw->load(), 0.8f, 1.0e-6f);

    parameter ("resonance").setValueNotifyingHost (0.15f);
    EXPECT_NEAR (knob.slider.getValue(), 0.15, 1.0e-6);
}

TEST_F (KnobOnProcessor, UnknownParameterLeavesTheSliderUnboundAndItsOwnDefaults)
{
    // An unknown id gives no parameter to bind, so the slider keeps juce::Slider's own range of 0
    // to 10.
    dshared::DKnob knob (processor.apvts, "noSuchParameter", "Nada", &lookAndFeel, {});

    EXPECT_DOUBLE_EQ (knob.slider.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (knob.slider.getMaximum(), 10.0);
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), 0.0);
    // The name is still composed from the caption and the id.
    EXPECT_EQ (knob.slider.getName(), "Nada noSuchParameter");

    // Moving the unbound slider touches no parameter.
    const auto before = processor.apvts.copyState().createXml()->toString();
    knob.slider.setValue (3.0, juce::sendNotificationSync);
    EXPECT_EQ (processor.apvts.copyState().createXml()->toString(), before);
}

TEST_F (KnobOnProcessor, ParameterOutlivesADestroyedKnob)
{
    // Allocated on the heap so that it can be destroyed partway through the test.
    auto knob = std::make_unique<dshared::DKnob> (processor.apvts, "sustain", "Sustain", &lookAndFeel,
                                                  juce::String());
    // After the knob is gone, a host-side change must still reach the parameter without touching
    // the destroyed slider.
    knob.reset();

    parameter ("sustain").setValueNotifyingHost (0.9f);
    EXPECT_NEAR (processor.apvts.getRawParameterValue ("sustain")->load(), 0.9f, 1.0e-6f);

    // A second knob on the same parameter binds afresh.
    dshared::DKnob again (processor.apvts, "sustain", "Sustain", &lookAndFeel, {});
    // The new knob reads the value set while no knob existed.
    EXPECT_NEAR (again.slider.getValue(), 0.9, 1.0e-6);
}

} // namespace
