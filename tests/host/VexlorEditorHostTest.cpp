/*
 * Tests the plug-in's editor as a host shows it, while a second thread keeps processing audio.
 * AudioThread plays notes block after block, and HostWindow puts the editor in a desktop window.
 * One test checks the editor's default size and size limits; the other checks that opening and
 * closing the editor leaves every parameter unchanged. Each test destroys the editor first, then
 * stops the audio and checks that blocks ran and that all their samples were finite.
 */
#include "../common/WindowManagerAtoms.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Both the host's JUCE and the plug-in's read the window-manager atoms when they first open the display.
const bool atomsRegistered = windowManagerAtoms::registerAll();

// Plays a note on and off, block after block, on its own thread, as a host's audio thread keeps doing
// while its user opens, resizes and closes the plug-in's editor.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& instanceToPlay) : instance (instanceToPlay)
    {
        // Members are initialised in declaration order, so stop, finite and blockCount are ready
        // before the thread is assigned here and starts reading them.
        thread = std::thread ([this] { run(); });
    }

    // Joining here keeps the thread from outliving the instance it plays; finish can run twice,
    // since a joined thread is no longer joinable.
    ~AudioThread() { finish(); }

    void finish()
    {
        stop = true;

        if (thread.joinable())
            thread.join();
    }

    int blocks() const { return blockCount.load(); }
    bool allFinite() const { return finite.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 256);

        while (! stop)
        {
            const int block = blockCount.load();
            juce::MidiBuffer midi;

            // Every 64 blocks a note starts, one key higher each cycle from 48 and wrapping after
            // 24 keys; for example, block 128 plays key 50, and block 40 of each cycle silences
            // it.
            if (block % 64 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + (block / 64) % 24, (juce::uint8) 100), 0);
            if (block % 64 == 40)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);

            // The buffer is reused, so each block starts from silence rather than from the last
            // block's output.
            buffer.clear();
            instance.processBlock (buffer, midi);

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        finite = false;

            // The count advances only after the block's check, so blocks() counts finished blocks.
            ++blockCount;
        }
    }

    juce::AudioPluginInstance& instance;
    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    std::atomic<int> blockCount{0};
    std::thread thread;
};

// A plain window on the desktop around the host's view of the editor, as a DAW's plug-in window is;
// showing it attaches the plug-in's own window to it.
class HostWindow
{
public:
    explicit HostWindow (juce::AudioProcessorEditor& editorToShow) : editor (editorToShow)
    {
        frame.setSize (editor.getWidth(), editor.getHeight());
        frame.addAndMakeVisible (editor);
        // Style flags 0 ask for a plain window with no title bar or buttons of its own.
        frame.addToDesktop (0);
        frame.setVisible (true);
    }

    ~HostWindow()
    {
        // The editor is detached before the window goes, so the test still owns an unparented
        // editor it can reset afterwards.
        frame.removeChildComponent (&editor);
        frame.removeFromDesktop();
    }

private:
    juce::Component frame;
    juce::AudioProcessorEditor& editor;
};

std::vector<float> allParameterValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (auto* p : instance.getParameters())
        values.push_back (p->getValue());
    return values;
}

void setThroughHost (juce::AudioPluginInstance& instance, const char* id, float normalised)
{
    auto* p = PluginHost::parameter (instance, id);
    // ASSERT_NE in a void helper returns only from the helper; the calling test keeps running.
    ASSERT_NE (p, nullptr) << id;
    p->beginChangeGesture();
    p->setValueNotifyingHost (normalised);
    p->endChangeGesture();
}

std::unique_ptr<juce::AudioPluginInstance> loadPlaying()
{
    auto instance = PluginHost::load (48000.0, 256);

    if (instance != nullptr)
        instance->prepareToPlay (48000.0, 256);

    return instance;
}

TEST (HostEditor, OpensAtItsDefaultSizeAndTheHostResizesItOnlyWithinItsLimits)
{
    auto instance = loadPlaying();
    ASSERT_NE (instance, nullptr);
    AudioThread audio (*instance);

    EXPECT_TRUE (instance->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1280);
    EXPECT_EQ (editor->getHeight(), 920);

    {
        HostWindow window (*editor);
        EXPECT_EQ (editor->getWidth(), 1280);
        EXPECT_EQ (editor->getHeight(), 920);

        struct Case
        {
            int askedWidth, askedHeight, width, height;
        };

        // Each case gives the asked size and the size expected back. Width stays between 1120 and
        // 2400 and height between 800 and 1600, each axis on its own: 1000 x 1700 becomes 1120 x
        // 1600, and 2500 x 700 becomes 2400 x 800.
        for (const auto& c :
             {Case{1500, 1000, 1500, 1000}, Case{1120, 800, 1120, 800}, Case{2400, 1600, 2400, 1600},
              Case{600, 400, 1120, 800}, Case{3000, 2000, 2400, 1600}, Case{1000, 1700, 1120, 1600},
              Case{2500, 700, 2400, 800}, Case{1280, 920, 1280, 920}})
        {
            SCOPED_TRACE (juce::String (c.askedWidth) + " x " + juce::String (c.askedHeight));
            editor->setSize (c.askedWidth, c.askedHeight);
            EXPECT_EQ (editor->getWidth(), c.width);
            EXPECT_EQ (editor->getHeight(), c.height);
        }
    }

    // The editor is destroyed while the audio thread still runs, so closing is tested under load
    // too.
    editor.reset();
    audio.finish();
    EXPECT_GT (audio.blocks(), 0);
    EXPECT_TRUE (audio.allFinite());
}

TEST (HostEditor, ClosingAndReopeningWhileAudioRunsLeavesEveryParameterUnchanged)
{
    auto instance = loadPlaying();
    ASSERT_NE (instance, nullptr);

    setThroughHost (*instance, "cutoff", 0.8f);
    setThroughHost (*instance, "filterType", 0.75f);
    setThroughHost (*instance, "chorus", 0.0f);
    setThroughHost (*instance, "monoMode", 1.0f);
    setThroughHost (*instance, "mod2Amt", 0.3f);
    const auto before = allParameterValues (*instance);

    AudioThread audio (*instance);

    for (int opening = 0; opening < 3; ++opening)
    {
        SCOPED_TRACE (opening);
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        {
            HostWindow window (*editor);
            // Every opening starts afresh at the default size, whatever the last one was resized to.
            EXPECT_EQ (editor->getWidth(), 1280);
            EXPECT_EQ (editor->getHeight(), 920);
            // A non-default size left behind, so the next opening shows the size is not
            // remembered.
            editor->setSize (1700, 1100);
        }

        editor.reset();
        // Deleting the editor must also clear the instance's record of its active editor.
        EXPECT_EQ (instance->getActiveEditor(), nullptr);

        const auto after = allParameterValues (*instance);
        ASSERT_EQ (after.size(), before.size());

        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ (after[i], before[i]) << instance->getParameters()[(int) i]->getName (64);
    }

    // Read before finish, so it counts only the blocks played while the editor opened and closed.
    const int blocksWhileEditing = audio.blocks();
    audio.finish();
    EXPECT_GT (blocksWhileEditing, 0);
    EXPECT_TRUE (audio.allFinite());
}
} // namespace
