#include "ProcessorFixtures.h"
#include "VexlorAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <utility>
#include <vector>

// The on-screen keyboard's state and the audio thread: the keys clicked on screen play, the host's
// notes show on the keys, and neither thread ever waits for the other.
namespace
{
using ProcessorFixtures::preparedProcessor;
using M = juce::MidiMessage;

void process (VexlorAudioProcessor& processor, const std::vector<std::pair<M, int>>& hostEvents = {})
{
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    for (const auto& [message, position] : hostEvents)
        midi.addEvent (message, position);

    processor.processBlock (buffer, midi);
}

// Voices that sound and are not yet let go.
int heldVoices (const VexlorAudioProcessor& processor, int note = -1)
{
    int n = 0;

    for (const auto& v : processor.engine.voices)
        n += v.active && v.ampEnv.stage != Envelope::Release && (note < 0 || v.note == note) ? 1 : 0;

    return n;
}

using Key = std::pair<int, int>; // channel, note

std::set<Key> keysDown (const juce::MidiKeyboardState& state)
{
    std::set<Key> down;

    for (int channel = 1; channel <= 16; ++channel)
        for (int note = 0; note < 128; ++note)
            if (state.isNoteOn (channel, note))
                down.insert ({channel, note});

    return down;
}

// The keyboard state calls its listeners with its lock held; at the first note, this one keeps the
// lock, on the thread that plays it, until the audio thread has got through its blocks, or gives up.
struct LockHoldingListener : juce::MidiKeyboardState::Listener
{
    void handleNoteOn (juce::MidiKeyboardState*, int, int, float) override
    {
        if (called.exchange (true))
            return;

        holding.signal();
        audioFinishedWhileHeld = audioDone.wait (5000);
    }

    void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override {}

    std::atomic<bool> called{false};
    juce::WaitableEvent holding, audioDone;
    bool audioFinishedWhileHeld = false;
};

TEST (VexlorAudioProcessorKeyboard, ProcessingNeverWaitsForTheKeyboardStatesLock)
{
    auto processor = preparedProcessor();
    LockHoldingListener listener;
    processor->keyboardState.addListener (&listener);

    std::thread audio (
        [&]
        {
            listener.holding.wait (-1);

            for (int block = 0; block < 16; ++block)
                process (*processor,
                         {{M::noteOn (1, 40 + block, 0.8f), 0}, {M::noteOff (1, 40 + block), 100}});

            listener.audioDone.signal();
        });

    // A click on the on-screen keyboard, its lock held by a slow listener meanwhile.
    processor->keyboardState.noteOn (1, 72, 0.9f);
    audio.join();
    processor->keyboardState.removeListener (&listener);

    EXPECT_TRUE (listener.audioFinishedWhileHeld);

    // The click plays in the next block.
    process (*processor);
    EXPECT_EQ (heldVoices (*processor, 72), 1);
}

TEST (VexlorAudioProcessorKeyboard, BothWaysAgreeOnceBothThreadsHaveRunTogether)
{
    auto processor = preparedProcessor();
    auto& state = processor->keyboardState;
    std::atomic<bool> audioRunning{true};

    std::thread audio (
        [&]
        {
            for (int block = 0; block < 1000; ++block)
                process (*processor, {{M::noteOn (1, 60 + block % 20, 0.8f), 0},
                                      {M::noteOff (1, 60 + (block + 13) % 20), 50},
                                      {M::noteOn (4, 60 + block % 7, 0.5f), 90}});

            process (*processor,
                     {{M::allNotesOff (1), 0}, {M::allNotesOff (4), 0}, {M::noteOn (1, 70, 0.8f), 10}});
            audioRunning = false;
        });

    // Meanwhile on screen: clicks, and looks at the host's notes as the editor's timer takes them.
    for (int click = 0; audioRunning || click < 100; ++click)
    {
        state.noteOn (2, 40 + click % 20, 0.7f);
        state.noteOff (2, 40 + click % 20, 0.0f);
        processor->showHostNotesOnKeyboard();
    }

    audio.join();
    process (*processor);
    processor->showHostNotesOnKeyboard();

    EXPECT_EQ (keysDown (state), std::set<Key> ({{1, 70}}));
    EXPECT_EQ (heldVoices (*processor), 1);
    EXPECT_EQ (heldVoices (*processor, 70), 1);
}

TEST (VexlorAudioProcessorKeyboard, TheHostsNotesShowWhenTheMessageThreadLooksAndScreenNotesPlay)
{
    // Releases, so that what the engine makes of such a note does not matter here.
    const std::vector<std::pair<M, int>> malformed = {{M (0x80, 200, 0), 0}, {M (0x90, 255, 0), 10}};

    // Each step: keys clicked or let go on screen, then a block with the host's events, then a look
    // from the message thread, as the editor's timer takes.
    const struct Step
    {
        const char* what;
        std::vector<Key> screenOn, screenOff;
        std::vector<std::pair<M, int>> host;
        std::set<Key> shown;
        int held;
    } steps[] = {
        {"host notes on two channels",
         {},
         {},
         {{M::noteOn (1, 60, 0.8f), 0}, {M::noteOn (3, 64, 0.5f), 30}},
         {{1, 60}, {3, 64}},
         2},
        {"a note-on of velocity 0 lets go", {}, {}, {{M::noteOn (1, 60, (juce::uint8) 0), 0}}, {{3, 64}}, 1},
        {"a note started and ended between two looks",
         {},
         {},
         {{M::noteOn (1, 67, 0.8f), 0}, {M::noteOff (1, 67), 100}},
         {{3, 64}},
         1},
        {"a key clicked on screen", {{3, 50}}, {}, {}, {{3, 64}, {3, 50}}, 2},
        {"all notes off lets go of its channel's keys, the screen's too",
         {},
         {},
         {{M::allNotesOff (3), 0}, {M::noteOn (1, 72, 0.8f), 10}},
         {{1, 72}},
         1},
        {"the screen plays a note the host holds", {{1, 72}}, {}, {}, {{1, 72}}, 2},
        {"the screen lets go of it: its voices end, the key is up", {}, {{1, 72}}, {}, {}, 0},
        {"the host's later release changes nothing", {}, {}, {{M::noteOff (1, 72), 0}}, {}, 0},
        {"malformed note numbers name no key", {}, {}, malformed, {}, 0},
    };

    auto processor = preparedProcessor();
    auto& state = processor->keyboardState;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);

