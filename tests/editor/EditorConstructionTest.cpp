/*
 * Checks the editor as it is built: its size limits, the title, subtitle and header labels, the
 * order of its children, the one-to-one binding of controls to parameters, the controls' captions,
 * tooltips and colours, and that changes pass both ways between parameters and controls. Each test
 * runs on the OpenEditor fixture, which provides the processor, an open editor and setNormalised.
 * The editorProbe helpers find components by name or type, and the expectedEditor tables give the
 * names, kinds, captions and tooltips to expect. The file's own helpers read any control's shown
 * value as a number, so a parameter change can be traced to the single control it moves.
 */
#include "EditorProbe.h"
#include "ExpectedControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace
{
using editorProbe::allOfType;
using editorProbe::named;
using editorProbe::OpenEditor;
using expectedEditor::Kind;

// Searches the expected controls in order for the parameter ID; null when no row has it, which the
// binding test turns into a failure.
const expectedEditor::Control* expectedFor (const juce::String& id)
{
    for (const auto& control : expectedEditor::controls)
        if (id == control.id)
            return &control;

    return nullptr;
}

// What a control currently shows, whatever its kind, so that any two readings can be compared.
double shownValue (juce::Component& control)
{
    // A slider gives its value, a combo box its selected ID and a toggle 1 or 0; any other
    // component reads 0 and so never counts as moved.
    if (auto* slider = dynamic_cast<juce::Slider*> (&control))
        return slider->getValue();
    if (auto* box = dynamic_cast<juce::ComboBox*> (&control))
        return box->getSelectedId();
    if (auto* button = dynamic_cast<juce::ToggleButton*> (&control))
        return button->getToggleState() ? 1.0 : 0.0;
    return 0.0;
}

// Sliders first, then combo boxes, then toggles; the binding test takes its snapshot of shown
// values in this same order and compares them index by index.
std::vector<juce::Component*> parameterControls (juce::Component& editor)
{
    std::vector<juce::Component*> controls;
    for (auto* slider : allOfType<juce::Slider> (editor))
        controls.push_back (slider);
    for (auto* box : allOfType<juce::ComboBox> (editor))
        controls.push_back (box);
    for (auto* button : allOfType<juce::ToggleButton> (editor))
        controls.push_back (button);
    return controls;
}

using EditorConstruction = OpenEditor;

TEST_F (EditorConstruction, OpensAtItsDefaultSizeAndResizesOnlyWithinItsLimits)
{
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (editor->getWidth(), 1280);
    EXPECT_EQ (editor->getHeight(), 920);
    EXPECT_EQ (editor->getName(), "Vexlor editor");
    EXPECT_EQ (editor->getHelpText(), "Vexlor polyphonic synthesizer editor");
    EXPECT_TRUE (editor->isResizable());
    EXPECT_EQ (allOfType<juce::ResizableCornerComponent> (*editor).size(), 1u);

    struct Case
    {
        juce::Rectangle<int> asked, given;
    };

    // Each dimension is clamped on its own between 1120 by 800 and 2400 by 1600. So 400 by 300
    // grows to 1120 by 800, 1119 by 1601 becomes 1120 by 1600, 5000 by 4000 shrinks to the
    // maximum, and 1500 by 1000, already inside the limits, stays as asked.
    for (const auto& c :
         {Case{{0, 0, 1500, 1000}, {0, 0, 1500, 1000}}, Case{{0, 0, 400, 300}, {0, 0, 1120, 800}},
          Case{{0, 0, 1119, 1601}, {0, 0, 1120, 1600}}, Case{{0, 0, 5000, 4000}, {0, 0, 2400, 1600}},
          Case{{0, 0, 2400, 799}, {0, 0, 2400, 800}}})
    {
        SCOPED_TRACE (c.asked.toString());
        editor->setBoundsConstrained (c.asked);
        EXPECT_EQ (editor->getBounds(), c.given);
    }
}

TEST_F (EditorConstruction, ShowsTitleSubtitleAndNineHeadersInTheirFontsAndColours)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* helpText;
        float fontHeight;
        bool bold;
        juce::uint32 colour;
    };

    // The title is the only 24-point label and the subtitle the only label not in bold; for these
    // two, the name, the text and the help text all differ.
    std::vector<Case> cases{{"Vexlor title", "Vexlor", "Vexlor synthesizer", 24.0f, true, 0xFF1A1A1A},
                            {"Vexlor subtitle", "polyphonic analog synthesizer  -  oxtarn inspired",
                             "Polyphonic analog synthesizer inspired by Oxtarn", 11.0f, false, 0xFF8A8374}};

    // A header uses its own text as its name, text and help text, drawn in 11-point bold in the
    // dim text colour.
    for (const auto* header : expectedEditor::sectionHeaders)
        cases.push_back ({header, header, header, 11.0f, true, 0xFF8A8374});

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* label = dynamic_cast<juce::Label*> (named (*editor, c.name));
        ASSERT_NE (label, nullptr);
        // Each label must sit directly on the editor, not inside another component.
        EXPECT_EQ (label->getParentComponent(), editor.get());
        EXPECT_EQ (label->getText(), c.text);
        EXPECT_EQ (label->getHelpText(), c.helpText);
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), c.fontHeight);
        EXPECT_EQ (label->getFont().isBold(), c.bold);
        EXPECT_EQ (label->findColour (juce::Label::textColourId).getARGB(), c.colour);
        EXPECT_TRUE (label->isVisible());
    }

    for (const auto* header : expectedEditor::sectionHeaders)
    {
        SCOPED_TRACE (header);
        auto* label = dynamic_cast<juce::Label*> (named (*editor, header));
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getJustificationType(), juce::Justification::centredLeft);

        // Both flags start true, so only a call that sets both to false passes the checks below.
        bool takesClicks = true, childrenTakeClicks = true;
        label->getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
        EXPECT_FALSE (takesClicks);
        EXPECT_FALSE (childrenTakeClicks);
    }
}

