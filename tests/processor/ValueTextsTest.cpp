/*
 * Checks the ValueTexts functions that turn a value into the text a control shows and typed text
 * back into a value, first by calling them directly and then through the processor's own
 * parameters. Each table row carries a label used only in failure traces, a pointer to the
 * function under test, its input and the result it must give, and each test walks its table.
 * Display texts must not depend on the length limit passed in, and typed text must either read as
 * the value it shows or as nothing. Every float parameter must also turn its own displayed text
 * back into the same text.
 */
#include "ValueTexts.h"
#include "VexlorAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
using TextFunction = juce::String (*) (float, int);

// One display example: the function's name for the trace, the function itself, a value in that
// function's own units and the exact text it must produce.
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
        // Eight decimal places in the trace are enough to tell apart inputs such as 0.99999994 and
        // 1.0, which give different texts.
        SCOPED_TRACE (juce::String (c.function) + " of " + juce::String (c.value, 8));
        // A limit of 100 characters is longer than any expected text, so the limit plays no part
        // here.
        EXPECT_EQ (c.text (c.value, 100), c.expected);
    }
}

// Limits of 2 and 0 must give the same full text as 100. Running the whole table in sequence also
// shows that no call depends on an earlier call.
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

    // Each case uses a value whose text is already pinned by the direct table above, such as gain
    // 0 at the -80 dB floor and attack 0.1 rounding to "0", so the check shows which text function
    // each parameter uses.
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
        // getText takes a normalised value, so the plain value is converted into the parameter's
        // 0..1 range first; 1024 is simply a generous length limit.
        EXPECT_EQ (p->getText (p->convertTo0to1 (c.plain), 1024), c.expected);
    }
}

namespace
{
using ValueFunction = std::optional<float> (*) (const juce::String&, const juce::String&);

// One typed example: the unit label is the unit a parameter shows. The reader also accepts that
// unit as a suffix, in any letter case ("250MS" against "ms"). An empty expected value means the
// text must read as nothing at all.
struct TypedCase
{
    const char* function;
    ValueFunction value;
    const char* typed;
    const char* unitLabel;
    std::optional<float> expected;
};

// A name for the empty result, so the table reads "unreadable" rather than a bare nullopt.
constexpr std::nullopt_t unreadable = std::nullopt;

// A number with no unit still reads in that function's terms: "50" is 50% and so 0.5, and "2.5"
// with the Hz label stays 2.5 Hz, while "k" multiplies by 1000. Decibel text reads as 10^(dB/20),
// so -6.02 gives 0.50003451. Spaces around the number and unit are allowed. A wrong unit, a
// doubled unit, exponents, hex, nan and inf all read as nothing.
const TypedCase typedCases[] = {
    {"percent", percentValue, "50%", "", 0.5f},
    {"percent", percentValue, "50", "", 0.5f},
    {"percent", percentValue, "  50 % ", "", 0.5f},
    {"percent", percentValue, "-50%", "", -0.5f},
    {"percent", percentValue, "+12.5%", "", 0.125f},
    {"percent", percentValue, "-100%", "", -1.0f},
    {"percent", percentValue, "250%", "", 2.5f}, // the parameter clamps, not the reading
    {"percent", percentValue, ".5%", "", 0.005f},
    {"percent", percentValue, "%", "", unreadable},
    {"percent", percentValue, "", "", unreadable},
    {"percent", percentValue, "half", "", unreadable},
    {"percent", percentValue, "50 dB", "", unreadable},
    {"percent", percentValue, "50%%", "", unreadable},
    {"percent", percentValue, "1e2%", "", unreadable},
    {"decibel", decibelValue, "-6.02 dB", "", 0.50003451f},
    {"decibel", decibelValue, "-6.02", "", 0.50003451f},
    {"decibel", decibelValue, "-6.02db", "", 0.50003451f},
    {"decibel", decibelValue, "+0.00 dB", "", 1.0f},
    {"decibel", decibelValue, "-0.00 dB", "", 1.0f},
    {"decibel", decibelValue, "-80.00 dB", "", 0.0001f},
    {"decibel", decibelValue, "-120 dB", "", 0.0f}, // below -100 dB the gain is silence
    {"decibel", decibelValue, "dB", "", unreadable},
    {"decibel", decibelValue, "-6.02 Hz", "", unreadable},
    {"decibel", decibelValue, "-inf dB", "", unreadable},
    {"frequency", frequencyValue, "2.5k", "Hz", 2500.0f},
    {"frequency", frequencyValue, "2.5 kHz", "Hz", 2500.0f},
    {"frequency", frequencyValue, "18.0K", "Hz", 18000.0f},
    {"frequency", frequencyValue, "440 Hz", "Hz", 440.0f},
    {"frequency", frequencyValue, "440hz", "Hz", 440.0f},
    {"frequency", frequencyValue, "440", "Hz", 440.0f},
    {"frequency", frequencyValue, "1000 Hz", "Hz", 1000.0f},
    {"frequency", frequencyValue, "2.5", "Hz", 2.5f},
    {"frequency", frequencyValue, "k", "Hz", unreadable},
    {"frequency", frequencyValue, "2.5 ms", "Hz", unreadable},
    {"frequency", frequencyValue, "2.5kk", "Hz", unreadable},
    {"number", numberValue, "250", "ms", 250.0f},
    {"number", numberValue, "250 ms", "ms", 250.0f},
    {"number", numberValue, "250MS", "ms", 250.0f},
    {"number", numberValue, "+7.0", "st", 7.0f},
    {"number", numberValue, "-24.0 st", "st", -24.0f},
    {"number", numberValue, "0.35", "Hz", 0.35f},
    {"number", numberValue, "0.35 Hz", "Hz", 0.35f},
    {"number", numberValue, "6 ct", "ct", 6.0f},
    {"number", numberValue, "4", "", 4.0f},
    {"number", numberValue, "5.", "", 5.0f},
    {"number", numberValue, "4 voices", "", unreadable},
    {"number", numberValue, "250 Hz", "ms", unreadable},
    {"number", numberValue, "1.2.3", "", unreadable},
    {"number", numberValue, "--5", "", unreadable},
    {"number", numberValue, "+", "", unreadable},
    {"number", numberValue, "nan", "", unreadable},
    {"number", numberValue, "inf", "", unreadable},
    {"number", numberValue, "1e400", "", unreadable},
    {"number", numberValue, "0x10", "", unreadable},
};
} // namespace

