/*
 * Checks the processor against what a host asks of it: fixed identity answers, a single program,
 * one stereo bus each way, which bus layouts it accepts, and how its state is saved and restored.
 * The helpers in the anonymous namespace read and write parameters by id through apvts. The
 * fixtures' saveState and restoreState carry a block from one processor instance to another. The
 * state tests edit a source, save it, restore into a fresh destination and compare every
 * parameter. Broken or foreign blocks must leave a processor's values exactly as they were.
 */
#include "ProcessorFixtures.h"
#include "VexlorAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using ProcessorFixtures::restoreState;
using ProcessorFixtures::saveState;
using Set = juce::AudioChannelSet;

// Reads the value the tree holds in its atomic for this id, in the parameter's own units rather
// than 0 to 1.
float plainValue (VexlorAudioProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

// Takes a value in the parameter's own range and converts it to 0 to 1 first, since
// setValueNotifyingHost expects a normalized value.
void setPlain (VexlorAudioProcessor& processor, const char* id, float plain)
{
    auto* p = processor.apvts.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

// Collects getValue() of every parameter in getParameters() order, which is the normalized value;
// comparing two such vectors checks all parameters at once.
std::vector<float> allPlainValues (VexlorAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        values.push_back (p->getValue());
    return values;
}

// A few parameters of each kind, moved away from their defaults.
void editPatch (VexlorAudioProcessor& processor)
{
    // Includes a negative amount and whole-number settings, so both sign and exact integer values
    // must survive a save and restore.
    setPlain (processor, "cutoff", 2500.0f);
    setPlain (processor, "filterType", 3.0f);
    setPlain (processor, "chorus", 0.0f);
    setPlain (processor, "monoMode", 1.0f);
    setPlain (processor, "mod4Amt", -0.25f);
    setPlain (processor, "glideMs", 350.0f);
}
} // namespace

// A fresh processor must report a 2 s tail and an output level of 0 before any processing.
TEST (VexlorAudioProcessor, AnswersWhatTheHostAsks)
{
    VexlorAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Vexlor");
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 2.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.outputLevel.load(), 0.0f);

    // Index 3 does not exist with a single program, so the current program must stay at 0, and the
    // rename must not stick.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Lead");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // The one program keeps its name whatever a host asks or renames.
    EXPECT_EQ (processor.getProgramName (0), "Default");
    // An index past the only program still returns the same name rather than failing.
    EXPECT_EQ (processor.getProgramName (7), "Default");
}

TEST (VexlorAudioProcessor, HasOneStereoInputAndOutputNamedForTheHost)
{
    VexlorAudioProcessor processor;
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getDefaultLayout(), Set::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), Set::stereo());
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabledByDefault());
}

// Acceptance depends only on the output: none, disabled, mono or stereo passes, and three or more
// channels (LCR, quad, 5.1, three discrete) fail, whatever the input is, even 7.1.
TEST (VexlorAudioProcessor, AcceptsOutputsOfAtMostTwoChannelsWhateverTheInput)
{
    VexlorAudioProcessor processor;

    struct Case
    {
        std::vector<Set> inputs, outputs;
        bool accepted;
    };

    const Case cases[] = {
        {{Set::stereo()}, {Set::stereo()}, true},
        {{Set::mono()}, {Set::mono()}, true},
        {{Set::disabled()}, {Set::stereo()}, true},
        {{}, {Set::mono()}, true},
        {{Set::create7point1()}, {Set::stereo()}, true},
        {{Set::stereo()}, {Set::disabled()}, true},
        {{Set::stereo()}, {}, true},
        {{}, {}, true},
        {{Set::stereo()}, {Set::createLCR()}, false},
        {{Set::stereo()}, {Set::quadraphonic()}, false},
        {{Set::mono()}, {Set::create5point1()}, false},
        {{}, {Set::discreteChannels (3)}, false},
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        // Labels each failure with its row index so the broken case can be found in the table.
        SCOPED_TRACE ("case " + std::to_string (i));
        juce::AudioProcessor::BusesLayout layout;
        // An empty vector gives a layout with no bus on that side, as in the rows with {}.
        layout.inputBuses.addArray (cases[i].inputs.data(), (int) cases[i].inputs.size());
        layout.outputBuses.addArray (cases[i].outputs.data(), (int) cases[i].outputs.size());
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), cases[i].accepted);
    }
}