TEST_F (EditorConstruction, AddsItsChildrenInDeclarationOrder)
{
    // The expected order: title, subtitle, every header, every control in table order, then the
    // meter, with the keyboard last.
    std::vector<juce::String> expected{"Vexlor title", "Vexlor subtitle"};
    for (const auto* header : expectedEditor::sectionHeaders)
        expected.push_back (header);
    for (const auto& control : expectedEditor::controls)
        expected.push_back (control.name);
    expected.push_back ("Envelope meter");
    expected.push_back ("Vexlor MIDI keyboard");

    std::vector<juce::String> actual;

    for (auto* child : editor->getChildren())
    {
        // The framework's resize grip stays on top of everything and is not the editor's own child.
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
            continue;

        // A knob or choice widget carries no name itself; its control does.
        juce::String name = child->getName();
        // An unnamed child takes the name of its first named grandchild; a child with a name of
        // its own keeps that name.
        for (auto* grandchild : child->getChildren())
            if (name.isEmpty() && grandchild->getName().isNotEmpty())
                name = grandchild->getName();

        EXPECT_TRUE (child->isVisible()) << name;
        actual.push_back (name);
    }

    // The whole vectors are compared, so an extra, a missing or a reordered child fails.
    EXPECT_EQ (actual, expected);
}

