/*
 * Tests how processBlock turns timed MIDI into sound. A note must start at its exact sample, and
 * output must be identical whatever the block size. Controller 1 sets engine.modWheel until the
 * next one or prepareToPlay, and at full it raises the pitch an octave through a mod slot. The
 * MIDI buffer must be left empty. perform() is the shared driver: it cuts one absolute-time event
 * list into blocks and returns both channels joined.
 */
#include "../common/ToneAnalysis.h"
#include "ProcessorFixtures.h"
#include "VexlorAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using M = juce::MidiMessage;

using ProcessorFixtures::preparedProcessor;
using ProcessorFixtures::setPlain;

struct TimedEvent
{
    // An absolute sample position; perform() turns it into an offset within whichever block
    // contains it.
    int sample; // from the start of the whole performance
    M message;
};

// Plays the events over the given length in blocks of the given size, each event placed in its
// block at its own offset; returns both channels, one after the other.
std::vector<float> perform (VexlorAudioProcessor& processor, const std::vector<TimedEvent>& timeline,
                            int length, int blockSize)
{
    std::vector<float> left, right;

    // The last block may be short: a length of 16000 in blocks of 256 gives 62 full blocks and one
    // of 128.
    for (int start = 0; start < length; start += blockSize)
    {
        const int n = juce::jmin (blockSize, length - start);
        juce::AudioBuffer<float> buffer (2, n);
        juce::MidiBuffer midi;

        // Every event is checked against each block's range [start, start + n). For example,
        // sample 1001 in blocks of 64 lands in the block starting at 960, at offset 41.
        for (const auto& e : timeline)
            if (e.sample >= start && e.sample < start + n)
                midi.addEvent (e.message, e.sample - start);

        processor.processBlock (buffer, midi);
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + n);
    }

    // Left then right, so the result holds 2 × length samples.
    left.insert (left.end(), right.begin(), right.end());
    return left;
}

TEST (VexlorAudioProcessorEvents, ANoteStartsAtItsOwnSample)
{
    for (const bool chorus : {true, false})
    {
        auto processor = preparedProcessor();
        setPlain (*processor, "chorus", chorus ? 1.0f : 0.0f);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        midi.addEvent (M::noteOn (1, 69, 0.8f), 300);
        processor->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
        {
            // Samples 0 to 299 must be silent, so nothing sounds before the note's offset, with or
            // without chorus.
            EXPECT_EQ (buffer.getMagnitude (ch, 0, 300), 0.0f) << "chorus " << chorus;
            EXPECT_GT (buffer.getMagnitude (ch, 300, 4), 0.0f) << "chorus " << chorus;
        }

        // outputLevel must equal the peak over all channels of the whole 512-sample block.
        EXPECT_EQ (processor->outputLevel.load(), buffer.getMagnitude (0, 512)) << "the whole block's peak";
    }
}

TEST (VexlorAudioProcessorEvents, TheSameEventsSoundTheSameAtEveryBlockSize)
{
    // Chords (a nine-note one steals voices), overlapping notes, a mod wheel sweep heard through the
    // pitch, a long system-exclusive message and all-notes-off, at arbitrary samples.
    std::vector<TimedEvent> timeline{
        {0, M::noteOn (1, 60, 0.9f)},
        {17, M::noteOn (1, 64, 0.7f)},
        {17, M::noteOn (2, 67, 0.5f)},
        {1001, M::controllerEvent (1, 1, 64)},
        {2500, M::createSysExMessage ("0123456789abcdef", 16)},
        {3000, M::noteOff (1, 60)},
        {3001, M::noteOn (1, 72, 1.0f)},
        {4444, M::controllerEvent (3, 1, 127)},
        {5000, M::noteOff (1, 64)},
        {6000, M::allNotesOff (1)},
        {6000, M::noteOn (1, 48, 0.6f)},
        {9000, M::controllerEvent (1, 1, 0)},
        {12000, M::noteOff (1, 48)},
    };

    // Nine notes, 50 to 58, at the same sample form the large chord.
    for (int i = 0; i < 9; ++i)
        timeline.push_back ({7777, M::noteOn (1, 50 + i, 0.5f)});

    // Every voice busy: a note 23 samples after the chord may steal one of its voices.
    timeline.push_back ({7800, M::noteOn (1, 80, 0.5f)});
    timeline.push_back ({7800, M::noteOn (1, 81, 0.5f)});

    const struct
    {
        const char* name;
        float chorus, mono, glideMs;
    } patches[] = {
        {"chorus", 1.0f, 0.0f, 0.0f},
        {"no chorus", 0.0f, 0.0f, 0.0f},
        {"mono with glide", 0.0f, 1.0f, 80.0f},
    };

    for (const auto& patch : patches)
    {
        std::vector<float> first;

        // The first size gives the reference output. A size of 1 processes one sample per block,
        // and 256 ends with a short block of 128.
        for (const int blockSize : {1000, 1, 64, 256})
        {
            auto processor = preparedProcessor();
            setPlain (*processor, "chorus", patch.chorus);
            setPlain (*processor, "monoMode", patch.mono);
            setPlain (*processor, "glideMs", patch.glideMs);
            // Routes the mod wheel to pitch, so the controller events in the timeline change what
            // is heard.
            setPlain (*processor, "mod1Src", 7.0f); // "ModWheel"
            setPlain (*processor, "mod1Dst", 1.0f); // "Pitch"
            setPlain (*processor, "mod1Amt", 0.5f);
            const auto output = perform (*processor, timeline, 16000, blockSize);

            if (first.empty())
            {
                first = output;
                // Ensures the reference is not silence, which would make every comparison pass
                // trivially.
                ASSERT_GT (*std::max_element (first.begin(), first.end()), 0.01f);
            }
            else
            {
                // Exact equality: event timing and smoothing must not depend on where the block
                // boundaries fall.
                ASSERT_EQ (output, first) << patch.name << ", blocks of " << blockSize;
            }
        }
    }
}

