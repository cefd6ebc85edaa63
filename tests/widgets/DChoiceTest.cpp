/*
 * Tests the DChoice widget against a real VexlorAudioProcessor's parameter tree. The checks cover
 * how the box and caption are named, given tooltips, styled and laid out; that clicks on the
 * caption fall through; that the items match a choice parameter's list in order; and that the
 * selection follows the parameter both at construction and afterwards. The fixture gives each test
 * a fresh processor, a test palette and a look-and-feel built from that palette. Helpers set a
 * choice through the host-notifying path and read it back as a rounded raw value.
 */
#include "DChoice.h"
#include "ChoiceLists.h"
#include "DLookAndFeel.h"
#include "TestPalette.h"
#include "VexlorAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{

class ChoiceOnProcessor : public ::testing::Test
{
protected:
    VexlorAudioProcessor processor;
    Palette palette = makeTestPalette();
    // Declared after palette, so it is built from an already initialised palette, since members
    // are constructed in declaration order.
    dshared::DLookAndFeel lookAndFeel{palette};

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        return *processor.apvts.getParameter (id);
    }

    void setChoice (const juce::String& id, int index)
    {
        auto& p = parameter (id);
        // convertTo0to1 maps the choice index to its normalised value. setValueNotifyingHost makes
        // parameter listeners hear the change, as they would from the host.
        p.setValueNotifyingHost (p.convertTo0to1 ((float) index));
    }

    int choiceIndex (const juce::String& id)
    {
        // A choice parameter's raw value is its index stored as a float, so rounding recovers the
        // index.
        return juce::roundToInt (processor.apvts.getRawParameterValue (id)->load());
    }

    static juce::StringArray itemTexts (const juce::ComboBox& box)
    {
        juce::StringArray texts;
        for (int i = 0; i < box.getNumItems(); ++i)
            texts.add (box.getItemText (i));
        return texts;
    }
};

TEST_F (ChoiceOnProcessor, NamesTheBoxAndUsesTheTooltipOrElseTheCaption)
{
    struct Case
    {
        const char* id;
        const char* caption;
        const char* tooltip;
        const char* name;
        const char* tooltipText;
    };

    // The first case has a tooltip. The second has an empty one and expects the caption in its
    // place. The box's name is the caption, a space and the parameter id.
    for (const auto& c : {Case{"filterType", "Filtro Tipo", "Filter model (filterType)",
                               "Filtro Tipo filterType", "Filter model (filterType)"},
                          Case{"osc1Type", "Osc 1 Tipo", "", "Osc 1 Tipo osc1Type", "Osc 1 Tipo"}})
    {
        SCOPED_TRACE (c.id);
        dshared::DChoice choice (processor.apvts, c.id, c.caption, &lookAndFeel, c.tooltip);

        EXPECT_EQ (choice.box.getName(), c.name);
        EXPECT_EQ (choice.box.getHelpText(), c.tooltipText);
        EXPECT_EQ (choice.box.getTooltip(), c.tooltipText);
        EXPECT_EQ (choice.label.getText(), c.caption);

        // The box hands its tooltip to the label inside it, which shows the selected text.
        int innerLabels = 0;
        // Exactly one Label child is expected inside the box.
        for (auto* child : choice.box.getChildren())
            if (auto* inner = dynamic_cast<juce::Label*> (child))
            {
                ++innerLabels;
                EXPECT_EQ (inner->getTooltip(), c.tooltipText);
            }
        EXPECT_EQ (innerLabels, 1);

        // Name and tooltip sit on the box alone; the wrapper component and the caption label stay
        // blank.
        EXPECT_TRUE (choice.getName().isEmpty());
        EXPECT_TRUE (choice.getHelpText().isEmpty());
        EXPECT_TRUE (choice.label.getName().isEmpty());
        EXPECT_TRUE (choice.label.getTooltip().isEmpty());
    }
}