TEST (ValueTexts, TypedTextsReadAsTheValuesTheyShowOrAsNothing)
{
    for (const auto& c : typedCases)
    {
        SCOPED_TRACE (juce::String (c.function) + " of \"" + c.typed + "\"");
        const auto value = c.value (c.typed, c.unitLabel);
        // The presence check is an ASSERT so that a mismatch stops the case before the optional
        // below is dereferenced.
        ASSERT_EQ (value.has_value(), c.expected.has_value());

        if (value)
        {
            // The tolerance is relative for large values and absolute below 1: for 2500 Hz the
            // result may differ by up to 0.0025, and for 0.005 by up to 1e-6.
            EXPECT_NEAR (*value, *c.expected, 1.0e-6f * std::max (1.0f, std::abs (*c.expected)));
        }
    }
}

namespace
{
// The float parameters, seen as a host sees them.
std::vector<juce::RangedAudioParameter*> floatParameters (VexlorAudioProcessor& processor)
{
    // Only AudioParameterFloat instances are collected, so choice and bool parameters, which have
    // their own texts, are left out.
    std::vector<juce::RangedAudioParameter*> found;

    for (auto* p : processor.getParameters())
        if (auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*> (p))
            found.push_back (floatParameter);

    return found;
}

float plainAfterTyping (juce::RangedAudioParameter& p, const juce::String& typed)
{
    // The typed text goes the way a host sends it: getValueForText gives a normalised value, and
    // setting it lets the parameter clamp it to its range and snap it to its steps before the
    // plain value is read back.
    p.setValueNotifyingHost (p.getValueForText (typed));
    return p.convertFrom0to1 (p.getValue());
}
} // namespace

