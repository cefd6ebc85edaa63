#include "VexlorAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
enum class Kind
{
    Float,
    Choice,
    Bool
};

struct Expected
{
    const char* id;
    const char* name;
    Kind kind;
    float start, end, interval, skew, defaultValue; // choice: end = count - 1; bool: default 0/1
    const char* label;
    const char* defaultText;
};

constexpr auto F = Kind::Float;
constexpr auto C = Kind::Choice;
constexpr auto B = Kind::Bool;

// The host lists the parameters in this order, and saved projects store their values by these IDs.
const Expected table[] = {
    { "osc1Type", "Osc 1 Tipo", C, 0, 6, 1, 1, 0, "", "Saw" },
    { "osc1Pitch", "Osc 1 Pitch", F, -24, 24, 0.5f, 1, 0, "st", "0.0" },
    { "osc1PW", "Osc 1 PW", F, 0.01f, 0.99f, 0.01f, 1, 0.5f, "", "50%" },
    { "osc2Type", "Osc 2 Tipo", C, 0, 6, 1, 1, 0, "", "Saw" },
    { "osc2Pitch", "Osc 2 Pitch", F, -24, 24, 0.5f, 1, 0, "st", "0.0" },
    { "osc2PW", "Osc 2 PW", F, 0.01f, 0.99f, 0.01f, 1, 0.5f, "", "50%" },
    { "oscMix", "Osc Mix", F, 0, 1, 0, 1, 0.5f, "", "50%" },
    { "detuneCents", "Detune", F, 0, 50, 1, 1, 6, "ct", "6" },
    { "unisonVoices", "Unison Voces", F, 1, 7, 1, 1, 1, "", "1" },
    { "unisonDetune", "Unison Detune", F, 0, 1, 0, 1, 0.1f, "", "10%" },
    { "unisonSpread", "Unison Spread", F, 0, 1, 0, 1, 0.5f, "", "50%" },
    { "subMix", "Sub", F, 0, 1, 0, 1, 0.3f, "", "30%" },
    { "noiseMix", "Noise", F, 0, 1, 0, 1, 0, "", "0%" },
    { "filterType", "Filtro Tipo", C, 0, 4, 1, 1, 0, "", "Ladder 24dB" },
    { "cutoff", "Corte", F, 20, 18000, 0, 0.3f, 1000, "Hz", "1.0k" },
    { "resonance", "Resonancia", F, 0, 1, 0, 1, 0.3f, "", "30%" },
    { "filterEnv", "Env Filtro", F, 0, 1, 0, 1, 0.55f, "", "55%" },
    { "filterDrive", "Filtro Drive", F, 0, 1, 0, 1, 0, "", "0%" },
    { "filterKeyTrack", "Key Track", F, 0, 1, 0, 1, 0.5f, "", "50%" },
    { "ampEnvType", "Amp Env Tipo", C, 0, 2, 1, 1, 0, "", "ADSR" },
    { "attack", "Ataque", F, 0.1f, 10000, 0.1f, 0.3f, 5, "ms", "5" },
    { "hold", "Hold", F, 0, 2000, 1, 1, 0, "ms", "0" },
    { "decay", "Decay", F, 1, 15000, 0.5f, 0.3f, 120, "ms", "120" },
    { "sustain", "Sustain", F, 0, 1, 0, 1, 0.7f, "", "70%" },
    { "release", "Release", F, 1, 20000, 1, 0.3f, 200, "ms", "200" },
    { "filtEnvType", "Filt Env Tipo", C, 0, 2, 1, 1, 0, "", "ADSR" },
    { "fAttack", "Filt Ataque", F, 0.1f, 5000, 0.1f, 0.3f, 1, "ms", "1" },
    { "fHold", "Filt Hold", F, 0, 2000, 1, 1, 0, "ms", "0" },
    { "fDecay", "Filt Decay", F, 1, 10000, 0.5f, 0.3f, 80, "ms", "80" },
    { "fSustain", "Filt Sustain", F, 0, 1, 0, 1, 0.5f, "", "50%" },
    { "fRelease", "Filt Release", F, 1, 15000, 1, 0.3f, 150, "ms", "150" },
    { "lfo1Rate", "LFO 1 Rate", F, 0.01f, 30, 0.01f, 0.3f, 0.5f, "Hz", "0.50" },
    { "lfo1Amount", "LFO 1 Amt", F, 0, 1, 0, 1, 0, "", "0%" },
    { "lfo1Target", "LFO 1 Target", C, 0, 5, 1, 1, 0, "", "Off" },
    { "lfo1Delay", "LFO 1 Delay", F, 0, 5000, 1, 1, 0, "ms", "0" },
    { "lfo2Rate", "LFO 2 Rate", F, 0.01f, 30, 0.01f, 0.3f, 2, "Hz", "2.00" },
    { "lfo2Amount", "LFO 2 Amt", F, 0, 1, 0, 1, 0, "", "0%" },
    { "lfo2Target", "LFO 2 Target", C, 0, 5, 1, 1, 0, "", "Off" },
    { "mod1Src", "Mod 1 Src", C, 0, 7, 1, 1, 0, "", "Off" },
    { "mod1Dst", "Mod 1 Dst", C, 0, 7, 1, 1, 0, "", "Off" },
    { "mod1Amt", "Mod 1 Amt", F, -1, 1, 0, 1, 0, "", "0%" },
    { "mod2Src", "Mod 2 Src", C, 0, 7, 1, 1, 0, "", "Off" },
    { "mod2Dst", "Mod 2 Dst", C, 0, 7, 1, 1, 0, "", "Off" },
    { "mod2Amt", "Mod 2 Amt", F, -1, 1, 0, 1, 0, "", "0%" },
    { "mod3Src", "Mod 3 Src", C, 0, 7, 1, 1, 0, "", "Off" },
    { "mod3Dst", "Mod 3 Dst", C, 0, 7, 1, 1, 0, "", "Off" },
    { "mod3Amt", "Mod 3 Amt", F, -1, 1, 0, 1, 0, "", "0%" },
    { "mod4Src", "Mod 4 Src", C, 0, 7, 1, 1, 0, "", "Off" },
    { "mod4Dst", "Mod 4 Dst", C, 0, 7, 1, 1, 0, "", "Off" },
    { "mod4Amt", "Mod 4 Amt", F, -1, 1, 0, 1, 0, "", "0%" },
    { "chorus", "Coro", B, 0, 1, 1, 1, 1, "", "On" },
    { "chorusMix", "Coro Mix", F, 0, 1, 0, 1, 0.35f, "", "35%" },
    { "chorusRate", "Coro Rate", F, 0.05f, 5, 0.01f, 1, 0.35f, "Hz", "0.35" },
    { "chorusDepth", "Coro Depth", F, 0, 0.01f, 0, 1, 0.0022f, "", "0.00" },
    { "gain", "Nivel", F, 0, 1, 0, 1, 0.6f, "", "-4.44 dB" },
    { "pan", "Pan", F, -1, 1, 0, 1, 0, "", "0%" },
    { "monoMode", "Mono", B, 0, 1, 1, 1, 0, "", "Off" },
    { "glideMs", "Glide", F, 0, 5000, 1, 1, 0, "ms", "0" },
};