TEST_F (EditorConstruction, EveryParameterMovesExactlyOneControlAndItIsTheOneNamedForIt)
{
    const auto controls = parameterControls (*editor);
    // 41 sliders, 15 boxes and 2 toggles make 58 controls, one per parameter.
    EXPECT_EQ (allOfType<juce::Slider> (*editor).size(), 41u);
    EXPECT_EQ (allOfType<juce::ComboBox> (*editor).size(), 15u);
    EXPECT_EQ (allOfType<juce::ToggleButton> (*editor).size(), 2u);

    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), expectedEditor::controlCount);
    std::map<juce::Component*, juce::String> boundTo;

    for (auto* p : parameters)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (ranged, nullptr);
        const auto id = ranged->getParameterID();
        SCOPED_TRACE (id);

        const auto* expected = expectedFor (id);
        ASSERT_NE (expected, nullptr) << "a parameter without a control";

        // A fresh snapshot is taken for each parameter, so only the control this parameter moves
        // can differ from it.
        std::vector<double> before;
        for (auto* control : controls)
            before.push_back (shownValue (*control));

        // The value is sent to the far end from wherever it is: below 0.5 goes to 1 and anything
        // else to 0. Even a choice or a bool at its default therefore shows a change.
        setNormalised (id, ranged->getValue() < 0.5f ? 1.0f : 0.0f);

        std::vector<juce::Component*> moved;
        for (size_t i = 0; i < controls.size(); ++i)
            if (shownValue (*controls[i]) != before[i])
                moved.push_back (controls[i]);

        // Exactly one control must move. None means the parameter drives no control; two means it
        // drives two.
        ASSERT_EQ (moved.size(), 1u);
        EXPECT_EQ (moved.front()->getName(), expected->name);
        // emplace fails when an earlier parameter already moved this control, and the message then
        // names that parameter.
        EXPECT_TRUE (boundTo.emplace (moved.front(), id).second)
            << "already bound to " << boundTo[moved.front()];

        switch (expected->kind)
        {
            case Kind::Knob:
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (ranged), nullptr);
                EXPECT_NE (dynamic_cast<juce::Slider*> (moved.front()), nullptr);
                break;
            case Kind::Choice:
            {
                auto* box = dynamic_cast<juce::ComboBox*> (moved.front());
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged);
                ASSERT_NE (box, nullptr);
                ASSERT_NE (choice, nullptr);
                // The box must list exactly as many items as the parameter has choices.
                EXPECT_EQ (box->getNumItems(), choice->choices.size());
                break;
            }
            case Kind::Toggle:
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (ranged), nullptr);
                EXPECT_NE (dynamic_cast<juce::ToggleButton*> (moved.front()), nullptr);
                break;
        }

        // Back to the default before the next parameter, so each parameter is flipped from its own
        // default and not from a value an earlier pass left.
        setNormalised (id, ranged->getDefaultValue());
    }

    // Since no control was bound twice above, equal sizes mean every control found is bound to
    // some parameter.
    EXPECT_EQ (boundTo.size(), controls.size()) << "a control without a parameter";
}

TEST_F (EditorConstruction, ControlsCarryTheirCaptionsTooltipsAndTheSharedLookAndFeel)
{
    // The cutoff knob's look-and-feel is taken as the shared one; it must differ from the
    // framework default, or the sameness checks below would prove nothing.
    auto* sharedLookAndFeel = &named (*editor, "Corte cutoff")->getLookAndFeel();
    EXPECT_NE (sharedLookAndFeel, &juce::LookAndFeel::getDefaultLookAndFeel());

    for (const auto& expected : expectedEditor::controls)
    {
        SCOPED_TRACE (expected.name);
        auto* control = named (*editor, expected.name);
        ASSERT_NE (control, nullptr);

        auto* tooltipClient = dynamic_cast<juce::SettableTooltipClient*> (control);
        ASSERT_NE (tooltipClient, nullptr);
        EXPECT_EQ (tooltipClient->getTooltip(), expected.tooltip);
        EXPECT_EQ (control->getHelpText(), expected.tooltip);
        EXPECT_EQ (&control->getLookAndFeel(), sharedLookAndFeel);

        // A toggle shows its caption as button text and sits on the editor itself; every other
        // control gets a separate caption label.
        if (expected.kind == Kind::Toggle)
        {
            auto* button = dynamic_cast<juce::ToggleButton*> (control);
            ASSERT_NE (button, nullptr);
            EXPECT_EQ (button->getButtonText(), expected.caption);
            EXPECT_EQ (button->getParentComponent(), editor.get());
        }
        else
        {
            // All labels under the control's parent, less those the control itself owns, such as a
            // slider's value box, must leave exactly one: the caption.
            auto captions = allOfType<juce::Label> (*control->getParentComponent());
            captions.erase (std::remove_if (captions.begin(), captions.end(),
                                            [control] (juce::Label* l)
                                            { return l->getParentComponent() == control; }),
                            captions.end());
            ASSERT_EQ (captions.size(), 1u);
            EXPECT_EQ (captions.front()->getText(), expected.caption);
        }
    }

    // The repeated captions stay told apart by name and tooltip.
    EXPECT_EQ (dynamic_cast<juce::Slider*> (named (*editor, "Rate lfo1Rate"))->getTooltip(),
               "LFO 1 rate (lfo1Rate)");
    EXPECT_EQ (dynamic_cast<juce::Slider*> (named (*editor, "Rate lfo2Rate"))->getTooltip(),
               "LFO 2 rate (lfo2Rate)");
    EXPECT_EQ (dynamic_cast<juce::Slider*> (named (*editor, "Rate chorusRate"))->getTooltip(),
               "Chorus rate (chorusRate)");

    // The titles, meter and keyboard keep the framework's look; no tooltip window pops anything up.
    for (const auto* name : {"Vexlor title", "OSCILLATORS", "Envelope meter", "Vexlor MIDI keyboard"})
        EXPECT_NE (&named (*editor, name)->getLookAndFeel(), sharedLookAndFeel) << name;

    // No tooltip window is inside the editor, and the loop below finds none on the desktop either.
    EXPECT_TRUE (allOfType<juce::TooltipWindow> (*editor).empty());

    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        EXPECT_EQ (dynamic_cast<juce::TooltipWindow*> (juce::Desktop::getInstance().getComponent (i)),
                   nullptr);
}