        for (const auto& [channel, note] : step.screenOn)
            state.noteOn (channel, note, 0.8f);
        for (const auto& [channel, note] : step.screenOff)
            state.noteOff (channel, note, 0.0f);

        process (*processor, step.host);
        processor->showHostNotesOnKeyboard();
        EXPECT_EQ (keysDown (state), step.shown);

        // What was shown does not come back to the engine as notes played on screen.
        process (*processor);
        EXPECT_EQ (heldVoices (*processor), step.held);
    }
}

TEST (VexlorAudioProcessorKeyboard, AFullQueueDropsClicksButNeverARelease)
{
    auto processor = preparedProcessor();
    auto& state = processor->keyboardState;
    state.noteOn (1, 60, 1.0f);
    process (*processor);
    ASSERT_EQ (heldVoices (*processor, 60), 1);

    // While no block is processed, the queue fills up. Clicks of velocity 0 start no voice, so that
    // none steals the held note's.
    for (int event = 0; event < KeyboardStateBridge::screenQueueSize; event += 2)
    {
        state.noteOn (2, 62, 0.0f);
        state.noteOff (2, 62, 0.0f);
    }

    state.noteOn (1, 64, 1.0f); // dropped
    state.noteOff (1, 60, 0.0f);
    process (*processor);

    EXPECT_EQ (heldVoices (*processor), 0);

    for (const auto& v : processor->engine.voices)
        EXPECT_FALSE (v.active && v.note == 64);

    // The queue takes clicks again once emptied.
    state.noteOff (1, 64, 0.0f);
    state.noteOn (1, 67, 1.0f);
    process (*processor);
    EXPECT_EQ (heldVoices (*processor), 1);
    EXPECT_EQ (heldVoices (*processor, 67), 1);
}

TEST (VexlorAudioProcessorKeyboard, ClicksWaitingWhenTheHostPreparesAreForgotten)
{
    auto processor = preparedProcessor();
    processor->keyboardState.noteOn (1, 60, 1.0f);
    processor->keyboardState.noteOn (1, 64, 1.0f);
    processor->keyboardState.noteOff (1, 64, 0.0f);

    processor->prepareToPlay (48000.0, 512);
    process (*processor);
    EXPECT_EQ (heldVoices (*processor), 0);

    // Clicks made after it play.
    processor->keyboardState.noteOn (1, 62, 1.0f);
    process (*processor);
    EXPECT_EQ (heldVoices (*processor, 62), 1);
}
} // namespace
