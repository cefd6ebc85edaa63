#pragma once

#include "VexlorAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Looks at an open editor from outside, the way a host, a screen reader or a user does: through its
// children's names, bounds, values and pixels, never through its private members.
namespace editorProbe
{
inline void visit (juce::Component& root, const std::function<void (juce::Component&)>& action)
{
    for (auto* child : root.getChildren())
    {
        action (*child);
        visit (*child, action);
    }
}

inline std::vector<juce::Component*> allNamed (juce::Component& root, const juce::String& name)
{
    std::vector<juce::Component*> found;
    visit (root,
           [&] (juce::Component& c)
           {
               if (c.getName() == name)
                   found.push_back (&c);
           });
    return found;
}

// The one component of that name; fails the calling test when there is none or more than one.
inline juce::Component* named (juce::Component& root, const juce::String& name)
{
    const auto found = allNamed (root, name);
    EXPECT_EQ (found.size(), 1u) << "components named \"" << name << "\"";
    return found.size() == 1 ? found.front() : nullptr;
}

template <typename Type>
std::vector<Type*> allOfType (juce::Component& root)
{
    std::vector<Type*> found;
    visit (root,
           [&] (juce::Component& c)
           {
               if (auto* typed = dynamic_cast<Type*> (&c))
                   found.push_back (typed);
           });
    return found;
}

// The cell a control was given: a knob's slider and a choice's box sit in a widget that fills the
// cell, while a toggle, label, meter or keyboard is a direct child of the editor.
inline juce::Rectangle<int> cellOf (juce::Component& editor, const juce::String& name)
{
    auto* component = named (editor, name);

    if (component == nullptr)
        return {};

    while (component->getParentComponent() != nullptr && component->getParentComponent() != &editor)
        component = component->getParentComponent();

    return component->getBounds();
}

// A processor with its editor open, as JUCE's plug-in client makes it.
class OpenEditor : public ::testing::Test
{
protected:
    // The plug-in client makes the editor visible inside the host's window; hit tests need that.
    OpenEditor() : editor (processor.createEditor()) { editor->setVisible (true); }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        return *processor.apvts.getParameter (id);
    }

    void setNormalised (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.beginChangeGesture();
        p.setValueNotifyingHost (value);
        p.endChangeGesture();
    }

    VexlorAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace editorProbe
