#include "VexlorAudioProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

// A project saved, reopened and saved again must give the bytes it was read from, or hosts and version
// control see a change where none was made; and the values it reopens with must be the ones it saved.
namespace
{
juce::MemoryBlock save (VexlorAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (VexlorAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// The plain values the engine reads, by ID.
std::map<juce::String, float> plainValues (VexlorAudioProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            values[ranged->paramID] = processor.apvts.getRawParameterValue (ranged->paramID)->load();
    return values;
}

// The text of a state, to show where two states part.
std::string textOf (const juce::MemoryBlock& block)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    return xml == nullptr ? "(no XML)"
                          : xml->toString (juce::XmlElement::TextFormat().withoutHeader()).toStdString();
}

void setEveryParameter (VexlorAudioProcessor& processor, const std::function<float()>& normalised)
{
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (normalised());
}

juce::MemoryBlock stateOf (const juce::XmlElement& root)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}

// Restores the state into a fresh instance and saves it: the same bytes, and the same values as the
// instance that saved it, if it holds them.
void expectSavesBackToTheSameBytes (const juce::MemoryBlock& saved, VexlorAudioProcessor* savedBy = nullptr)
{
    VexlorAudioProcessor reopened;
    restore (reopened, saved);
    const auto resaved = save (reopened);
    EXPECT_EQ (resaved, saved) << "saved:   " << textOf (saved) << "\nresaved: " << textOf (resaved);

    if (savedBy != nullptr)
    {
        EXPECT_EQ (plainValues (reopened), plainValues (*savedBy));
    }
}
} // namespace

TEST (StateRoundTrip, WhatThisBuildSavesSavesBackToTheSameBytes)
{
    juce::Random random (7151);

    struct Case
    {
        const char* name;
        int rounds; // the random cases again and again, with new values each time
        std::function<void (VexlorAudioProcessor&)> setUp;
    };

    const Case cases[] = {
        {"a fresh instance's defaults", 1, [] (VexlorAudioProcessor&) {}},
        {"every parameter at its minimum", 1, [] (auto& p) { setEveryParameter (p, [] { return 0.0f; }); }},
        {"every parameter at its maximum", 1, [] (auto& p) { setEveryParameter (p, [] { return 1.0f; }); }},
        {"random values, restored twice over", 200,
         [&] (auto& p)
         {
             setEveryParameter (p, [&] { return random.nextFloat(); });
             restore (p, save (p));
             restore (p, save (p));
         }},
        {"a tree that names only some parameters, out of the usual orders", 1,
         [] (auto& p)
         {
             juce::XmlElement root ("PARAMETERS");
             for (const auto& [id, value] : {std::pair{"pan", "0.25"}, {"cutoff", "640"}, {"attack", "30"}})
             {
                 auto* entry = root.createNewChildElement ("PARAM");
                 entry->setAttribute ("id", id);
                 entry->setAttribute ("value", value);
             }
             restore (p, stateOf (root));
         }},
    };

    for (const auto& c : cases)
    {
        for (int round = 0; round < c.rounds; ++round)
        {
            SCOPED_TRACE (c.name);
            SCOPED_TRACE (round);
            VexlorAudioProcessor processor;
            c.setUp (processor);
            expectSavesBackToTheSameBytes (save (processor), &processor);
        }
    }
}
