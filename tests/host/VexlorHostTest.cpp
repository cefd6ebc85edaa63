/*
 * Tests load the VST3 instrument the way a host does and check what that host sees: the
 * description and factory classes a scan reports, the audio and MIDI buses, every expected
 * parameter against the table in ExpectedParameters.h, text going in and out of parameters, the
 * single program list, state moved between instances, and repeated prepare, process and release
 * cycles at common rates. Parameters are found by id through PluginHost::parameter and changed
 * with setPlainThroughHost, which wraps each change in a gesture. No instance is shared between
 * tests. DirectPlugin is used where a test needs the raw VST3 component and controller instead of
 * the JUCE wrapper.
 */
#include "../common/ExpectedParameters.h"
#include "DirectPlugin.h"
#include "PluginHost.h"

#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/vst/ivstcomponent.h>
#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/vst/ivstunits.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Reads the normalised values of the first expected::parameterCount parameters, or fewer if the
// instance has fewer. This leaves out the bypass and MIDI-controller parameters the framework adds
// after them.
std::vector<float> firstParameterValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    const auto& params = instance.getParameters();
    for (int i = 0; i < expected::parameterCount && i < params.size(); ++i)
        values.push_back (params[i]->getValue());
    return values;
}

void setPlainThroughHost (juce::AudioPluginInstance& instance, const char* id, float normalised)
{
    auto* p = PluginHost::parameter (instance, id);
    // ASSERT_NE in a void helper returns only from this function, so an unknown id records a
    // failure and skips the change while the calling test goes on.
    ASSERT_NE (p, nullptr) << id;
    p->beginChangeGesture();
    p->setValueNotifyingHost (normalised);
    p->endChangeGesture();
}
} // namespace

TEST (HostScan, DescribesAnInstrumentFromDorvu)
{
    const auto description = PluginHost::describe();
    EXPECT_EQ (description.name, "Vexlor");
    EXPECT_EQ (description.descriptiveName, "Vexlor");
    EXPECT_EQ (description.manufacturerName, "dorvu");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.category, "Instrument|Synth");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST (HostScan, FactoryReportsVendorClassesFlagsAndSdkVersion)
{
    const auto factory = PluginHost::readFactory();
    ASSERT_TRUE (factory.loaded);
    EXPECT_EQ (factory.vendor, "dorvu");
    EXPECT_EQ (factory.url, "");
    EXPECT_EQ (factory.email, "");
    EXPECT_EQ (factory.flags, 16);

    // The classes are checked by position, so the factory must list the audio module first and the
    // controller second.
    ASSERT_EQ (factory.classes.size(), 2u);
    EXPECT_EQ (factory.classes[0].category, "Audio Module Class");
    EXPECT_EQ (factory.classes[1].category, "Component Controller Class");

    for (const auto& info : factory.classes)
    {
        SCOPED_TRACE (info.category);
        EXPECT_EQ (info.name, "Vexlor");
        EXPECT_EQ (info.vendor, "dorvu");
        EXPECT_EQ (info.version, "1.0.0");
        EXPECT_EQ (info.subCategories, "Instrument|Synth");
        EXPECT_EQ (info.classFlags, 2u);
        EXPECT_EQ (info.sdkVersion, "VST 3.8.0");
    }
}

TEST (HostInstance, HasOneMidiInputAndAStereoOutput)
{
    auto instance = PluginHost::load();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Vexlor");
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getChannelCountOfBus (false, 0), 2);
    EXPECT_EQ (instance->getBusCount (true), 1);
    EXPECT_EQ (instance->getChannelCountOfBus (true, 0), 2);

    using namespace Steinberg::Vst;

    // JUCE calls visitVST3Client only for a VST3-hosted instance; otherwise component stays null
    // and the ASSERT below stops the test.
    struct ComponentFinder : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        IComponent* component = nullptr;
    } finder;

    instance->getExtensions (finder);
    auto* component = finder.component;
    ASSERT_NE (component, nullptr);
    // JUCE's bus counts cover audio only, so the single MIDI input is checked on the raw component
    // as an event bus.
    EXPECT_EQ (component->getBusCount (kEvent, kInput), 1);
    EXPECT_EQ (component->getBusCount (kEvent, kOutput), 0);
}

