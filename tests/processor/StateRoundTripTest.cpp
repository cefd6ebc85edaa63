#include "ProcessorFixtures.h"
#include "VexlorAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

// A project saved, reopened and saved again must give the bytes it was read from, or hosts and version
// control see a change where none was made; and the values it reopens with must be the ones it saved.
namespace
{
using ProcessorFixtures::restoreState;
using ProcessorFixtures::saveState;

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

juce::MemoryBlock dataFile (const char* name)
{
    juce::MemoryBlock block;
    EXPECT_TRUE (juce::File (VEXLOR_PROCESSOR_TEST_DATA).getChildFile (name).loadFileAsData (block)) << name;
    return block;
}

// Restores the state into a fresh instance and saves it: the same bytes, and the same values as the
// instance that saved it, if it holds them.
void expectSavesBackToTheSameBytes (const juce::MemoryBlock& saved, VexlorAudioProcessor* savedBy = nullptr)
{
    VexlorAudioProcessor reopened;
    restoreState (reopened, saved);
    const auto resaved = saveState (reopened);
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
        {"random values", 200, [&] (auto& p) { setEveryParameter (p, [&] { return random.nextFloat(); }); }},
        {"random values, restored twice over", 200,
         [&] (auto& p)
         {
             setEveryParameter (p, [&] { return random.nextFloat(); });
             restoreState (p, saveState (p));
             restoreState (p, saveState (p));
         }},
        // A cutoff whose saved value its range's conversions to and from 0..1, in float arithmetic,
        // do not return unchanged; the second also not by way of any plain value in the tree.
        {"cutoff at 1785.6 Hz", 1,
         [] (auto& p) { p.apvts.getParameter ("cutoff")->setValueNotifyingHost (0.498460889f); }},
        {"cutoff at 21.9 Hz", 1,
         [] (auto& p) { p.apvts.getParameter ("cutoff")->setValueNotifyingHost (0.0641459599f); }},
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
             restoreState (p, stateOf (root));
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
            expectSavesBackToTheSameBytes (saveState (processor), &processor);
        }
    }
}

// Written by the build before the restore kept the saved order (main at 6f480f5), as a host sets
// parameters: fresh instances' states, in the framework's order (the cutoff of each at a value that
// its range's conversions do not return unchanged), and the first restored and saved again, in the
// order of the parameter list. Whatever the instance held before, each reopens with the values it
// saved and saves the bytes it was read from.
TEST (StateRoundTrip, StatesOfAnEarlierBuildSaveBackToTheSameBytesAndValues)
{
    for (const auto* name :
         {"host-edited.state", "host-edited-then-restored.state", "host-edited-low-cutoff.state"})
    {
        SCOPED_TRACE (name);
        const auto saved = dataFile (name);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (xml, nullptr);

        VexlorAudioProcessor fresh, moved, restoredBefore;
        setEveryParameter (moved, [] { return 0.37f; });
        restoreState (restoredBefore, saved);

        for (auto* reopened : {&fresh, &moved, &restoredBefore})
        {
            restoreState (*reopened, saved);
            const auto resaved = saveState (*reopened);
            EXPECT_EQ (resaved, saved) << "saved:   " << textOf (saved) << "\nresaved: " << textOf (resaved);

            const auto values = plainValues (*reopened);
            EXPECT_EQ (xml->getNumChildElements(), (int) values.size());

            for (auto* entry : xml->getChildIterator())
            {
                const auto id = entry->getStringAttribute ("id");
                const auto text = entry->getStringAttribute ("value").toStdString();
                ASSERT_EQ (values.count (id), 1u) << id;
                EXPECT_EQ (values.at (id), std::strtof (text.c_str(), nullptr)) << id << " saved as " << text;
            }
        }
    }
}