TEST (VexlorAudioProcessorState, RoundTripRestoresEveryParameter)
{
    VexlorAudioProcessor source;
    editPatch (source);
    const auto block = saveState (source);

    VexlorAudioProcessor destination;
    restoreState (destination, block);

    // Whole-vector equality also covers monoMode and glideMs, which the spot checks below leave
    // out.
    EXPECT_EQ (allPlainValues (destination), allPlainValues (source));
    EXPECT_FLOAT_EQ (plainValue (destination, "cutoff"), 2500.0f);
    EXPECT_FLOAT_EQ (plainValue (destination, "filterType"), 3.0f);
    EXPECT_FLOAT_EQ (plainValue (destination, "chorus"), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (destination, "mod4Amt"), -0.25f);
}

TEST (VexlorAudioProcessorState, SaveRightAfterAnEditHoldsTheEdit)
{
    // No message loop runs between the edit and the save, so the tree's own timer has not copied
    // the new value into the tree yet: the save must still see it.
    VexlorAudioProcessor source;
    // Resonance is not among editPatch's settings, so this checks a single fresh edit on its own.
    setPlain (source, "resonance", 0.8f);
    const auto block = saveState (source);

    VexlorAudioProcessor destination;
    restoreState (destination, block);
    EXPECT_FLOAT_EQ (plainValue (destination, "resonance"), 0.8f);
}

TEST (VexlorAudioProcessorState, SavedBlockIsTheFrameworksBinaryXmlOfTheParameterTree)
{
    VexlorAudioProcessor processor;
    const auto block = saveState (processor);
    // Decodes with the framework's own reader; a null result would mean the block is not in that
    // format.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PARAMETERS"));
    // 58 child elements are expected under the PARAMETERS root.
    EXPECT_EQ (xml->getNumChildElements(), 58);
}

TEST (VexlorAudioProcessorState, ForeignOrBrokenStatesAreIgnored)
{
    juce::MemoryBlock foreign;
    {
        // A well-formed block with the wrong root tag, whose child would set cutoff to 20 if the
        // tag went unchecked.
        juce::XmlElement element ("SOMETHING_ELSE");
        auto* child = element.createNewChildElement ("PARAM");
        child->setAttribute ("id", "cutoff");
        child->setAttribute ("value", 20.0);
        juce::AudioProcessor::copyXmlToBinary (element, foreign);
    }

    juce::MemoryBlock randomBytes;
    {
        // The fixed seed makes the 512 bytes the same on every run.
        juce::Random random (1234);
        for (int i = 0; i < 512; ++i)
        {
            const auto byte = (char) random.nextInt (256);
            randomBytes.append (&byte, 1);
        }
    }

    juce::MemoryBlock truncated;
    {
        VexlorAudioProcessor other;
        editPatch (other);
        const auto full = saveState (other);
        // Keeps only the first half of a valid saved block, so the data stops partway through.
        truncated.append (full.getData(), full.getSize() / 2);
    }

    const std::pair<const char*, juce::MemoryBlock> states[] = {
        {"foreign root element", foreign},
        {"empty block", juce::MemoryBlock()},
        {"random bytes", randomBytes},
        {"truncated block", truncated},
    };

    for (const auto& [label, block] : states)
    {
        SCOPED_TRACE (label);
        VexlorAudioProcessor processor;
        // Cutoff is moved off its default first, so a restore that reset parameters would be
        // caught as well as one that loaded wrong values.
        setPlain (processor, "cutoff", 4000.0f);
        const auto before = allPlainValues (processor);
        restoreState (processor, block);
        EXPECT_EQ (allPlainValues (processor), before);
    }

    VexlorAudioProcessor processor;
    // A null pointer with size 0 must change nothing; cutoff still holds the 1000 a fresh
    // processor starts with.
    processor.setStateInformation (nullptr, 0);
    EXPECT_FLOAT_EQ (plainValue (processor, "cutoff"), 1000.0f);
}