TEST (HostInstance, ShowsTheParametersWithTheirNamesDefaultsAndTexts)
{
    auto instance = PluginHost::load();
    ASSERT_NE (instance, nullptr);
    const auto& params = instance->getParameters();

    // Beside the 58, the framework adds its bypass and hidden MIDI-controller parameters.
    ASSERT_GT (params.size(), expected::parameterCount);

    // Parameters are compared by index, so the plug-in's parameter order must match the table row
    // for row.
    for (int i = 0; i < expected::parameterCount; ++i)
    {
        const auto& row = expected::parameters[i];
        SCOPED_TRACE (row.id);
        auto* p = params[i];
        EXPECT_EQ (p->getName (128), row.name);
        EXPECT_EQ (p->getLabel(), row.label);
        // A freshly loaded instance must still sit at every default before any text is read.
        EXPECT_FLOAT_EQ (p->getValue(), p->getDefaultValue());
        EXPECT_EQ (p->getText (p->getDefaultValue(), 128), row.defaultText);
        EXPECT_TRUE (p->isAutomatable());
    }

    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    // The bypass must come right after the expected parameters, so its index equals
    // parameterCount.
    EXPECT_EQ (bypass->getParameterIndex(), expected::parameterCount);
    EXPECT_EQ (bypass->getValue(), 0.0f);
}

TEST (HostInstance, TextsFollowValuesSetThroughTheHost)
{
    auto instance = PluginHost::load();
    ASSERT_NE (instance, nullptr);

    struct Case
    {
        const char* id;
        float normalised;
        const char* text;
    };

    // Each case sets a normalised value and reads back the display text. For example, cutoff at
    // 1.0 must read its top, "18.0k", and gain at 0.0 its floor, "-80.00 dB".
    const Case cases[] = {
        {"cutoff", 0.0f, "20 Hz"},   {"cutoff", 1.0f, "18.0k"}, {"gain", 0.0f, "-80.00 dB"},
        {"gain", 1.0f, "+0.00 dB"},  {"pan", 0.0f, "-100%"},    {"osc1Type", 1.0f, "Noise"},
        {"filterType", 0.5f, "SVF"}, {"monoMode", 1.0f, "On"},  {"osc2Pitch", 0.75f, "12.0"},
        {"release", 1.0f, "20000"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* p = PluginHost::parameter (*instance, c.id);
        ASSERT_NE (p, nullptr);
        setPlainThroughHost (*instance, c.id, c.normalised);
        EXPECT_EQ (p->getCurrentValueAsText(), c.text);
    }
}

TEST (HostInstance, TypedTextsSetTheValuesTheyShow)
{
    // The host hands what its user typed to the plug-in's controller (getParamValueByString).
    auto instance = PluginHost::load();
    ASSERT_NE (instance, nullptr);

    struct Case
    {
        const char* id;
        const char* typed;
        const char* shown;
    };

    // Typed text is turned into a normalised value by getValueForText and then shown again. "99k"
    // lies above the cutoff range and must show as its top, "18.0k". Bare numbers such as "25" or
    // "-12" must be taken in the parameter's own unit.
    const Case cases[] = {
        {"oscMix", "50%", "50%"},       {"oscMix", "25", "25%"},         {"cutoff", "2.5k", "2.5k"},
        {"cutoff", "440 Hz", "440 Hz"}, {"cutoff", "99k", "18.0k"},      {"gain", "-6.02 dB", "-6.02 dB"},
        {"gain", "-12", "-12.00 dB"},   {"pan", "-50%", "-50%"},         {"osc2Pitch", "+7.0", "7.0"},
        {"release", "250 ms", "250"},   {"lfo2Rate", "0.35 Hz", "0.35"}, {"unisonVoices", "4", "4"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " typed \"" + c.typed + "\"");
        auto* p = PluginHost::parameter (*instance, c.id);
        ASSERT_NE (p, nullptr);

        // Values stay on the one instance from case to case, and the loop after this one relies on
        // where they end up.
        setPlainThroughHost (*instance, c.id, p->getValueForText (c.typed));
        EXPECT_EQ (p->getCurrentValueAsText(), c.shown);
    }

    // Text that reads as no value leaves each parameter where the cases above left it.
    for (const char* id : {"cutoff", "gain", "pan", "release"})
    {
        SCOPED_TRACE (id);
        auto* p = PluginHost::parameter (*instance, id);
        const auto before = p->getCurrentValueAsText();
        // "bright" holds no number. The test expects the value it yields to display the same text
        // as before, so the parameter must keep its current value for such input.
        setPlainThroughHost (*instance, id, p->getValueForText ("bright"));
        EXPECT_EQ (p->getCurrentValueAsText(), before);
    }
}

TEST (HostInstance, ListsOneProgramNamedDefault)
{
    // What a validator reads: the program list of the controller's unit info (and the
    // component's, which a host may read instead), with one program and its name.
    DirectPlugin plugin;
    // A false isReady means the direct VST3 load failed, and nothing below can run.
    ASSERT_TRUE (plugin.isReady());

    using namespace Steinberg;

    // The same checks run on the controller and on the component, because a host may read the
    // program list from either.
    for (FUnknown* side :
         {static_cast<FUnknown*> (&plugin.controller()), static_cast<FUnknown*> (&plugin.component())})
    {
        SCOPED_TRACE (side == &plugin.controller() ? "controller" : "component");
        Vst::IUnitInfo* units = nullptr;
        ASSERT_EQ (side->queryInterface (Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units)), kResultOk);

        ASSERT_EQ (units->getProgramListCount(), 1);
        Vst::ProgramListInfo list{};
        ASSERT_EQ (units->getProgramListInfo (0, list), kResultOk);
        EXPECT_EQ (list.programCount, 1);

        Vst::UnitInfo root{};
        ASSERT_EQ (units->getUnitInfo (0, root), kResultOk);
        // The root unit, at index 0, must name the list just read; this ties the one program list
        // to the plug-in.
        EXPECT_EQ (root.programListId, list.id);

        Vst::String128 name{};
        ASSERT_EQ (units->getProgramName (list.id, 0, name), kResultOk);
        // Vst::String128 holds UTF-16 code units, so it is read through CharPointer_UTF16 before
        // it is compared.
        EXPECT_EQ (juce::String (juce::CharPointer_UTF16 (
                       reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))),
                   "Default");
        // Gives back the reference that a successful queryInterface added.
        units->release();
    }
}

