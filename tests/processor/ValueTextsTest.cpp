#include "ValueTexts.h"
#include "VexlorAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using TextFunction = juce::String (*) (float, int);

struct Case
{
    const char* function;
    TextFunction text;
    float value;
    const char* expected;
};

using namespace ValueTexts;

const Case cases[] = {
    {"percent", percentText, 0.5f, "50%"},
    {"percent", percentText, 0.35f, "35%"},
    {"percent", percentText, 0.3f, "30%"},
    {"percent", percentText, -1.0f, "-100%"},
    {"percent", percentText, 1.0f, "100%"},
    {"percent", percentText, 0.125f, "12%"}, // exact half rounds to even
    {"percent", percentText, 0.005f, "0%"},
    {"percent", percentText, -0.005f, "0%"},
    {"decibel", decibelText, 1.0f, "+0.00 dB"},
    {"decibel", decibelText, 0.99999994f, "-0.00 dB"},
    {"decibel", decibelText, 0.6f, "-4.44 dB"},
    {"decibel", decibelText, 0.5f, "-6.02 dB"},
    {"decibel", decibelText, 0.0001f, "-80.00 dB"},
    {"decibel", decibelText, 0.00001f, "-80.00 dB"},
    {"decibel", decibelText, 0.0f, "-80.00 dB"},
    {"frequency", frequencyText, 20.0f, "20 Hz"},
    {"frequency", frequencyText, 440.0f, "440 Hz"},
    {"frequency", frequencyText, 999.4f, "999 Hz"},
    {"frequency", frequencyText, 999.5f, "1000 Hz"},
    {"frequency", frequencyText, 999.99f, "1000 Hz"},
    {"frequency", frequencyText, 1000.0f, "1.0k"},
    {"frequency", frequencyText, 1050.0f, "1.0k"}, // the float quotient lies just below 1.05
    {"frequency", frequencyText, 2500.0f, "2.5k"},
    {"frequency", frequencyText, 18000.0f, "18.0k"},
    {"integer", integerText, 5.0f, "5"},
    {"integer", integerText, 120.0f, "120"},
    {"integer", integerText, 20000.0f, "20000"},
    {"integer", integerText, 12.5f, "12"},
    {"integer", integerText, 13.5f, "14"},
    {"integer", integerText, 120.5f, "120"},
    {"integer", integerText, 121.5f, "122"},
    {"integer", integerText, 0.1f, "0"},
    {"integer", integerText, 0.5f, "0"},
    {"integer", integerText, -3.0f, "-3"},
    {"oneDecimal", oneDecimalText, 0.0f, "0.0"},
    {"oneDecimal", oneDecimalText, -24.0f, "-24.0"},
    {"oneDecimal", oneDecimalText, 12.5f, "12.5"},
    {"oneDecimal", oneDecimalText, 24.0f, "24.0"},
    {"twoDecimal", twoDecimalText, 0.5f, "0.50"},
    {"twoDecimal", twoDecimalText, 2.0f, "2.00"},
    {"twoDecimal", twoDecimalText, 0.35f, "0.35"},
    {"twoDecimal", twoDecimalText, 30.0f, "30.00"},
    {"twoDecimal", twoDecimalText, 0.0022f, "0.00"},
    {"twoDecimal", twoDecimalText, 0.0f, "0.00"},
    {"twoDecimal", twoDecimalText, 0.006f, "0.01"},
    {"twoDecimal", twoDecimalText, 0.01f, "0.01"},
};
} // namespace

TEST (ValueTexts, ExamplesGiveTheirTexts)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.function) + " of " + juce::String (c.value, 8));
        EXPECT_EQ (c.text (c.value, 100), c.expected);
    }
}

TEST (ValueTexts, MaximumLengthNeverShortensATextAndNothingCarriesOver)
{
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.text (c.value, 2), c.expected);
        EXPECT_EQ (c.text (c.value, 0), c.expected);
    }
}

TEST (ValueTexts, ParametersShowTheirOwnTexts)
{
    VexlorAudioProcessor processor;

    struct ParameterCase
    {
        const char* id;
        float plain;
        const char* expected;
    };

    const ParameterCase parameterCases[] = {
        {"cutoff", 440.0f, "440 Hz"},   {"cutoff", 18000.0f, "18.0k"}, {"gain", 0.0f, "-80.00 dB"},
        {"gain", 1.0f, "+0.00 dB"},     {"pan", -1.0f, "-100%"},       {"mod2Amt", 1.0f, "100%"},
        {"osc2Pitch", -24.0f, "-24.0"}, {"osc2Pitch", 12.5f, "12.5"},  {"lfo2Rate", 30.0f, "30.00"},
        {"release", 20000.0f, "20000"}, {"attack", 0.1f, "0"},         {"chorusDepth", 0.01f, "0.01"},
    };

    for (const auto& c : parameterCases)
    {
        SCOPED_TRACE (c.id);
        auto* p = processor.apvts.getParameter (c.id);
        EXPECT_EQ (p->getText (p->convertTo0to1 (c.plain), 1024), c.expected);
    }
}
