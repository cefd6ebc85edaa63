/*
 * Tests that processBlockBypassed keeps the engine playing silently. Each bypassed block must come
 * back all zeros, with outputLevel at 0 and the MIDI buffer emptied, yet once the bypass ends the
 * output must equal, sample for sample, a run that was never bypassed. The first test plays one
 * scripted performance twice for each patch and channel count, then compares blocks 60 to 99. The
 * second test clicks on-screen keys through a long bypass and checks that only the key still held
 * keeps a voice. The helpers count entries of engine.voices and play one input-filled block.
 */
#include "ProcessorFixtures.h"
#include "VexlorAudioProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// The host's bypass: the instrument plays on unheard, so that it comes back as if it had never been
// bypassed.
namespace
{
using M = juce::MidiMessage;
using ProcessorFixtures::preparedProcessor;
using ProcessorFixtures::setPlain;

constexpr int blockSize = 256;

// Voices that sound and are not yet let go.
int heldVoices (const VexlorAudioProcessor& processor, int note = -1)
{
    int n = 0;

    // A voice counts when it is active and its amp envelope is not in Release; the default note of
    // -1 matches any note.
    for (const auto& v : processor.engine.voices)
        n += v.active && v.ampEnv.stage != Envelope::Release && (note < 0 || v.note == note) ? 1 : 0;

    return n;
}

int activeVoices (const VexlorAudioProcessor& processor)
{
    int n = 0;

    for (const auto& v : processor.engine.voices)
        n += v.active ? 1 : 0;

    return n;
}

// One block with the input bus's channels full of audio; returns its peak over every channel.
float play (VexlorAudioProcessor& processor, bool bypassed)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, blockSize);

    // The input is filled with 0.5 so that any input left in a bypassed block would show up as a
    // non-zero peak.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, blockSize);

    if (bypassed)
        processor.processBlockBypassed (buffer, midi);
    else
        processor.processBlock (buffer, midi);

    // This overload takes the peak over all channels from sample 0 to blockSize.
    return buffer.getMagnitude (0, blockSize);
}