TEST_F (EditorConstruction, ControlsAndCaptionsDrawInThePalettesColours)
{
    // The editor's palette: text and accent 0xFF1A1A1A, dim text 0xFF8A8374, track 0xFFD5C9AF, background
    // 0xFFF2EBD9, outline 0xFFDCD0B8 and the highlighted menu text 0xFFFBF6E9, handed to every control
    // through the shared look-and-feel.
    struct Case
    {
        const char* control;
        int colourId;
        juce::uint32 argb;
        const char* what;
    };

    // Each row names a control, a framework colour ID and the ARGB that the ID must resolve to;
    // the cutoff knob, the filter-type box and the chorus toggle are checked for their kinds.
    const Case cases[] = {
        {"Corte cutoff", juce::Slider::rotarySliderFillColourId, 0xFF1A1A1A, "value arc and thumb"},
        {"Corte cutoff", juce::Slider::rotarySliderOutlineColourId, 0xFFD5C9AF, "background arc"},
        {"Corte cutoff", juce::Slider::textBoxTextColourId, 0xFF1A1A1A, "value text"},
        {"Corte cutoff", juce::Slider::textBoxBackgroundColourId, 0xFFF2EBD9, "value box"},
        {"Corte cutoff", juce::Slider::textBoxOutlineColourId, 0xFFDCD0B8, "value box outline"},
        {"Filtro filterType", juce::ComboBox::backgroundColourId, 0xFFF2EBD9, "box"},
        {"Filtro filterType", juce::ComboBox::outlineColourId, 0xFFDCD0B8, "box outline"},
        {"Filtro filterType", juce::ComboBox::textColourId, 0xFF1A1A1A, "box text"},
        {"Filtro filterType", juce::ComboBox::arrowColourId, 0xFF8A8374, "box arrow"},
        {"Filtro filterType", juce::PopupMenu::backgroundColourId, 0xFFF2EBD9, "menu"},
        {"Filtro filterType", juce::PopupMenu::textColourId, 0xFF1A1A1A, "menu text"},
        {"Filtro filterType", juce::PopupMenu::highlightedBackgroundColourId, 0xFF1A1A1A, "menu highlight"},
        {"Filtro filterType", juce::PopupMenu::highlightedTextColourId, 0xFFFBF6E9, "highlighted menu text"},
        {"Chorus enable", juce::ToggleButton::textColourId, 0xFF1A1A1A, "toggle text"},
        {"Chorus enable", juce::ToggleButton::tickColourId, 0xFF1A1A1A, "toggle tick"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.control) + ": " + c.what);
        auto* control = named (*editor, c.control);
        ASSERT_NE (control, nullptr);
        EXPECT_EQ (control->findColour (c.colourId).getARGB(), c.argb);
    }

    // The captions under the knobs and over the choice boxes, in the dim text colour.
    for (const auto* name : {"Corte cutoff", "Filtro filterType"})
    {
        SCOPED_TRACE (name);
        auto* control = named (*editor, name);
        ASSERT_NE (control, nullptr);

        int captions = 0;
        // Only direct children of the control's parent are counted, so the slider's own value-box
        // label, a child of the slider, is left out.
        for (auto* sibling : control->getParentComponent()->getChildren())
        {
            if (auto* caption = dynamic_cast<juce::Label*> (sibling))
            {
                EXPECT_EQ (caption->findColour (juce::Label::textColourId).getARGB(), 0xFF8A8374u);
                ++captions;
            }
        }
        EXPECT_EQ (captions, 1);
    }
}