TEST (VexlorAudioProcessorEvents, Controller1SetsTheModWheelUntilTheNextOne)
{
    const struct
    {
        const char* name;
        std::vector<M> messages;
        float modWheel;
    } cases[] = {
        {"none", {}, 0.0f},
        {"full on channel 1", {M::controllerEvent (1, 1, 127)}, 1.0f},
        {"64 on channel 16", {M::controllerEvent (16, 1, 64)}, 64.0f / 127.0f},
        {"the last one counts",
         {M::controllerEvent (1, 1, 127), M::controllerEvent (2, 1, 10)},
         10.0f / 127.0f},
        {"other controllers are ignored",
         {M::controllerEvent (1, 1, 50), M::controllerEvent (1, 2, 127), M::controllerEvent (1, 33, 127),
          M::controllerEvent (1, 121, 0), M::allSoundOff (1)},
         50.0f / 127.0f},
    };

    for (const auto& c : cases)
    {
        auto processor = preparedProcessor();
        juce::MidiBuffer midi;

        // All messages go at offset 10. Any channel counts, the value is scaled by 1/127, and the
        // last controller 1 wins.
        for (const auto& m : c.messages)
            midi.addEvent (m, 10);

        juce::AudioBuffer<float> buffer (2, 64);
        processor->processBlock (buffer, midi);
        EXPECT_EQ (processor->engine.modWheel, c.modWheel) << c.name;

        juce::MidiBuffer none;
        processor->processBlock (buffer, none);
        // A block with no events must leave the wheel where it was.
        EXPECT_EQ (processor->engine.modWheel, c.modWheel) << c.name << ": it holds";

        processor->prepareToPlay (48000.0, 64);
        // prepareToPlay must reset the wheel to 0.
        EXPECT_EQ (processor->engine.modWheel, 0.0f) << c.name;
    }
}

TEST (VexlorAudioProcessorEvents, TheModWheelOnPitchRaisesAnOctaveAtFull)
{
    auto processor = preparedProcessor();
    setPlain (*processor, "oscMix", 0.0f);
    setPlain (*processor, "subMix", 0.0f);
    setPlain (*processor, "mod2Src", 7.0f); // "ModWheel"
    setPlain (*processor, "mod2Dst", 1.0f); // "Pitch"
    setPlain (*processor, "mod2Amt", 1.0f);

    const auto output = perform (
        *processor, {{0, M::noteOn (1, 57, 0.8f)}, {22050, M::controllerEvent (1, 1, 127)}}, 44100, 512);
    // Both windows come from the left channel and start 4410 samples after a change, so that
    // transients are skipped.
    const std::vector<float> before (output.begin() + 4410, output.begin() + 22050);
    const std::vector<float> after (output.begin() + 26460, output.begin() + 44100);

    // Note 57 at 220 Hz with the wheel at 0, doubling to 440 Hz at full with mod2Amt at 1. Each is
    // searched between 150 and 1000 Hz.
    EXPECT_NEAR (ToneAnalysis::dominantFrequency (before, 44100.0, 150.0, 1000.0), 220.0, 0.5);
    EXPECT_NEAR (ToneAnalysis::dominantFrequency (after, 44100.0, 150.0, 1000.0), 440.0, 0.5);
}

TEST (VexlorAudioProcessorEvents, TheMidiBufferIsLeftEmpty)
{
    auto processor = preparedProcessor();
    processor->keyboardState.noteOn (1, 72, 1.0f);

    // The second pass uses an empty block of 0 samples; its events must still be consumed.
    for (const int samples : {256, 0})
    {
        juce::AudioBuffer<float> buffer (2, samples);
        juce::MidiBuffer midi;
        midi.addEvent (M::noteOn (1, 60, 0.8f), 0);
        midi.addEvent (M::createSysExMessage ("0123456789abcdef", 16), 0);
        midi.addEvent (M::controllerEvent (1, 7, 100), 0);
        processor->processBlock (buffer, midi);
        EXPECT_TRUE (midi.isEmpty()) << samples << " samples";
    }

    // The notes of the host (both calls') and of the screen played all the same; the host's shows on
    // screen.
    int sounding = 0;

    // Expected 3: one voice for each call's host note 60, plus one for the on-screen key 72.
    for (const auto& v : processor->engine.voices)
        sounding += v.active && (v.note == 60 || v.note == 72) ? 1 : 0;

    EXPECT_EQ (sounding, 3);
    processor->showHostNotesOnKeyboard(); // as the editor's timer does on the message thread
    // The host's note 60 shows on the keyboard only after showHostNotesOnKeyboard runs.
    EXPECT_TRUE (processor->keyboardState.isNoteOn (1, 60));
}
} // namespace