TEST (ValueTexts, ParametersTakeWhatIsTypedClampedToTheirRange)
{
    VexlorAudioProcessor processor;

    struct ParameterCase
    {
        const char* id;
        const char* typed;
        float plain;
    };

    // The expected values show each range's ends and steps: cutoff clamps "30k" to 18000 and "5"
    // to 20, attack clamps "0" up to 0.1, unisonVoices clamps 9 to 7, and gain clamps "+6 dB" to
    // 1.0.
    const ParameterCase parameterCases[] = {
        {"oscMix", "50%", 0.5f},
        {"oscMix", "250%", 1.0f},
        {"cutoff", "2.5k", 2500.0f},
        {"cutoff", "440 Hz", 440.0f},
        {"cutoff", "30k", 18000.0f},
        {"cutoff", "5", 20.0f},
        {"gain", "-6.02 dB", 0.50003451f},
        {"gain", "+6 dB", 1.0f},
        {"gain", "-120 dB", 0.0f},
        {"pan", "-50%", -0.5f},
        {"mod3Amt", "-100", -1.0f},
        {"osc1Pitch", "+7.0", 7.0f},
        {"osc1Pitch", "7.2 st", 7.0f}, // onto the half-step grid
        {"osc1PW", "5%", 0.05f},
        {"release", "250 ms", 250.0f},
        {"attack", "0", 0.1f},
        {"unisonVoices", "9", 7.0f},
        {"lfo1Rate", "0.50 Hz", 0.5f},
        {"chorusDepth", "0.01", 0.01f},
        {"detuneCents", "12 ct", 12.0f},
    };

    for (const auto& c : parameterCases)
    {
        SCOPED_TRACE (juce::String (c.id) + " typed \"" + c.typed + "\"");
        auto* p = processor.apvts.getParameter (c.id);
        ASSERT_NE (p, nullptr);
        EXPECT_NEAR (plainAfterTyping (*p, c.typed), c.plain, 1.0e-5f * std::max (1.0f, std::abs (c.plain)));
    }
}

TEST (ValueTexts, UnreadableTextLeavesEveryFloatParameterWhereItStands)
{
    VexlorAudioProcessor processor;

    for (auto* p : floatParameters (processor))
    {
        SCOPED_TRACE (p->getParameterID());
        // The parameter is moved to 0.37 first so that "before" lies inside the range rather than
        // at an end, where a clamped reading could match it by accident.
        p->setValueNotifyingHost (0.37f);
        const float before = p->getValue();

        // Each of these texts must give back the parameter's current normalised value, so a host
        // that applies the result leaves the control where it stands.
        for (const char* typed : {"", "loud", "Off", "50 apples", "nan", "--1", "%"})
            EXPECT_EQ (p->getValueForText (typed), before) << typed;
    }
}

TEST (ValueTexts, NumbersTooLargeForAFloatTakeTheEndsOfEveryRange)
{
    VexlorAudioProcessor processor;
    // Four hundred nines is far beyond the largest float, so these texts test what happens when a
    // number overflows rather than what happens with an ordinary large value.
    const auto nines = juce::String::repeatedString ("9", 400);

    for (auto* p : floatParameters (processor))
    {
        SCOPED_TRACE (p->getParameterID());
        // An overflowing positive number must land on the top of the range (1.0 normalised), and
        // its negative on the bottom (0.0), for every float parameter.
        EXPECT_FLOAT_EQ (p->getValueForText (nines), 1.0f);
        EXPECT_FLOAT_EQ (p->getValueForText ("-" + nines), 0.0f);
    }
}

TEST (ValueTexts, EveryFloatParameterReadsItsOwnTextsBack)
{
    VexlorAudioProcessor processor;
    juce::Random random (20240611);
    const auto parameters = floatParameters (processor);
    // The fixed count makes adding or dropping a float parameter fail here, so that the new set is
    // checked on purpose.
    ASSERT_EQ (parameters.size(), 41u);

    for (auto* p : parameters)
    {
        SCOPED_TRACE (p->getParameterID());

        for (int i = 0; i < 22; ++i)
        {
            // Both ends of the range, then twenty values anywhere in it.
            const float normalised = i == 0 ? 0.0f : i == 1 ? 1.0f : random.nextFloat();
            p->setValueNotifyingHost (normalised);
            const auto shown = p->getCurrentValueAsText();

            // Typed back into a parameter that stands elsewhere, so that "unchanged" cannot pass.
            p->setValueNotifyingHost (normalised < 0.5f ? 1.0f : 0.0f);
            // The displayed text is read back through the same host path a typed value takes.
            p->setValueNotifyingHost (p->getValueForText (shown));
            // Texts, not values, are compared: the shown text is rounded, so the value read back
            // may differ slightly in 0..1 and still has to show exactly the same text.
            EXPECT_EQ (p->getCurrentValueAsText(), shown) << "at " << normalised;
        }
    }
}