TEST_F (EditorConstruction, TogglesAndControlsMoveTheirParametersAndFollowThemBack)
{
    struct ToggleCase
    {
        const char* name;
        const char* id;
    };

    for (const auto& c : {ToggleCase{"Chorus enable", "chorus"}, ToggleCase{"Mono mode", "monoMode"}})
    {
        SCOPED_TRACE (c.id);
        auto* button = dynamic_cast<juce::ToggleButton*> (named (*editor, c.name));
        ASSERT_NE (button, nullptr);
        auto* value = processor.apvts.getRawParameterValue (c.id);

        // On, off, on: each step sets the parameter and checks that the button followed, then
        // clicks the button the other way and checks that the raw value flipped.
        for (const bool on : {true, false, true})
        {
            setNormalised (c.id, on ? 1.0f : 0.0f);
            EXPECT_EQ (button->getToggleState(), on);

            button->setToggleState (! on, juce::sendNotificationSync);
            EXPECT_EQ (value->load(), on ? 0.0f : 1.0f);
        }
    }

    auto* cutoff = dynamic_cast<juce::Slider*> (named (*editor, "Corte cutoff"));
    ASSERT_NE (cutoff, nullptr);
    // The raw value is in the parameter's own units, so the knob's 2500 Hz reads back as 2500 and
    // not as a normalised fraction.
    cutoff->setValue (2500.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("cutoff")->load(), 2500.0f);

    auto* filterType = dynamic_cast<juce::ComboBox*> (named (*editor, "Filtro filterType"));
    ASSERT_NE (filterType, nullptr);
    // Item index 3 is stored in the raw value as the choice index 3.0.
    filterType->setSelectedItemIndex (3, juce::sendNotificationSync);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("filterType")->load(), 3.0f);
}

TEST_F (EditorConstruction, ClosingAndReopeningLeavesEveryParameterAsItWasAndShowsIt)
{
    setNormalised ("cutoff", 0.8f);
    // A normalised 0.5 over filterType's five choices, indices 0 to 4, lands on index 2, which the
    // box must show after reopening.
    setNormalised ("filterType", 0.5f);
    setNormalised ("chorus", 0.0f);
    setNormalised ("monoMode", 1.0f);
    setNormalised ("mod3Amt", 0.1f);

    std::vector<float> before;
    for (auto* p : processor.getParameters())
        before.push_back (p->getValue());

    // Three rounds of closing and reopening. The values must match exactly, so building or
    // destroying an editor must not write to any parameter.
    for (int reopen = 0; reopen < 3; ++reopen)
    {
        editor.reset();
        editor.reset (processor.createEditor());

        for (int i = 0; i < processor.getParameters().size(); ++i)
            EXPECT_EQ (processor.getParameters()[i]->getValue(), before[(size_t) i]) << i;
    }

    // The last editor shows the stored state: the knob the raw cutoff, the box index 2, chorus off
    // and mono on.
    EXPECT_FLOAT_EQ ((float) dynamic_cast<juce::Slider*> (named (*editor, "Corte cutoff"))->getValue(),
                     processor.apvts.getRawParameterValue ("cutoff")->load());
    EXPECT_EQ (dynamic_cast<juce::ComboBox*> (named (*editor, "Filtro filterType"))->getSelectedItemIndex(),
               2);
    EXPECT_FALSE (dynamic_cast<juce::ToggleButton*> (named (*editor, "Chorus enable"))->getToggleState());
    EXPECT_TRUE (dynamic_cast<juce::ToggleButton*> (named (*editor, "Mono mode"))->getToggleState());
}
} // namespace
