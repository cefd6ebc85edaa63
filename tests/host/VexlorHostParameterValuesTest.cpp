#include "../common/ExpectedParameters.h"
#include "DirectPlugin.h"
#include "HostTrack.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

// Values that are not numbers, as a damaged automation lane or a controller script's bug sends them,
// reach the plug-in through the host's parameter changes: every one of Vexlor's parameters, the
// bypass, and the hidden parameters that carry MIDI controllers in VST3.
namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 1024;

struct BadValue
{
    const char* name;
    float value;
};

const BadValue badValues[] = {
    {"NaN", std::numeric_limits<float>::quiet_NaN()},
    {"+inf", std::numeric_limits<float>::infinity()},
    {"-inf", -std::numeric_limits<float>::infinity()},
};

// Plays blocks on the track, the events in the first; gives their peak.
float play (HostTrack& track, int blocks, const juce::MidiBuffer& midi = {})
{
    float peak = 0.0f;

    for (int block = 0; block < blocks; ++block)
        peak = std::max (peak, track.play (block == 0 ? midi : juce::MidiBuffer()));

    return peak;
}

juce::MidiBuffer notes (std::initializer_list<int> keys, bool on)
{
    juce::MidiBuffer midi;
    for (const int key : keys)
        midi.addEvent (on ? juce::MidiMessage::noteOn (1, key, (juce::uint8) 100)
                          : juce::MidiMessage::noteOff (1, key),
                       17);
    return midi;
}

// The hosted parameter of one of Vexlor's IDs, the bypass ("bypass"), or a MIDI-controller
// parameter by the name the VST3 wrapper gives it ("MIDI CC <channel index>|<controller>").
juce::AudioProcessorParameter* find (juce::AudioPluginInstance& instance, const std::string& name)
{
    if (name == "bypass")
        return instance.getBypassParameter();

    if (name.rfind ("MIDI CC ", 0) != 0)
        return PluginHost::parameter (instance, name.c_str());

    for (auto* p : instance.getParameters())
        if (p->getName (64) == juce::String (name))
            return p;

    return nullptr;
}

std::vector<std::string> everyParameterAHostCanSend()
{
    std::vector<std::string> names;

    for (const auto& p : expected::parameters)
        names.emplace_back (p.id);

    // The bypass, then the mod wheel, all notes off, channel pressure and pitch bend of channel 1.
    for (const char* other : {"bypass", "MIDI CC 0|1", "MIDI CC 0|123", "MIDI CC 0|128", "MIDI CC 0|129"})
        names.emplace_back (other);

    return names;
}

// Vexlor's 58 values as a fresh instance has them once the state is restored into it.
std::vector<float> restoredValues (juce::AudioPluginInstance& source)
{
    juce::MemoryBlock state;
    source.getStateInformation (state);
    auto fresh = PluginHost::load (rate, blockSize);
    std::vector<float> values;

    if (fresh == nullptr)
        return values;

    fresh->setStateInformation (state.getData(), (int) state.getSize());

    for (const auto& p : expected::parameters)
        values.push_back (PluginHost::parameter (*fresh, p.id)->getValue());

    return values;
}
} // namespace

TEST (HostParameterValues, ValuesThatAreNotNumbersNeverReachTheSoundTheStateOrTheTexts)
{
    for (const auto& name : everyParameterAHostCanSend())
    {
        SCOPED_TRACE (name);
        auto instance = PluginHost::load (rate, blockSize);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (rate, blockSize);
        auto* parameter = find (*instance, name);
        ASSERT_NE (parameter, nullptr);
        const float good = parameter->getDefaultValue();
        HostTrack track (*instance, blockSize);

        // A release of about 10 ms, so that each round's notes end soon, unless the release is the
        // parameter under test: it keeps its own, 200 ms.
        const bool testsTheRelease = name == "release";
        if (! testsTheRelease)
            find (*instance, "release")->setValue (0.1f);

        const int releaseBlocks = static_cast<int> ((testsTheRelease ? 2.0 : 0.25) * rate) / blockSize;

        for (const auto& bad : badValues)
        {
            SCOPED_TRACE (bad.name);
            play (track, 2, notes ({48, 55}, true));

            // One block with the bad value, while two notes sound and a third starts.
            parameter->setValue (bad.value);
            play (track, 1, notes ({64}, true));
            EXPECT_TRUE (track.finite);

            // A real value again: the notes end within their release, and a new note sounds. A note
            // takes its release time when it starts, so +inf on "Release" gives the third note the
            // longest release, 20 s, as a time constant: that one is cut short by activating again.
            parameter->setValue (good);
            play (track, 2, notes ({48, 55, 64}, false));
            play (track, releaseBlocks);

            if (testsTheRelease && bad.value > 0.0f)
            {
                instance->releaseResources();
                instance->prepareToPlay (rate, blockSize);
            }
            else
            {
                EXPECT_LT (play (track, 4), 1.0e-4f) << "a note hangs";
            }

            EXPECT_GT (play (track, 4, notes ({60}, true)), 0.01f) << "the instrument went silent";
            play (track, 1, notes ({60}, false));
            EXPECT_TRUE (track.finite);

            // A value text asked for the bad value is a real text.
            const auto text = parameter->getText (bad.value, 64).toLowerCase();
            EXPECT_FALSE (text.contains ("nan") || text.contains ("inf")) << text;
        }

        for (const float value : restoredValues (*instance))
            EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << value;
    }
}