class ParameterLayoutTest : public ::testing::Test
{
protected:
    VexlorAudioProcessor processor;
};
} // namespace

TEST_F (ParameterLayoutTest, EveryParameterMatchesItsRowInOrder)
{
    const auto& params = processor.getParameters();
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
        EXPECT_EQ (withId->getName (100), row.name);
        EXPECT_EQ (withId->getLabel(), row.label);
        EXPECT_TRUE (withId->isAutomatable());
        EXPECT_FALSE (withId->isMetaParameter());
        EXPECT_EQ (withId->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (withId->getCurrentValueAsText(), row.defaultText);
        EXPECT_EQ (processor.apvts.getParameter (row.id), withId);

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
            EXPECT_NEAR (plain, row.defaultValue, 1.0e-6f * std::max (1.0f, std::abs (row.defaultValue)));
        }
        else if (row.kind == Kind::Choice)
        {
            ++choices;
            auto* p = dynamic_cast<juce::AudioParameterChoice*> (withId);
            ASSERT_NE (p, nullptr);
            EXPECT_EQ (p->choices.size(), (int) row.end + 1);
            EXPECT_EQ (p->getIndex(), 0);
            EXPECT_EQ (plain, 0.0f);
        }
        else
        {
            ++bools;
            auto* p = dynamic_cast<juce::AudioParameterBool*> (withId);
            ASSERT_NE (p, nullptr);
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

    const Case cases[] = {
        { "cutoff", 1000.0f, 0.418f },
        { "cutoff", 1803.8f, 0.5f },
        { "attack", 5.0f, 0.102f },
        { "decay", 120.0f, 0.234f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* p = processor.apvts.getParameter (c.id);
        EXPECT_NEAR (p->convertTo0to1 (c.plain), c.normalised, 0.0005f);
    }

    EXPECT_NEAR (processor.apvts.getParameter ("cutoff")->convertFrom0to1 (0.5f), 1803.8f, 0.05f);
}

TEST_F (ParameterLayoutTest, PlainValuesSnapToTheirInterval)
{
    auto* decay = processor.apvts.getParameter ("decay");
    decay->setValueNotifyingHost (decay->convertTo0to1 (120.3f));
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("decay")->load(), 120.5f);

    auto* pitch = processor.apvts.getParameter ("osc1Pitch");
    pitch->setValueNotifyingHost (pitch->convertTo0to1 (7.2f));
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
        { "osc2Type", { "Saw", "Square", "Triangle", "Sine", "PWM", "Supersaw", "Noise" } },
        { "filterType", { "Ladder 24dB", "Ladder 12dB", "SVF", "Comb", "Vocal" } },
        { "filtEnvType", { "ADSR", "AHDSR", "AD" } },
        { "lfo2Target", { "Off", "Pitch", "Cutoff", "PW", "Filt Env", "Amp" } },
        { "mod3Src", { "Off", "LFO 1", "LFO 2", "Amp Env", "Filt Env", "Velocity", "Keytrack", "ModWheel" } },
        { "mod4Dst", { "Off", "Pitch", "Cutoff", "PW", "Osc Mix", "Resonance", "Drive", "Filt Env Amt" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* p = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (c.id));
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->choices, c.texts);

        for (int i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (p)->getText (p->convertTo0to1 ((float) i), 100), c.texts[i]);
    }

    auto* chorus = processor.apvts.getParameter ("chorus");
    EXPECT_EQ (chorus->getText (0.0f, 100), "Off");
    EXPECT_EQ (chorus->getText (1.0f, 100), "On");
}
