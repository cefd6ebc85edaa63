#include "../common/WindowManagerAtoms.h"
#include "VexlorAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace juce
{
// JUCE's own dispatch of one pending message (juce_linux_Messaging.cpp); the plug-in's settings leave
// out the modal loops that would run it for a while, so the test runs the queue itself.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
const bool atomsRegistered = windowManagerAtoms::registerAll();

// Runs the message thread's queue (timers, attachments' updates, repaints) for a while.
void runMessagesFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

juce::MemoryBlock save (VexlorAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// A loop on its own thread until the test says stop; counts its rounds.
class Worker
{
public:
    template <typename Body>
    explicit Worker (Body body)
    {
        thread = std::thread (
            [this, body]() mutable
            {
                while (! stop.load())
                {
                    body();
                    ++rounds;
                }
            });
    }

    ~Worker() { finish(); }

    int finish()
    {
        stop = true;

        if (thread.joinable())
            thread.join();

        return rounds.load();
    }

private:
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread thread;
};
} // namespace

TEST (ConcurrentUse, AudioAutomationStateAndEditorEachOnTheirOwnThread)
{
    VexlorAudioProcessor processor;

    // Two patches for the state thread to swap between.
    std::vector<juce::MemoryBlock> patches;
    for (const float value : {0.2f, 0.8f})
    {
        VexlorAudioProcessor source;
        for (auto* p : source.getParameters())
            p->setValueNotifyingHost (value);
        patches.push_back (save (source));
    }

    processor.prepareToPlay (48000.0, 256);
    std::atomic<bool> finite{true};

    Worker audio (
        [&processor, &finite, buffer = juce::AudioBuffer<float> (2, 256), midi = juce::MidiBuffer(),
         block = 0]() mutable
        {
            midi.clear();
            if (block % 16 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 40 + block % 37, (juce::uint8) 100),
                               block % 256);
            if (block % 16 == 9)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);

            buffer.clear();
            processor.processBlock (buffer, midi);
            ++block;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        finite = false;
        });

    Worker automation (
        [&processor, random = std::mt19937 (7)]() mutable
        {
            const auto& parameters = processor.getParameters();
            auto* p = parameters[std::uniform_int_distribution<int> (0, parameters.size() - 1) (random)];
            p->beginChangeGesture();
            p->setValueNotifyingHost (std::uniform_real_distribution<float> (0.0f, 1.0f) (random));
            p->endChangeGesture();

            // About as often as a host sends automation; flat out, the editor would spend all its
            // time repainting.
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        });

    Worker state (
        [&processor, &patches, round = 0]() mutable
        {
            const auto saved = save (processor);
            EXPECT_GT (saved.getSize(), 8u);
            const auto& patch = patches[(size_t) (round++ % 2)];
            processor.setStateInformation (patch.getData(), (int) patch.getSize());
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        });

    // The message thread: the editor opens, runs a while with keys played on its keyboard, closes.
    constexpr int openings = 8;

    for (int opening = 0; opening < openings; ++opening)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);

        processor.keyboardState.noteOn (1, 60 + opening, 0.8f);
        runMessagesFor (60);
        processor.keyboardState.noteOff (1, 60 + opening, 0.0f);
        runMessagesFor (20);

        editor.reset();
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
    }

    const int blocks = audio.finish();
    const int moves = automation.finish();
    const int restores = state.finish();
    EXPECT_GT (blocks, 0);
    EXPECT_GT (moves, 0);
    EXPECT_GT (restores, 0);
    EXPECT_TRUE (finite.load());

    // Quiet again: a restore takes hold of every parameter, nothing left half-applied.
    processor.setStateInformation (patches[1].getData(), (int) patches[1].getSize());
    runMessagesFor (20);

    for (auto* p : processor.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (ranged->paramID)->load(),
                             ranged->convertFrom0to1 (ranged->convertTo0to1 (ranged->convertFrom0to1 (0.8f))))
                << ranged->paramID;
        }
    }
}