TEST (HostParameterValues, NaNKeepsTheLastValueAndInfinitiesClampToTheRangesEnds)
{
    struct Case
    {
        const char* id;
        float before; // normalised
    };

    // A skewed float, a stepped float, a choice and a toggle.
    for (const auto c :
         {Case{"cutoff", 0.3f}, Case{"decay", 0.55f}, Case{"filterType", 0.5f}, Case{"chorus", 0.0f}})
    {
        SCOPED_TRACE (c.id);
        auto instance = PluginHost::load (rate, blockSize);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (rate, blockSize);
        auto* parameter = PluginHost::parameter (*instance, c.id);
        ASSERT_NE (parameter, nullptr);
        const auto index = static_cast<size_t> (parameter->getParameterIndex());
        HostTrack track (*instance, blockSize);

        parameter->setValue (c.before);
        play (track, 1);
        const float held = restoredValues (*instance).at (index);

        const struct
        {
            float sent, expected;
        } steps[] = {{badValues[0].value, held}, {badValues[1].value, 1.0f}, {badValues[2].value, 0.0f}};

        for (const auto& step : steps)
        {
            parameter->setValue (step.sent);
            play (track, 1);
            EXPECT_NEAR (restoredValues (*instance).at (index), step.expected, 1.0e-6f) << step.sent;
        }

        // NaN after an infinity keeps the clamped end.
        parameter->setValue (badValues[1].value);
        play (track, 1);
        parameter->setValue (badValues[0].value);
        play (track, 1);
        EXPECT_NEAR (restoredValues (*instance).at (index), 1.0f, 1.0e-6f);
    }
}

TEST (HostParameterValues, TheControllerKeepsItsLastNumberAndShowsOnlyNumbers)
{
    // What a host reads back from the plug-in's controller, straight through the VST3 interface
    // (JUCE's host keeps its own copy of the values): every parameter, the bypass and the
    // MIDI-controller ones included.
    using namespace Steinberg;
    DirectPlugin plugin;
    ASSERT_TRUE (plugin.isReady());
    auto& controller = plugin.controller();
    ASSERT_GT (controller.getParameterCount(), expected::parameterCount);

    const auto textOf = [&controller] (Vst::ParamID id, double value)
    {
        Vst::String128 text{};
        controller.getParamStringByValue (id, value, text);
        return juce::String (juce::CharPointer_UTF16 (
                                 reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)))
            .toLowerCase();
    };

    const Vst::TChar typedNaN[] = {'n', 'a', 'n', 0};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Vst::ParameterInfo info{};
        ASSERT_EQ (controller.getParameterInfo (i, info), kResultOk);
        SCOPED_TRACE (juce::String (juce::CharPointer_UTF16 (
            reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title))));

        controller.setParamNormalized (info.id, 0.25);
        const auto held = controller.getParamNormalized (info.id);
        controller.setParamNormalized (info.id, nan);
        EXPECT_EQ (controller.getParamNormalized (info.id), held);

        for (const double bad : {nan, inf, -inf})
        {
            const auto text = textOf (info.id, bad);
            EXPECT_FALSE (text.isEmpty() || text.contains ("nan") || text.contains ("inf")) << text;
        }

        controller.setParamNormalized (info.id, inf);
        EXPECT_EQ (controller.getParamNormalized (info.id), 1.0);
        controller.setParamNormalized (info.id, -inf);
        EXPECT_EQ (controller.getParamNormalized (info.id), 0.0);

        Vst::ParamValue typed = 0.5;
        if (controller.getParamValueByString (info.id, const_cast<Vst::TChar*> (typedNaN), typed) ==
            kResultOk)
        {
            EXPECT_TRUE (std::isfinite (typed));
        }
    }
}