TEST_F (ChoiceOnProcessor, StylesBoxAndCaption)
{
    dshared::DChoice choice (processor.apvts, "filterType", "Filtro Tipo", &lookAndFeel, {});

    EXPECT_EQ (choice.box.getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_TRUE (choice.label.getFont().isBold());
    EXPECT_FLOAT_EQ (choice.label.getFont().getHeight(), 11.0f);
    EXPECT_EQ (choice.label.getJustificationType(), juce::Justification (juce::Justification::centred));

    EXPECT_EQ (&choice.box.getLookAndFeel(), &lookAndFeel);
    EXPECT_EQ (&choice.label.getLookAndFeel(), &lookAndFeel);
    EXPECT_EQ (choice.box.getParentComponent(), &choice);
    EXPECT_EQ (choice.label.getParentComponent(), &choice);
    EXPECT_TRUE (choice.box.isVisible());
    EXPECT_TRUE (choice.label.isVisible());

    // The caption is drawn by the shared look-and-feel in the dim text colour.
    EXPECT_EQ (choice.label.findColour (juce::Label::textColourId), palette.textDim);
}

TEST_F (ChoiceOnProcessor, ClickOnTheCaptionFallsThroughToTheWidget)
{
    dshared::DChoice choice (processor.apvts, "filterType", "Filtro Tipo", &lookAndFeel, {});
    choice.setBounds (0, 0, 120, 40);
    choice.setVisible (true);

    bool clicksOnSelf = true, clicksOnChildren = true;
    choice.label.getInterceptsMouseClicks (clicksOnSelf, clicksOnChildren);
    EXPECT_FALSE (clicksOnSelf);
    EXPECT_FALSE (clicksOnChildren);

    // Because the label ignores clicks, hit-testing at its centre finds the DChoice itself rather
    // than the label.
    EXPECT_EQ (choice.getComponentAt (choice.label.getBounds().getCentre()), &choice);
}

TEST_F (ChoiceOnProcessor, ListsExactlyTheParameterChoicesInOrder)
{
    struct Case
    {
        const char* id;
        juce::StringArray choices;
    };

    for (const auto& c :
         {Case{"osc1Type", ChoiceLists::waveforms()}, Case{"filterType", ChoiceLists::filterModels()},
          Case{"ampEnvType", ChoiceLists::envelopeTypes()}, Case{"mod4Dst", ChoiceLists::modDestinations()}})
    {
        SCOPED_TRACE (c.id);
        dshared::DChoice choice (processor.apvts, c.id, "Caption", &lookAndFeel, {});

        // Item ids are index + 1, because a ComboBox uses id 0 to mean that nothing is selected.
        EXPECT_EQ (itemTexts (choice.box), c.choices);
        for (int i = 0; i < choice.box.getNumItems(); ++i)
            EXPECT_EQ (choice.box.getItemId (i), i + 1);
    }
}

TEST_F (ChoiceOnProcessor, SelectsTheCurrentChoiceAtOnce)
{
    struct Case
    {
        const char* id;
        int index;
    };

    // Three envelope types at the second one; the last and the first of longer lists.
    for (const auto& c : {Case{"ampEnvType", 1}, Case{"osc2Type", 6}, Case{"lfo1Target", 0}})
    {
        SCOPED_TRACE (c.id);
        // The parameter is set before the widget exists, so the box must pick up the current value
        // in its constructor.
        setChoice (c.id, c.index);
        dshared::DChoice choice (processor.apvts, c.id, "Caption", &lookAndFeel, {});

        EXPECT_EQ (choice.box.getSelectedItemIndex(), c.index);
        EXPECT_EQ (choice.box.getSelectedId(), c.index + 1);
    }
}

TEST_F (ChoiceOnProcessor, ChangesTravelBetweenBoxAndParameterBothWays)
{
    dshared::DChoice choice (processor.apvts, "filterType", "Filtro Tipo", &lookAndFeel, {});

    // Id 4 is index 3, the fourth filter model, shown as Comb. The reverse direction sets index 1
    // and expects id 2. Both checks run with no message loop, so each direction must update
    // synchronously.
    choice.box.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (choiceIndex ("filterType"), 3);
    EXPECT_EQ (parameter ("filterType").getCurrentValueAsText(), "Comb");

    setChoice ("filterType", 1);
    EXPECT_EQ (choice.box.getSelectedId(), 2);
    EXPECT_EQ (choice.box.getText(), "Ladder 12dB");
}

TEST_F (ChoiceOnProcessor, NonChoiceOrUnknownParameterGivesAnEmptyBox)
{
    // A float parameter, a bool parameter and an unknown id: none of them gives any items, yet the
    // box is still named.
    for (const char* id : {"cutoff", "chorus", "noSuchParameter"})
    {
        SCOPED_TRACE (id);
        dshared::DChoice choice (processor.apvts, id, "Caption", &lookAndFeel, {});

        EXPECT_EQ (choice.box.getNumItems(), 0);
        EXPECT_EQ (choice.box.getSelectedId(), 0);
        EXPECT_EQ (choice.box.getName(), juce::String ("Caption ") + id);
    }
}

TEST_F (ChoiceOnProcessor, CaptionOnTopAndTheBoxBelowWithTwoPixelsOffEachEnd)
{
    struct Case
    {
        int height;
        juce::Rectangle<int> label;
        juce::Rectangle<int> box;
    };

    dshared::DChoice choice (processor.apvts, "filterType", "Filtro Tipo", &lookAndFeel, {});

    // The caption takes min(height, 14). The box starts 2 px below the caption and stops 2 px
    // above the bottom, clamped at zero height. At height 40 the caption is 14 and the box sits at
    // y 16 with height 40 - 16 - 2 = 22; height 18 gives a box height of 0, and 16 would give -2,
    // also clamped to 0. Bounds are local to the DChoice, so the (3, 9) origin does not appear.
    for (const auto& c :
         {Case{40, {0, 0, 80, 14}, {0, 16, 80, 22}}, Case{88, {0, 0, 80, 14}, {0, 16, 80, 70}},
          Case{18, {0, 0, 80, 14}, {0, 16, 80, 0}}, Case{16, {0, 0, 80, 14}, {0, 16, 80, 0}},
          Case{10, {0, 0, 80, 10}, {0, 12, 80, 0}}, Case{0, {0, 0, 80, 0}, {0, 2, 80, 0}}})
    {
        SCOPED_TRACE (c.height);
        choice.setBounds (3, 9, 80, c.height);

        EXPECT_EQ (choice.label.getBounds(), c.label);
        EXPECT_EQ (choice.box.getBounds(), c.box);
    }
}

} // namespace
