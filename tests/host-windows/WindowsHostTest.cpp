/*
 * Checks the built plug-in from a Windows host's side. It checks how a folder scan, the exported
 * factory and the file's version resource identify the plug-in, and that its parameters list with
 * the expected names, labels and default texts. It also checks that note 69 sounds at the expected
 * pitch, that saved state restores into a second instance, and that the editor opens a native
 * window of the expected size. Most tests go through WindowsHost's JUCE hosting; the factory and
 * version-resource tests read the DLL directly. Parameters are set as a host sets them, inside a
 * change gesture, and compared by index against the expected table.
 */
#include "WindowsHost.h"
#include "../common/ExpectedParameters.h"
#include "../common/ToneAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace
{
using ToneAnalysis::dominantFrequency;

// The change is wrapped in begin and end gesture calls, as a host's automation does. The ASSERT
// returns from this helper only, so the calling test carries on after an unknown id, with the
// failure recorded.
void setThroughHost (juce::AudioPluginInstance& instance, const char* id, float normalised)
{
    auto* p = WindowsHost::parameter (instance, id);
    ASSERT_NE (p, nullptr) << id;
    p->beginChangeGesture();
    p->setValueNotifyingHost (normalised);
    p->endChangeGesture();
}

// Reads the normalised values of the first expected::parameterCount parameters, or fewer if the
// instance has fewer. The bypass and other parameters past that count are left out, so two
// instances' vectors compare index by index.
std::vector<float> parameterValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    const auto& params = instance.getParameters();

    for (int i = 0; i < expected::parameterCount && i < params.size(); ++i)
        values.push_back (params[i]->getValue());

    return values;
}

// One string of the version resource's US English, Unicode table, as Explorer reads it; empty when
// the file has no such resource or no such string.
std::wstring versionString (const std::vector<BYTE>& resource, const wchar_t* name)
{
    void* value = nullptr;
    UINT length = 0;
    const auto path = std::wstring (L"\\StringFileInfo\\040904B0\\") + name;

    // An empty resource, a failed query or a zero length all count as absent. VerQueryValueW
    // points value into the resource buffer, so the string is copied out into a std::wstring
    // before returning.
    if (resource.empty() || ! VerQueryValueW (resource.data(), path.c_str(), &value, &length) || length == 0)
        return {};

    return std::wstring (static_cast<const wchar_t*> (value));
}

// One window found by collectDescendants. The class name is what the editor test uses to tell the
// host's windows from the plug-in's.
struct WindowSize
{
    HWND window;
    int depth, width, height;
    std::wstring className;
};

// Every window below the given one, with its depth (1 for a direct child) and client size.
void collectDescendants (HWND parent, int depth, std::vector<WindowSize>& found)
{
    // GW_CHILD gives the first child and GW_HWNDNEXT each next sibling. Each child's subtree is
    // walked before its next sibling, so the list puts every parent before its children.
    for (HWND child = GetWindow (parent, GW_CHILD); child != nullptr; child = GetWindow (child, GW_HWNDNEXT))
    {
        RECT client{};
        GetClientRect (child, &client);
        wchar_t className[256]{};
        // A class name longer than the buffer is cut to 255 characters plus the terminator.
        GetClassNameW (child, className, 256);
        found.push_back ({child, depth, static_cast<int> (client.right - client.left),
                          static_cast<int> (client.bottom - client.top), className});
        collectDescendants (child, depth + 1, found);
    }
}
} // namespace

TEST (WindowsIdentity, ScanDescribesAnInstrumentFromDorvu)
{
    const auto description = WindowsHost::describe();
    EXPECT_EQ (description.name, "Vexlor");
    EXPECT_EQ (description.descriptiveName, "Vexlor");
    EXPECT_EQ (description.manufacturerName, "dorvu");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.category, "Instrument|Synth");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.numOutputChannels, 2);
    // The scan must report the DLL inside the bundle, not the bundle folder, as the plug-in's
    // file.
    EXPECT_TRUE (juce::File (description.fileOrIdentifier) == WindowsHost::library())
        << description.fileOrIdentifier;
}