TEST (HostInstance, StateSavedFromOneInstanceRestoresIntoAnother)
{
    auto source = PluginHost::load();
    auto destination = PluginHost::load();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (destination, nullptr);

    // Several parameters are moved before saving. The last checks read two of them back on the
    // destination as the texts "Comb" and "Off".
    setPlainThroughHost (*source, "cutoff", 0.8f);
    setPlainThroughHost (*source, "filterType", 0.75f);
    setPlainThroughHost (*source, "chorus", 0.0f);
    setPlainThroughHost (*source, "mod3Amt", 0.1f);
    setPlainThroughHost (*source, "glideMs", 0.25f);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);
    // Only the saved bytes pass from source to destination, which are two separately loaded
    // instances.
    destination->setStateInformation (state.getData(), (int) state.getSize());

    const auto restored = firstParameterValues (*destination);
    const auto saved = firstParameterValues (*source);
    ASSERT_EQ (restored.size(), saved.size());

    // Every expected parameter must match within 1e-6, not only the ones that were set.
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_NEAR (restored[i], saved[i], 1.0e-6f) << expected::parameters[i].id;

    EXPECT_EQ (PluginHost::parameter (*destination, "filterType")->getCurrentValueAsText(), "Comb");
    EXPECT_EQ (PluginHost::parameter (*destination, "chorus")->getCurrentValueAsText(), "Off");
}

TEST (HostInstance, PrepareProcessReleaseCyclesAtCommonRatesStayFinite)
{
    auto instance = PluginHost::load();
    ASSERT_NE (instance, nullptr);

    // Each rate gets two full prepare, process and release cycles on the same instance, so a
    // prepare after a release is covered too.
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        SCOPED_TRACE (rate);

        for (int cycle = 0; cycle < 2; ++cycle)
        {
            instance->setRateAndBufferSizeDetails (rate, 256);
            instance->prepareToPlay (rate, 256);

            juce::AudioBuffer<float> buffer (2, 256);
            for (int block = 0; block < 20; ++block)
            {
                juce::MidiBuffer midi;
                // Note 69 starts at the first sample of block 0 and stops at sample 17 of block
                // 10. The 20 blocks of 256 samples therefore hold both the sounding note and its
                // release.
                if (block == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
                if (block == 10)
                    midi.addEvent (juce::MidiMessage::noteOff (1, 69), 17);

                // The buffer is cleared before each call, so the input it also carries is silence
                // and the check below sees only the plug-in's own output.
                buffer.clear();
                instance->processBlock (buffer, midi);

                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
            }

            instance->releaseResources();
        }
    }
}