TEST (VexlorAudioProcessorBypass, AfterABypassTheInstrumentSoundsAsIfItHadNeverBeenBypassed)
{
    // The same performance twice, once with blocks 10 to 59 bypassed: host notes and clicks on the
    // on-screen keyboard come and go during the bypass, some keys still held when it ends.
    using Step = std::function<void (VexlorAudioProcessor&, juce::MidiBuffer&, int block)>;

    // Events depend only on the block index, so both runs get identical input. Blocks 12, 20, 30
    // and 58 fall inside the bypass window of blocks 10 to 59. Notes 48, 71 and 74 are still held
    // when it ends and are released at block 70.
    const Step performance = [] (VexlorAudioProcessor& processor, juce::MidiBuffer& midi, int block)
    {
        auto& keys = processor.keyboardState;

        switch (block)
        {
            case 0:
                midi.addEvent (M::noteOn (1, 60, 0.8f), 0);
                midi.addEvent (M::noteOn (1, 64, 0.7f), 17);
                break;
            case 12:
                midi.addEvent (M::noteOff (1, 60), 100);
                keys.noteOn (1, 67, 0.9f);
                break;
            case 20:
                midi.addEvent (M::noteOn (1, 71, 0.6f), 5);
                midi.addEvent (M::controllerEvent (1, 1, 90), 40);
                keys.noteOn (1, 48, 0.5f);
                break;
            case 30:
                midi.addEvent (M::noteOff (1, 64), 255);
                keys.noteOff (1, 67, 0.0f);
                break;
            case 58:
                midi.addEvent (M::noteOn (1, 74, 0.8f), 200);
                break;
            case 70:
                midi.addEvent (M::noteOff (1, 71), 0);
                midi.addEvent (M::noteOff (1, 74), 10);
                keys.noteOff (1, 48, 0.0f);
                break;
            default:
                break;
        }
    };

    // Besides the patch, the channel count varies, so buffers of one and four channels are checked
    // as well as stereo.
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, float>> settings;
        int channels;
    } cases[] = {
        {"default patch", {}, 2},
        {"mono legato with glide, the mod wheel on the cutoff",
         {{"monoMode", 1.0f}, {"glideMs", 150.0f}, {"mod1Src", 7.0f}, {"mod1Dst", 2.0f}, {"mod1Amt", 0.8f}},
         2},
        {"one channel", {}, 1},
        {"four channels, chorus off", {{"chorus", 0.0f}}, 4},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Index 0 holds the uninterrupted run and index 1 the run with the bypass.
        std::vector<float> outputs[2];

        for (const bool withBypass : {false, true})
        {
            // A fresh processor for each run, so that nothing carries over from the previous one.
            auto processor = preparedProcessor();

            for (const auto& [id, plain] : c.settings)
                setPlain (*processor, id, plain);

            for (int block = 0; block < 100; ++block)
            {
                const bool bypassed = withBypass && block >= 10 && block < 60;
                juce::MidiBuffer midi;
                performance (*processor, midi, block);

                juce::AudioBuffer<float> buffer (c.channels, blockSize);

                for (int ch = 0; ch < c.channels; ++ch)
                    juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, blockSize);

                if (bypassed)
                    processor->processBlockBypassed (buffer, midi);
                else
                    processor->processBlock (buffer, midi);

                // Both processBlock and processBlockBypassed must leave the MIDI buffer empty.
                EXPECT_TRUE (midi.isEmpty());

                if (bypassed)
                {
                    for (int ch = 0; ch < c.channels; ++ch)
                        EXPECT_EQ (buffer.getMagnitude (ch, 0, blockSize), 0.0f) << block << ", " << ch;

                    EXPECT_EQ (processor->outputLevel.load(), 0.0f) << block;
                }
                else if (block >= 60)
                {
                    // Only blocks 60 to 99 are kept; with 2 channels that is 40 × 2 × 256 = 20480
                    // samples per run, channels appended in order.
                    for (int ch = 0; ch < c.channels; ++ch)
                        outputs[withBypass ? 1 : 0].insert (outputs[withBypass ? 1 : 0].end(),
                                                            buffer.getReadPointer (ch),
                                                            buffer.getReadPointer (ch) + blockSize);
                }
            }
        }

        ASSERT_EQ (outputs[0].size(), outputs[1].size());
        // Exact float equality: the bypass may not shift or alter a single sample.
        EXPECT_EQ (outputs[0], outputs[1]);
        // Guards against both runs passing by being equally silent.
        EXPECT_GT (juce::FloatVectorOperations::findMaximum (outputs[0].data(), (int) outputs[0].size()),
                   0.01f);
    }
}

TEST (VexlorAudioProcessorBypass, KeysClickedOnScreenDuringABypassDoNotBurstOutAfterIt)
{
    auto processor = preparedProcessor();
    auto& keys = processor->keyboardState;

    // About 3 s of bypass: keys clicked and let go early in it, one more pressed and still held.
    for (int block = 0; block < 520; ++block)
    {
        // Keys 60 to 67 go down at block 2 and up at block 8; key 72 goes down at block 9 and is
        // never released.
        if (block == 2)
            for (int note = 60; note < 68; ++note)
                keys.noteOn (1, note, 0.9f);

        if (block == 8)
            for (int note = 60; note < 68; ++note)
                keys.noteOff (1, note, 0.0f);

        if (block == 9)
            keys.noteOn (1, 72, 0.9f);

        EXPECT_EQ (play (*processor, true), 0.0f) << block;
    }

    EXPECT_EQ (processor->outputLevel.load(), 0.0f);
    // All 520 blocks were bypassed, yet the releases of 60 to 67 must have run to their end,
    // leaving only 72's voice.
    EXPECT_EQ (activeVoices (*processor), 1);
    EXPECT_EQ (heldVoices (*processor, 72), 1);

    // The key still held sounds on alone; the others died away unheard.
    EXPECT_GT (play (*processor, false), 0.01f);
    // Leaving bypass must not start voices from clicks made during it.
    EXPECT_EQ (activeVoices (*processor), 1);
    EXPECT_EQ (heldVoices (*processor, 72), 1);
    EXPECT_GT (processor->outputLevel.load(), 0.01f);
}
} // namespace