TEST (WindowsIdentity, EntryPointsAnswerWithTheFactoryAndItsTwoClasses)
{
    const auto factory = WindowsHost::readFactory();
    // These ASSERTs stop the test, since a DLL that never loaded or initialised leaves every field
    // below at its default.
    ASSERT_TRUE (factory.loaded) << WindowsHost::library().getFullPathName();
    ASSERT_TRUE (factory.initialised) << "InitDll, ExitDll or GetPluginFactory is missing, or InitDll failed";
    EXPECT_TRUE (factory.exited);
    EXPECT_EQ (factory.vendor, "dorvu");
    EXPECT_EQ (factory.url, "");
    EXPECT_EQ (factory.email, "");
    EXPECT_EQ (factory.flags, 16);

    // The audio module must be class 0 and the controller class 1; DirectPlugin relies on the
    // module being the factory's first class.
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

TEST (WindowsIdentity, VersionResourceReadsAsWindowsShowsIt)
{
    const auto path = WindowsHost::library().getFullPathName();
    DWORD handle = 0;
    // GetFileVersionInfoSizeW returns 0 when the file has no version resource, which leaves the
    // vector empty and fails the next assertion. Otherwise the buffer is sized for
    // GetFileVersionInfoW to fill.
    std::vector<BYTE> resource (GetFileVersionInfoSizeW (path.toWideCharPointer(), &handle));
    ASSERT_FALSE (resource.empty()) << "no version resource in " << path;
    ASSERT_TRUE (GetFileVersionInfoW (path.toWideCharPointer(), 0, static_cast<DWORD> (resource.size()),
                                      resource.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // A query path of a single backslash asks for the fixed-size root block rather than a string.
    ASSERT_TRUE (VerQueryValueW (resource.data(), L"\\", reinterpret_cast<void**> (&fixed), &length));
    ASSERT_NE (fixed, nullptr);
    EXPECT_EQ (fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ (fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ (fixed->dwFileVersionLS, 0u);
    EXPECT_EQ (fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ (fixed->dwProductVersionLS, 0u);
    EXPECT_EQ (fixed->dwFileType, static_cast<DWORD> (VFT_DLL));

    const std::pair<const wchar_t*, const wchar_t*> strings[] = {
        {L"CompanyName", L"dorvu"}, {L"ProductName", L"Vexlor"},   {L"FileDescription", L"Vexlor"},
        {L"FileVersion", L"1.0.0"}, {L"ProductVersion", L"1.0.0"},
    };

    // Each string is read from the US English, Unicode table; a missing string reads as empty and
    // so fails against its expected value.
    for (const auto& [name, value] : strings)
        EXPECT_EQ (versionString (resource, name), value) << juce::String (name);
}

TEST (WindowsParameters, ListsTheParametersWithTheirNamesLabelsAndDefaultTexts)
{
    auto instance = WindowsHost::load();
    ASSERT_NE (instance, nullptr);
    const auto& params = instance->getParameters();

    // Beside the 58, the framework adds its bypass and hidden MIDI-controller parameters.
    ASSERT_GT (params.size(), expected::parameterCount);

    for (int i = 0; i < expected::parameterCount; ++i)
    {
        const auto& row = expected::parameters[i];
        SCOPED_TRACE (row.id);
        // Parameters are matched by position, so the host's parameter order must follow the
        // expected table row for row.
        auto* p = params[i];
        EXPECT_EQ (p->getName (128), row.name);
        EXPECT_EQ (p->getLabel(), row.label);
        // A freshly loaded instance must hold every parameter at its default value.
        EXPECT_FLOAT_EQ (p->getValue(), p->getDefaultValue());
        EXPECT_EQ (p->getCurrentValueAsText(), row.defaultText);
    }

    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    // The bypass parameter must sit directly after the expected ones, at index parameterCount.
    EXPECT_EQ (bypass->getParameterIndex(), expected::parameterCount);
}

TEST (WindowsSound, Note69SoundsAt440Hz)
{
    struct Setting
    {
        const char* id;
        float normalised;
    };

    struct Case
    {
        const char* name;
        std::vector<Setting> settings;
        // lo and hi bound the band that dominantFrequency searches; frequency and tolerance are
        // what it must report.
        double sampleRate, lo, hi, frequency, tolerance;
    };

    // The default patch adds a square sub one octave down (220 Hz) and detunes oscillator 2 by
    // 6 cents (441.5 Hz, plus at most a cent): the oscillators' own partial lies between them. A lone
    // sine on oscillator 1 must sit on 440 Hz itself, with Windows' own maths library.
    const std::vector<Setting> loneSine{
        {"osc1Type", 0.5f}, {"oscMix", 0.0f}, {"subMix", 0.0f}, {"chorus", 0.0f}};

    // The default patch is checked at two rates, within 1 Hz of 440.75 Hz, which lies between the
    // 440 Hz and 441.5 Hz partials. The lone sine must land within 0.1 Hz of 440 Hz, over a wider
    // search band.
    const Case cases[] = {
        {"default patch", {}, 44100.0, 300.0, 600.0, 440.75, 1.0},
        {"default patch", {}, 96000.0, 300.0, 600.0, 440.75, 1.0},
        {"lone sine", loneSine, 48000.0, 200.0, 1000.0, 440.0, 0.1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.name << " at " << c.sampleRate);
        // Each case gets a fresh instance, so the lone-sine settings never carry over into another
        // case.
        auto instance = WindowsHost::load (c.sampleRate, 512);
        ASSERT_NE (instance, nullptr);

        for (const auto& s : c.settings)
            setThroughHost (*instance, s.id, s.normalised);

        instance->prepareToPlay (c.sampleRate, 512);

        std::vector<float> left, right;
        // Whole 512-sample blocks covering 1.1 seconds, rounded down. At 44100 Hz this is 1.1 *
        // 44100 / 512 = 94.7, so 94 blocks.
        const int blocks = static_cast<int> (1.1 * c.sampleRate / 512);

        for (int block = 0; block < blocks; ++block)
        {
            juce::AudioBuffer<float> buffer (2, 512);
            // Every block starts silent, so whatever comes out was produced by the synth alone.
            buffer.clear();
            juce::MidiBuffer midi;

            // The note-on goes only into the first block, at sample 0. No note-off is ever sent,
            // so the note sustains through every block.
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);

            instance->processBlock (buffer, midi);

            // The first tenth of a second holds the attack and decay; the rest is measured.
            if (block * 512 >= c.sampleRate / 10)
            {
                left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
                right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + 512);
            }
        }

        instance->releaseResources();

        for (const auto* channel : {&left, &right})
        {
            float peak = 0.0f;
            bool finite = true;

            for (const auto sample : *channel)
            {
                finite = finite && std::isfinite (sample);
                peak = std::max (peak, std::abs (sample));
            }

            // A non-finite sample ends the whole test here, so neither the rest of this case nor
            // any later case is measured.
            ASSERT_TRUE (finite);
            EXPECT_GT (peak, 0.05f);
            EXPECT_NEAR (dominantFrequency (*channel, c.sampleRate, c.lo, c.hi), c.frequency, c.tolerance);
        }
    }
}

TEST (WindowsState, SavedStateRestoresIntoAnotherInstance)
{
    auto source = WindowsHost::load();
    auto destination = WindowsHost::load();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (destination, nullptr);

    // Six parameters are set through host gestures before the state is taken, so the comparison
    // below covers values the host changed as well as the rest.
    setThroughHost (*source, "cutoff", 0.8f);
    setThroughHost (*source, "filterType", 0.75f);
    setThroughHost (*source, "chorus", 0.0f);
    setThroughHost (*source, "mod3Amt", 0.1f);
    setThroughHost (*source, "glideMs", 0.25f);
    setThroughHost (*source, "monoMode", 1.0f);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);
    // The state goes straight from one instance to the other, as it would travel in a host's saved
    // project.
    destination->setStateInformation (state.getData(), (int) state.getSize());

    const auto saved = parameterValues (*source);
    const auto restored = parameterValues (*destination);
    ASSERT_EQ (restored.size(), saved.size());

    // Normalised values are compared index by index over the expected parameters, within 1e-6.
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_NEAR (restored[i], saved[i], 1.0e-6f) << expected::parameters[i].id;

    // The display texts tie restored values to what a user sees; for example, filterType at 0.75
    // must read Comb, and glideMs at 0.25 must read 1250.
    EXPECT_EQ (WindowsHost::parameter (*destination, "filterType")->getCurrentValueAsText(), "Comb");
    EXPECT_EQ (WindowsHost::parameter (*destination, "chorus")->getCurrentValueAsText(), "Off");
    EXPECT_EQ (WindowsHost::parameter (*destination, "monoMode")->getCurrentValueAsText(), "On");
    EXPECT_EQ (WindowsHost::parameter (*destination, "glideMs")->getCurrentValueAsText(), "1250");
}

TEST (WindowsEditor, OpensAt1280By920)
{
    auto instance = WindowsHost::load();
    ASSERT_NE (instance, nullptr);

    ASSERT_TRUE (instance->hasEditor()) << "the plug-in offers no editor";
    // The caller owns what createEditorIfNeeded returns; this unique_ptr deletes the editor at the
    // reset below, while the instance still exists.
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1280);
    EXPECT_EQ (editor->getHeight(), 920);

    // On the desktop, the host hands the plug-in a native window, in which the plug-in opens its own.
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    // Runs the window messages queued by showing the editor, before the size and the window tree
    // are read.
    WindowsHost::dispatchPendingMessages();

    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    EXPECT_EQ (editor->getWidth(), 1280);
    EXPECT_EQ (editor->getHeight(), 920);

    std::vector<WindowSize> windows;
    // The walk starts at the editor's top-level native window, so its direct children get depth 1.
    collectDescendants (static_cast<HWND> (peer->getNativeHandle()), 1, windows);

    // Depth 1 is the host's own holder window; below it sits the plug-in's editor window, of a
    // window class that the plug-in's own copy of JUCE registered.
    ASSERT_FALSE (windows.empty());
    // The walk lists parents first, so the first entry is the depth-1 holder window, and its class
    // marks windows made by the host's JUCE.
    const auto hostClass = windows.front().className;
    // The plug-in's window is taken to be the first visible one, at depth 2 or deeper, whose class
    // differs from the holder's class.
    const auto pluginWindow =
        std::find_if (windows.begin(), windows.end(),
                      [&] (const WindowSize& w)
                      { return w.depth >= 2 && IsWindowVisible (w.window) && w.className != hostClass; });
    ASSERT_NE (pluginWindow, windows.end()) << "the plug-in opened no window of its own";
    EXPECT_EQ (pluginWindow->width, 1280);
    EXPECT_EQ (pluginWindow->height, 920);

    // Destroying the editor and then draining messages lets the plug-in's window teardown run
    // before the instance is freed.
    editor.reset();
    WindowsHost::dispatchPendingMessages();
}
