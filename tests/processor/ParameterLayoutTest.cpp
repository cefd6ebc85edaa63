/*
 * Checks VexlorAudioProcessor's parameters against the rows of expected::parameters: order, IDs,
 * names, labels, types, ranges and defaults, then how skewed ranges map to normalised values, how
 * plain values snap to their interval, and the text of each choice. Each test gets its own
 * processor from the fixture, so values set in one test do not carry into the next.
 */
#include "../common/ExpectedParameters.h"
#include "VexlorAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using namespace expected;
// Row i of this table must describe parameter i of the processor.
const auto& table = parameters;

class ParameterLayoutTest : public ::testing::Test
{
protected:
    VexlorAudioProcessor processor;
};
} // namespace

TEST_F (ParameterLayoutTest, EveryParameterMatchesItsRowInOrder)
{
    const auto& params = processor.getParameters();
    // 58 parameters: 41 floats, 15 choices and 2 bools, as counted at the end.
    ASSERT_EQ (params.size(), 58);

    int floats = 0, choices = 0, bools = 0;

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& row = table[i];
        SCOPED_TRACE (row.id);
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), row.id);
        EXPECT_EQ (withId->getVersionHint(), 0);
        // A maximum length of 100 keeps names from being shortened before the comparison.
        EXPECT_EQ (withId->getName (100), row.name);
        EXPECT_EQ (withId->getLabel(), row.label);
        EXPECT_TRUE (withId->isAutomatable());
        EXPECT_FALSE (withId->isMetaParameter());
        EXPECT_EQ (withId->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (withId->getCurrentValueAsText(), row.defaultText);
        EXPECT_EQ (processor.apvts.getParameter (row.id), withId);

        // The raw value is the plain value, not the normalised one, so it is compared with the
        // row's default as is.
        const float plain = processor.apvts.getRawParameterValue (row.id)->load();

        if (row.kind == Kind::Float)
        {
            ++floats;
            auto* p = dynamic_cast<juce::AudioParameterFloat*> (withId);
            ASSERT_NE (p, nullptr);
            EXPECT_FLOAT_EQ (p->range.start, row.start);
            EXPECT_FLOAT_EQ (p->range.end, row.end);
            EXPECT_FLOAT_EQ (p->range.interval, row.interval);
            EXPECT_FLOAT_EQ (p->range.skew, row.skew);
            EXPECT_FALSE (p->range.symmetricSkew);
            // The tolerance scales with the default: a default of 1000 allows 0.001, and a default
            // below 1 allows 1e-6.
            EXPECT_NEAR (plain, row.defaultValue, 1.0e-6f * std::max (1.0f, std::abs (row.defaultValue)));
        }
        else if (row.kind == Kind::Choice)
        {
            ++choices;
            auto* p = dynamic_cast<juce::AudioParameterChoice*> (withId);
            ASSERT_NE (p, nullptr);
            // For choices, the row's end holds the last index, so a row ending at 6 means 7
            // choices; each default is index 0.
            EXPECT_EQ (p->choices.size(), (int) row.end + 1);
            EXPECT_EQ (p->getIndex(), 0);
            EXPECT_EQ (plain, 0.0f);
        }
        else
        {
            ++bools;
            auto* p = dynamic_cast<juce::AudioParameterBool*> (withId);
            ASSERT_NE (p, nullptr);
            // A bool's default is on when the row's default value is nonzero.
            EXPECT_EQ (p->get(), row.defaultValue != 0.0f);
            EXPECT_EQ (plain, row.defaultValue);
        }
    }

    EXPECT_EQ (floats, 41);
    EXPECT_EQ (choices, 15);
    EXPECT_EQ (bools, 2);
}

TEST_F (ParameterLayoutTest, SkewedRangesGiveTheLowEndMostOfTheTravel)
{
    struct Case
    {
        const char* id;
        float plain, normalised;
    };

    // Half of cutoff's normalised travel reaches only 1803.8, and 1000 sits at 0.418.
    const Case cases[] = {
        {"cutoff", 1000.0f, 0.418f},
        {"cutoff", 1803.8f, 0.5f},
        {"attack", 5.0f, 0.102f},
        {"decay", 120.0f, 0.234f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* p = processor.apvts.getParameter (c.id);
        EXPECT_NEAR (p->convertTo0to1 (c.plain), c.normalised, 0.0005f);
    }

    // Converting back from 0.5 must give the same 1803.8, within 0.05.
    EXPECT_NEAR (processor.apvts.getParameter ("cutoff")->convertFrom0to1 (0.5f), 1803.8f, 0.05f);
}

TEST_F (ParameterLayoutTest, PlainValuesSnapToTheirInterval)
{
    auto* decay = processor.apvts.getParameter ("decay");
    decay->setValueNotifyingHost (decay->convertTo0to1 (120.3f));
    // The stored plain value is snapped to the parameter's interval, so 120.3 is stored as 120.5.
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("decay")->load(), 120.5f);

    auto* pitch = processor.apvts.getParameter ("osc1Pitch");
    pitch->setValueNotifyingHost (pitch->convertTo0to1 (7.2f));
    // osc1Pitch snaps to whole steps: 7.2 is stored as 7.
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("osc1Pitch")->load(), 7.0f);
}

TEST_F (ParameterLayoutTest, ChoiceListsHoldTheirTextsInOrder)
{
    struct Case
    {
        const char* id;
        juce::StringArray texts;
    };

    const Case cases[] = {
        {"osc2Type", {"Saw", "Square", "Triangle", "Sine", "PWM", "Supersaw", "Noise"}},
        {"filterType", {"Ladder 24dB", "Ladder 12dB", "SVF", "Comb", "Vocal"}},
        {"filtEnvType", {"ADSR", "AHDSR", "AD"}},
        {"lfo2Target", {"Off", "Pitch", "Cutoff", "PW", "Filt Env", "Amp"}},
        {"mod3Src", {"Off", "LFO 1", "LFO 2", "Amp Env", "Filt Env", "Velocity", "Keytrack", "ModWheel"}},
        {"mod4Dst", {"Off", "Pitch", "Cutoff", "PW", "Osc Mix", "Resonance", "Drive", "Filt Env Amt"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* p = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (c.id));
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->choices, c.texts);

        // Each index converted to its normalised value must read back as its own text; the cast
        // reaches the base class's getText (float, int).
        for (int i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ (
                static_cast<juce::AudioProcessorParameter*> (p)->getText (p->convertTo0to1 ((float) i), 100),
                c.texts[i]);
    }

    // The chorus switch reads Off at 0 and On at 1.
    auto* chorus = processor.apvts.getParameter ("chorus");
    EXPECT_EQ (chorus->getText (0.0f, 100), "Off");
    EXPECT_EQ (chorus->getText (1.0f, 100), "On");
}
