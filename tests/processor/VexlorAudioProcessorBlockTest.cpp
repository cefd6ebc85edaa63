/*
 * Drives the processor block by block, starting each test from a freshly prepared instance, and
 * inspects the engine it owns. The tests check which parameter reaches which EngineParams field,
 * how the LFOs and glide are set up, at which sample MIDI events act, how channel counts and the
 * output bus shape the buffer, and what the output meter publishes. Parameters set with setPlain
 * reach engine.params only when a block is processed, so every check on the engine comes after a
 * process call. The helpers below build buffers and MIDI so that each test states only its events
 * and settings.
 */
#include "ProcessorFixtures.h"
#include "VexlorAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
using ProcessorFixtures::preparedProcessor;
using ProcessorFixtures::setPlain;

// Used when the test must inspect the rendered audio or the MIDI buffer afterwards, so the caller
// keeps both.
void process (VexlorAudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processor.processBlock (buffer, midi);
}

// Used when only the engine's state matters: the buffer is thrown away, and the MIDI is taken by
// value so that a temporary built with events can be passed in.
void process (VexlorAudioProcessor& processor, juce::MidiBuffer midi = {}, int samples = 256,
              int channels = 2)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    processor.processBlock (buffer, midi);
}

// MidiBuffer::addEvent keeps events sorted by sample and places an event after any already at the
// same sample. So pairs given at equal positions act in the order they are listed, which the
// note-off-before-note-on case relies on.
juce::MidiBuffer events (std::initializer_list<std::pair<juce::MidiMessage, int>> list)
{
    juce::MidiBuffer midi;

    for (const auto& [message, position] : list)
        midi.addEvent (message, position);

    return midi;
}

// Returns false at the first NaN or infinity in any channel, and true for a buffer with no
// channels or no samples.
bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;

    return true;
}

TEST (VexlorAudioProcessorBlock, EveryParameterReachesItsEngineField)
{
    using Check = std::function<bool (const EngineParams&)>;

    // One parameter per case: its ID, a plain value different from its default, and a check that
    // the matching engine field holds that value. Tolerances appear only where the value passes
    // through a skewed range, such as within 0.5 Hz for cutoff, while stepped and linear values
    // must match exactly.
    const struct
    {
        const char* id;
        float plain;
        Check reached;
    } cases[] = {
        {"osc1Type", 4.0f, [] (const EngineParams& p) { return p.osc1Type == 4; }},
        {"osc2Type", 6.0f, [] (const EngineParams& p) { return p.osc2Type == 6; }},
        {"osc1Pitch", -12.5f, [] (const EngineParams& p) { return p.osc1Pitch == -12.5f; }},
        {"osc2Pitch", 7.0f, [] (const EngineParams& p) { return p.osc2Pitch == 7.0f; }},
        {"osc1PW", 0.3f, [] (const EngineParams& p) { return std::abs (p.osc1PW - 0.3f) < 1e-6f; }},
        {"osc2PW", 0.99f, [] (const EngineParams& p) { return std::abs (p.osc2PW - 0.99f) < 1e-6f; }},
        {"oscMix", 0.25f, [] (const EngineParams& p) { return std::abs (p.oscMix - 0.25f) < 1e-6f; }},
        {"detuneCents", 33.0f, [] (const EngineParams& p) { return p.detuneCents == 33.0f; }},
        {"unisonVoices", 5.0f, [] (const EngineParams& p) { return p.unisonVoices == 5.0f; }},
        {"unisonDetune", 0.75f,
         [] (const EngineParams& p) { return std::abs (p.unisonDetune - 0.75f) < 1e-6f; }},
        {"unisonSpread", 0.125f,
         [] (const EngineParams& p) { return std::abs (p.unisonSpread - 0.125f) < 1e-6f; }},
        {"subMix", 0.9f, [] (const EngineParams& p) { return std::abs (p.subMix - 0.9f) < 1e-6f; }},
        {"noiseMix", 0.4f, [] (const EngineParams& p) { return std::abs (p.noiseMix - 0.4f) < 1e-6f; }},
        {"filterType", 3.0f, [] (const EngineParams& p) { return p.filterType == 3; }},
        {"cutoff", 5000.0f, [] (const EngineParams& p) { return std::abs (p.cutoff - 5000.0f) < 0.5f; }},
        {"resonance", 0.8f, [] (const EngineParams& p) { return std::abs (p.resonance - 0.8f) < 1e-6f; }},
        {"filterEnv", 0.1f, [] (const EngineParams& p) { return std::abs (p.filterEnv - 0.1f) < 1e-6f; }},
        {"filterDrive", 0.6f, [] (const EngineParams& p) { return std::abs (p.filterDrive - 0.6f) < 1e-6f; }},
        {"filterKeyTrack", 1.0f, [] (const EngineParams& p) { return p.filterKeyTrack == 1.0f; }},
        {"ampEnvType", 2.0f, [] (const EngineParams& p) { return p.ampEnvType == 2; }},
        {"attack", 250.0f, [] (const EngineParams& p) { return std::abs (p.attack - 250.0f) < 0.05f; }},
        {"hold", 100.0f, [] (const EngineParams& p) { return p.hold == 100.0f; }},
        {"decay", 900.0f, [] (const EngineParams& p) { return std::abs (p.decay - 900.0f) < 0.3f; }},
        {"sustain", 0.2f, [] (const EngineParams& p) { return std::abs (p.sustain - 0.2f) < 1e-6f; }},
        {"release", 1500.0f, [] (const EngineParams& p) { return std::abs (p.release - 1500.0f) < 0.5f; }},
        {"filtEnvType", 1.0f, [] (const EngineParams& p) { return p.filtEnvType == 1; }},
        {"fAttack", 40.0f, [] (const EngineParams& p) { return std::abs (p.fAttack - 40.0f) < 0.05f; }},
        {"fHold", 12.0f, [] (const EngineParams& p) { return p.fHold == 12.0f; }},
        {"fDecay", 600.0f, [] (const EngineParams& p) { return std::abs (p.fDecay - 600.0f) < 0.3f; }},
        {"fSustain", 0.9f, [] (const EngineParams& p) { return std::abs (p.fSustain - 0.9f) < 1e-6f; }},
        {"fRelease", 700.0f, [] (const EngineParams& p) { return std::abs (p.fRelease - 700.0f) < 0.5f; }},
        {"lfo1Rate", 7.5f, [] (const EngineParams& p) { return std::abs (p.lfo1Rate - 7.5f) < 0.006f; }},
        {"lfo1Amount", 0.5f, [] (const EngineParams& p) { return p.lfo1Amount == 0.5f; }},
        {"lfo1Target", 5.0f, [] (const EngineParams& p) { return p.lfo1Target == 5; }},
        {"lfo1Delay", 500.0f, [] (const EngineParams& p) { return p.lfo1Delay == 500.0f; }},
        {"lfo2Rate", 12.0f, [] (const EngineParams& p) { return std::abs (p.lfo2Rate - 12.0f) < 0.006f; }},
        {"lfo2Amount", 0.3f, [] (const EngineParams& p) { return std::abs (p.lfo2Amount - 0.3f) < 1e-6f; }},
        {"lfo2Target", 2.0f, [] (const EngineParams& p) { return p.lfo2Target == 2; }},
        {"mod1Src", 1.0f, [] (const EngineParams& p) { return p.mod[0].src == 1; }},
        {"mod1Dst", 7.0f, [] (const EngineParams& p) { return p.mod[0].dst == 7; }},
        {"mod1Amt", -0.5f, [] (const EngineParams& p) { return p.mod[0].amt == -0.5f; }},
        {"mod2Src", 2.0f, [] (const EngineParams& p) { return p.mod[1].src == 2; }},
        {"mod2Dst", 6.0f, [] (const EngineParams& p) { return p.mod[1].dst == 6; }},
        {"mod2Amt", 0.25f, [] (const EngineParams& p) { return p.mod[1].amt == 0.25f; }},
        {"mod3Src", 6.0f, [] (const EngineParams& p) { return p.mod[2].src == 6; }},
        {"mod3Dst", 2.0f, [] (const EngineParams& p) { return p.mod[2].dst == 2; }},
        {"mod3Amt", 1.0f, [] (const EngineParams& p) { return p.mod[2].amt == 1.0f; }},
        {"mod4Src", 7.0f, [] (const EngineParams& p) { return p.mod[3].src == 7; }},
        {"mod4Dst", 1.0f, [] (const EngineParams& p) { return p.mod[3].dst == 1; }},
        {"mod4Amt", -1.0f, [] (const EngineParams& p) { return p.mod[3].amt == -1.0f; }},
        {"chorus", 0.0f, [] (const EngineParams& p) { return ! p.chorus; }},
        {"chorusMix", 0.9f, [] (const EngineParams& p) { return std::abs (p.chorusMix - 0.9f) < 1e-6f; }},
        {"chorusRate", 2.5f, [] (const EngineParams& p) { return std::abs (p.chorusRate - 2.5f) < 0.006f; }},
        {"chorusDepth", 0.008f,
         [] (const EngineParams& p) { return std::abs (p.chorusDepth - 0.008f) < 1e-6f; }},
        {"gain", 0.3f, [] (const EngineParams& p) { return std::abs (p.gain - 0.3f) < 1e-6f; }},
        {"pan", -0.75f, [] (const EngineParams& p) { return p.pan == -0.75f; }},
        {"monoMode", 1.0f, [] (const EngineParams& p) { return p.monoMode; }},
        {"glideMs", 350.0f, [] (const EngineParams& p) { return p.glideMs == 350.0f; }},
    };

    for (const auto& c : cases)
    {
        auto processor = preparedProcessor();
        process (*processor);
        // The first block, processed at the defaults, must not already satisfy the check.
        // Otherwise the case would pass without the parameter doing anything.
        ASSERT_FALSE (c.reached (processor->engine.params)) << c.id << " already holds the value";

        setPlain (*processor, c.id, c.plain);
        process (*processor);
        EXPECT_TRUE (c.reached (processor->engine.params)) << c.id;
        // Whatever parameter was moved, the voice limit in the snapshot stays at 8.
        EXPECT_EQ (processor->engine.params.maxVoices, 8);
    }
}

TEST (VexlorAudioProcessorBlock, DefaultSnapshotIsTheEnginesDefaultRecord)
{
    auto processor = preparedProcessor();
    // The voice limit is broken on purpose before the block; the block must write the full record
    // back, putting maxVoices back to 8.
    processor->engine.params.maxVoices = 3;
    process (*processor);

    const EngineParams expected;
    const auto& p = processor->engine.params;
    EXPECT_EQ (p.osc1Type, expected.osc1Type);
    EXPECT_NEAR (p.cutoff, expected.cutoff, 0.01f);
    EXPECT_NEAR (p.chorusDepth, expected.chorusDepth, 1e-7f);
    EXPECT_NEAR (p.gain, expected.gain, 1e-6f);
    EXPECT_EQ (p.chorus, true);
    EXPECT_EQ (p.monoMode, false);
    EXPECT_EQ (p.maxVoices, 8);
    EXPECT_NEAR (p.attack, expected.attack, 1e-4f);
    EXPECT_NEAR (p.release, expected.release, 1e-3f);
    EXPECT_NEAR (p.lfo2Rate, expected.lfo2Rate, 1e-4f);
}

TEST (VexlorAudioProcessorBlock, SetsUpTheLfosAndTheGlideEveryBlock)
{
    const struct
    {
        double sampleRate;
        // Per case: the sample rate, the glide and LFO 1 delay in ms, and the engine values they
        // must become.
        float glideMs, lfo1Delay, glideCoef, delaySeconds;
    } cases[] = {
        {44100.0, 0.0f, 0.0f, 0.0f, 0.0f},
        {44100.0, 100.0f, 500.0f, 1.0f / 4410.0f, 0.5f},
        {48000.0, 1000.0f, 5000.0f, 1.0f / 48000.0f, 5.0f},
        {96000.0, 1.0f, 1.0f, 1.0f / 96.0f, 0.001f},
    };

    for (const auto& c : cases)
    {
        auto processor = preparedProcessor (c.sampleRate);
        setPlain (*processor, "glideMs", c.glideMs);
        setPlain (*processor, "lfo1Delay", c.lfo1Delay);
        setPlain (*processor, "lfo1Rate", 3.0f);
        setPlain (*processor, "lfo2Rate", 0.25f);
        processor->engine.lfo2.delay = 9.0f;
        // lfo2.delay is set to 9 by hand so that the check below shows the block writes it, to 0,
        // every time rather than leaving it as found.
        process (*processor);

        const auto& engine = processor->engine;
        // The glide coefficient is one over the glide length in samples: 100 ms at 44100 Hz is
        // 4410 samples, so 1/4410, and 1 ms at 96000 Hz is 96 samples, so 1/96. A glide of 0 ms
        // gives 0.
        EXPECT_FLOAT_EQ (engine.glideCoef, c.glideCoef) << c.glideMs;
        // The LFO delay is the plain value in seconds, e.g. 500 ms gives 0.5 and 5000 ms gives
        // 5.0, whatever the sample rate.
        EXPECT_FLOAT_EQ (engine.lfo1.delay, c.delaySeconds) << c.lfo1Delay;
        EXPECT_EQ (engine.lfo2.delay, 0.0f);
        EXPECT_NEAR (engine.lfo1.rateHz, 3.0f, 0.006f);
        EXPECT_NEAR (engine.lfo2.rateHz, 0.25f, 0.006f);
        EXPECT_EQ (engine.lfo1.sampleRate, static_cast<float> (c.sampleRate));
    }
}

TEST (VexlorAudioProcessorBlock, EventsActAtTheirOwnSampleInBufferOrder)
{
    using M = juce::MidiMessage;

    // The expected state of voice 0 after one 256-sample block, and for a sounding note the sample
    // it started on; -1 where no note should be sounding.
    const struct
    {
        const char* name;
        juce::MidiBuffer midi;
        bool sounding; // slot 0 active and not releasing
        bool releasing;
        int onset; // the sample of the note-on that sounds at the end of the block
    } cases[] = {
        {"note-on at the last sample", events ({{M::noteOn (1, 69, 0.8f), 255}}), true, false, 255},
        {"note-on and its note-off", events ({{M::noteOn (1, 69, 0.8f), 10}, {M::noteOff (1, 69), 20}}),
         false, true, -1},
        {"note-off before its note-on", events ({{M::noteOff (1, 69), 5}, {M::noteOn (1, 69, 0.8f), 5}}),
         true, false, 5},
        {"velocity 0 releases",
         events ({{M::noteOn (1, 69, 0.8f), 0}, {M::noteOn (1, 69, (juce::uint8) 0), 1}}), false, true, -1},
        {"any channel", events ({{M::noteOn (16, 69, 0.8f), 0}, {M::noteOff (9, 69), 1}}), false, true, -1},
        {"all notes off", events ({{M::noteOn (1, 69, 0.8f), 0}, {M::allNotesOff (5), 1}}), false, true, -1},
        {"all sound off is ignored", events ({{M::noteOn (1, 69, 0.8f), 0}, {M::allSoundOff (1), 1}}), true,
         false, 0},
        {"sustain pedal is ignored",
         events ({{M::noteOn (1, 69, 0.8f), 0}, {M::controllerEvent (1, 64, 127), 1}}), true, false, 0},
        {"pitch bend is ignored", events ({{M::noteOn (1, 69, 0.8f), 0}, {M::pitchWheel (1, 0), 1}}), true,
         false, 0},
        {"a long system-exclusive message is passed over",
         events ({{M::createSysExMessage ("0123456789abcdef", 16), 2}, {M::noteOn (1, 69, 0.8f), 3}}), true,
         false, 3},
    };

    for (const auto& c : cases)
    {
        auto processor = preparedProcessor();
        juce::AudioBuffer<float> buffer (2, 256);
        // A copy is made because cases is const and processBlock may change the MIDI buffer it is
        // given.
        juce::MidiBuffer midi = c.midi;
        process (*processor, buffer, midi);

        const auto& voice = processor->engine.voices[0];
        // Idle is treated as released too, because a released note may already have finished
        // inside the block.
        const bool releasing =
            voice.ampEnv.stage == Envelope::Release || voice.ampEnv.stage == Envelope::Idle;
        EXPECT_EQ (voice.active && ! releasing, c.sounding) << c.name;
        EXPECT_EQ (releasing, c.releasing) << c.name;
        // Whether still sounding or released, slot 0 must be the voice that took note 69.
        EXPECT_EQ (voice.note, 69) << c.name;

        // A note started in the block sounds from its own sample on, and not a sample before.
        if (c.sounding)
        {
            // Every sample before the onset must be exactly zero. For an onset of 0 the range is
            // empty and the check passes trivially.
            EXPECT_EQ (buffer.getMagnitude (0, 0, c.onset), 0.0f) << c.name;

            // On this patch a voice's first sample comes out as 0; the next one sounds.
            if (c.onset + 1 < 256)
            {
                // Skipped for a note starting on the block's last sample (255), which has no next
                // sample inside the block.
                EXPECT_NE (buffer.getSample (0, c.onset + 1), 0.0f) << c.name;
            }
        }
    }
}

TEST (VexlorAudioProcessorBlock, AllNotesOffReleasesTheMonoVoiceAndForgetsKeysAndGlide)
{
    auto processor = preparedProcessor();
    setPlain (*processor, "monoMode", 1.0f);
    // In mono mode, note 64 arriving one sample after note 60 takes over voice 0 rather than
    // starting voice 1.
    process (*processor, events ({{juce::MidiMessage::noteOn (1, 60, 0.8f), 0},
                                  {juce::MidiMessage::noteOn (1, 64, 0.8f), 1}}));
    ASSERT_EQ (processor->engine.voices[0].note, 64) << "64 carries on legato in the voice of 60";
    ASSERT_FALSE (processor->engine.voices[1].active);
    ASSERT_EQ (processor->engine.lastNote, 64);

    // All-notes-off on a different channel (3) from the notes (1) still acts, because channels are
    // not told apart.
    process (*processor, events ({{juce::MidiMessage::allNotesOff (3), 0}}));
    EXPECT_EQ (processor->engine.voices[0].ampEnv.stage, Envelope::Release);
    EXPECT_EQ (processor->engine.lastNote, -1);
    // With the held keys and lastNote cleared, the next note starts fresh rather than gliding from
    // 64.
    EXPECT_EQ (processor->engine.heldKeys.size(), 0);
}

TEST (VexlorAudioProcessorBlock, ChannelCountsShapeTheOutput)
{
    const struct
    {
        int channels;
        // A one-channel buffer gets mono output, and with four channels only the first two carry
        // sound.
        int written; // channels that carry the sound
    } cases[] = {{1, 1}, {2, 2}, {4, 2}};

    for (const auto& c : cases)
    {
        auto processor = preparedProcessor();
        juce::AudioBuffer<float> buffer (c.channels, 512);
        // Sized for the largest case (four channels), so every case can index it by channel.
        bool anyOutput[4] = {};

        for (int block = 0; block < 8; ++block)
        {
            // Input audio and leftovers in every channel are discarded.
            for (int ch = 0; ch < c.channels; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.75f, 512);

            juce::MidiBuffer midi;

            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 57, 1.0f), 0);

            process (*processor, buffer, midi);
            ASSERT_TRUE (allFinite (buffer));

            for (int ch = 0; ch < c.channels; ++ch)
                anyOutput[ch] = anyOutput[ch] || buffer.getMagnitude (ch, 0, 512) > 0.0f;

            // The published level must cover the loudest sample of every channel in the block,
            // with 1e-6 of slack for float rounding.
            EXPECT_LE (buffer.getMagnitude (0, 512), processor->outputLevel.load() + 1e-6f);
        }

        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_EQ (anyOutput[ch], ch < c.written) << c.channels << " channels, channel " << ch;

        // One channel: the chorus never ran.
        if (c.channels == 1)
        {
            // The chorus phase never moving from zero shows the chorus did not run on the
            // one-channel path.
            EXPECT_EQ (processor->engine.stereoChorus.phaseL, 0.0f);
        }
    }
}

TEST (VexlorAudioProcessorBlock, TheOutputBusDecidesTheChannelsRendered)
{
    // A mono track keeps the stereo input bus, so its buffer still has two channels: the first gets
    // exactly what a buffer of one channel gets, pan or not, and the second stays silent.
    using Set = juce::AudioChannelSet;

    struct Rendered
    {
        juce::AudioBuffer<float> all;
        bool noteSounding;
    };

    // Renders eight 512-sample blocks at 44100 Hz with a stereo input bus and the given output
    // bus, filling each block with 0.5 first. The note is played in block 0, and each block is
    // appended to one long buffer so whole renders can be compared sample by sample.
    auto render = [] (Set output, int bufferChannels, float pan)
    {
        auto processor = std::make_unique<VexlorAudioProcessor>();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (Set::stereo());
        layout.outputBuses.add (output);
        EXPECT_TRUE (processor->setBusesLayout (layout));
        processor->prepareToPlay (44100.0, 512);
        setPlain (*processor, "pan", pan);

        juce::AudioBuffer<float> all (bufferChannels, 0);

        for (int block = 0; block < 8; ++block)
        {
            juce::AudioBuffer<float> buffer (bufferChannels, 512);

            for (int ch = 0; ch < bufferChannels; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 512);

            auto midi =
                block == 0 ? events ({{juce::MidiMessage::noteOn (1, 57, 1.0f), 0}}) : juce::MidiBuffer();
            processor->processBlock (buffer, midi);
            EXPECT_LE (buffer.getMagnitude (0, 512), processor->outputLevel.load());

            const int start = all.getNumSamples();
            // setSize with keepExistingContent set grows the buffer while keeping the blocks
            // already appended.
            all.setSize (bufferChannels, start + 512, true);

            for (int ch = 0; ch < bufferChannels; ++ch)
                all.copyFrom (ch, start, buffer, ch, 0, 512);
        }

        // Whether voice 0 is still active after the last block shows the note was taken in even
        // when nothing could be rendered.
        return Rendered{all, processor->engine.voices[0].active};
    };

    // The reference is a stereo bus rendered into a one-channel buffer, the plain mono output that
    // the mono bus must match.
    const auto reference = render (Set::stereo(), 1, 0.0f).all;
    ASSERT_GT (reference.getMagnitude (0, 0, reference.getNumSamples()), 0.01f);

    for (const float pan : {-1.0f, 0.0f, 1.0f})
    {
        SCOPED_TRACE (pan);
        const auto mono = render (Set::mono(), 2, pan).all;
        EXPECT_EQ (mono.getMagnitude (1, 0, mono.getNumSamples()), 0.0f);

        // Exact sample-for-sample equality at every pan, so pan must have no effect on a mono
        // output bus.
        for (int i = 0; i < mono.getNumSamples(); ++i)
            ASSERT_EQ (mono.getSample (0, i), reference.getSample (0, i)) << i;
    }

    // No output at all: nothing rendered, not even the input passed on, and the note still taken in.
    const auto none = render (Set::disabled(), 2, 0.0f);
    EXPECT_EQ (none.all.getMagnitude (0, none.all.getNumSamples()), 0.0f);
    EXPECT_TRUE (none.noteSounding);
}

// With no notes played, the 0.5 filled into both channels must be fully replaced by silence, and
// the meter must read exactly 0.
TEST (VexlorAudioProcessorBlock, InputAudioNeverReachesTheOutput)
{
    auto processor = preparedProcessor();
    juce::AudioBuffer<float> buffer (2, 256);

    for (int block = 0; block < 4; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 256);

        juce::MidiBuffer midi;
        process (*processor, buffer, midi);
        EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
        EXPECT_EQ (processor->outputLevel.load(), 0.0f);
    }
}

TEST (VexlorAudioProcessorBlock, AnEmptyBlockAppliesItsEventsAndRendersNothing)
{
    for (const bool bypassed : {false, true})
    {
        SCOPED_TRACE (bypassed ? "bypassed" : "plain");
        auto processor = preparedProcessor();
        process (*processor, events ({{juce::MidiMessage::noteOn (1, 69, 1.0f), 0}}));
        const float level = processor->outputLevel.load();
        ASSERT_GT (level, 0.0f);

        // A zero-sample block, processed normally or bypassed. Either way its MIDI must be
        // consumed, leaving the buffer empty.
        auto processEmpty = [&] (juce::MidiBuffer midi)
        {
            juce::AudioBuffer<float> empty (2, 0);

            if (bypassed)
                processor->processBlockBypassed (empty, midi);
            else
                processor->processBlock (empty, midi);

            EXPECT_TRUE (midi.isEmpty());
        };

        // Without an event it leaves everything as it was, the settings not taken; a system-exclusive
        // message is no event for the instrument.
        setPlain (*processor, "cutoff", 300.0f);
        // Cutoff is checked against 1000 Hz, the value that was in place before it was moved to
        // 300, showing the settings were not taken.
        processEmpty (events ({{juce::MidiMessage::createSysExMessage ("0123456789abcdef", 16), 0}}));
        EXPECT_EQ (processor->outputLevel.load(), level);
        EXPECT_NEAR (processor->engine.params.cutoff, 1000.0f, 0.01f);
        EXPECT_FALSE (processor->engine.voices[1].active);

        // Its events act in order, the host's and the on-screen keyboard's, on the settings it takes.
        processor->keyboardState.noteOn (1, 72, 1.0f);
        // Both events sit at sample 0. The expected voices show voice 1 taking the host's note 40
        // and voice 2 the keyboard's note 72.
        processEmpty (
            events ({{juce::MidiMessage::noteOn (1, 40, 1.0f), 0}, {juce::MidiMessage::noteOff (1, 69), 0}}));
        // No samples were rendered, so the meter keeps the level published by the earlier block.
        EXPECT_EQ (processor->outputLevel.load(), level);
        EXPECT_NEAR (processor->engine.params.cutoff, 300.0f, 0.01f);

        const auto& voices = processor->engine.voices;
        EXPECT_EQ (voices[0].ampEnv.stage, Envelope::Release);
        EXPECT_EQ (voices[1].note, 40);
        EXPECT_EQ (voices[2].note, 72);

        // Nothing rendered: the new notes have not taken a step yet.
        for (const auto* voice : {&voices[1], &voices[2]})
        {
            EXPECT_TRUE (voice->active);
            EXPECT_EQ (voice->ampEnv.stage, Envelope::Attack);
            EXPECT_EQ (voice->ampEnv.level, 0.0f);
        }

        // The keyboard's queue was emptied: the next block brings no second note 72.
        process (*processor);
        // Exactly one voice on 72 after a normal block: a second would mean the keyboard's queued
        // note-on was delivered again.
        int voicesOf72 = 0;

        for (const auto& voice : voices)
            voicesOf72 += voice.active && voice.note == 72 ? 1 : 0;

        EXPECT_EQ (voicesOf72, 1);
    }
}

TEST (VexlorAudioProcessorBlock, ABlockWithoutChannelsStillPlaysTheNotes)
{
    auto processor = preparedProcessor();
    process (*processor, events ({{juce::MidiMessage::noteOn (1, 69, 1.0f), 0}}));
    const float level = processor->outputLevel.load();

    // Zero channels but 128 samples: the events must still act and the meter must keep its earlier
    // level.
    juce::AudioBuffer<float> none (0, 128);
    auto midi =
        events ({{juce::MidiMessage::noteOn (1, 76, 1.0f), 0}, {juce::MidiMessage::noteOff (1, 69), 0}});
    process (*processor, none, midi);

    EXPECT_EQ (processor->engine.voices[1].note, 76);
    EXPECT_TRUE (processor->engine.voices[1].active);
    EXPECT_EQ (processor->engine.voices[0].ampEnv.stage, Envelope::Release);
    EXPECT_EQ (processor->outputLevel.load(), level);
}

TEST (VexlorAudioProcessorBlock, MergesTheKeyboardsNotesIntoTheBlock)
{
    auto processor = preparedProcessor();
    processor->keyboardState.noteOn (1, 60, 0.5f);
    processor->keyboardState.noteOn (1, 64, 1.0f);
    juce::MidiBuffer midi = events ({{juce::MidiMessage::noteOn (2, 67, 0.25f), 100}});
    juce::AudioBuffer<float> buffer (2, 256);
    process (*processor, buffer, midi);

    const auto& voices = processor->engine.voices;
    int sounding = 0;

    for (const auto& v : voices)
        sounding += v.active ? 1 : 0;

    // Two keyboard notes and one host note give three active voices, all played in the same block.
    EXPECT_EQ (sounding, 3);
    EXPECT_GT (processor->outputLevel.load(), 0.0f);

    // The host's note is now known to the keyboard, once the message thread has looked (as the
    // editor's timer does), and the keyboard's release ends its note.
    processor->showHostNotesOnKeyboard();
    EXPECT_TRUE (processor->keyboardState.isNoteOn (2, 67));
    processor->keyboardState.noteOff (1, 60, 0.0f);
    process (*processor);

    int released = 0;

    for (const auto& v : voices)
    {
        if (v.active && v.note == 60)
        {
            EXPECT_EQ (v.ampEnv.stage, Envelope::Release);
            ++released;
        }
    }

    // Exactly one voice of note 60 may be releasing, so the keyboard's note-off reached that note
    // once.
    EXPECT_EQ (released, 1);
}

TEST (VexlorAudioProcessorBlock, PublishesThePeakOfEachBlock)
{
    auto processor = preparedProcessor();
    // A 1 ms release keeps the tail short, so twenty silent blocks are enough for it to die away.
    setPlain (*processor, "release", 1.0f);
    EXPECT_EQ (processor->outputLevel.load(), 0.0f);

    juce::AudioBuffer<float> buffer (2, 512);
    auto on = events ({{juce::MidiMessage::noteOn (1, 69, 1.0f), 0}});
    process (*processor, buffer, on);
    const float peak = processor->outputLevel.load();
    EXPECT_GT (peak, 0.0f);
    // The published level is the peak of the whole block across all channels.
    EXPECT_FLOAT_EQ (peak, buffer.getMagnitude (0, 512));

    // Released, the note and then the chorus's tail die away to a block of exact silence.
    auto off = events ({{juce::MidiMessage::noteOff (1, 69), 0}});
    process (*processor, buffer, off);

    for (int block = 0; block < 20; ++block)
    {
        juce::MidiBuffer none;
        process (*processor, buffer, none);
    }

    // The level must reach exactly 0, not just a small value, once the note and the chorus tail
    // have gone.
    EXPECT_EQ (processor->outputLevel.load(), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
}

TEST (VexlorAudioProcessorBlock, TheMeterShowsThePannedOutput)
{
    const struct
    {
        float pan;
        // With a hard pan of -1 the right channel is silent, and with +1 the left; at -0.5 neither
        // is silent.
        int silent; // the channel the pan silences, or -1
    } cases[] = {{-1.0f, 1}, {1.0f, 0}, {-0.5f, -1}};

    for (const auto& c : cases)
    {
        auto processor = preparedProcessor();
        setPlain (*processor, "pan", c.pan);
        juce::AudioBuffer<float> buffer (2, 512);
        auto on = events ({{juce::MidiMessage::noteOn (1, 69, 1.0f), 0}});
        process (*processor, buffer, on);

        for (int block = 0; block < 4; ++block)
        {
            juce::MidiBuffer none;
            process (*processor, buffer, none);
            // The meter must equal the peak of the buffer as it is output, that is, after panning.
            EXPECT_FLOAT_EQ (processor->outputLevel.load(), buffer.getMagnitude (0, 512)) << c.pan;
            EXPECT_GT (processor->outputLevel.load(), 0.01f) << c.pan;

            if (c.silent >= 0)
            {
                EXPECT_EQ (buffer.getMagnitude (c.silent, 0, 512), 0.0f) << c.pan;
            }
            else
            {
                // At -0.5 the right channel's RMS must stay below 0.6 of the left's, so a half pan
                // is audible without silencing a side.
                EXPECT_LT (buffer.getRMSLevel (1, 0, 512), 0.6f * buffer.getRMSLevel (0, 0, 512));
            }
        }
    }
}

TEST (VexlorAudioProcessorBlock, PrepareSilencesAndReleaseResourcesReleases)
{
    auto processor = preparedProcessor();
    process (*processor, events ({{juce::MidiMessage::noteOn (1, 69, 1.0f), 0}}));

    processor->releaseResources();
    // releaseResources releases the note but leaves the voice active, and clears lastNote so that
    // a later note does not glide.
    EXPECT_TRUE (processor->engine.voices[0].active);
    EXPECT_EQ (processor->engine.voices[0].ampEnv.stage, Envelope::Release);
    EXPECT_EQ (processor->engine.lastNote, -1);

    processor->prepareToPlay (96000.0, 128);
    // prepareToPlay stops the voice outright and takes the new sample rate, stored as a float.
    EXPECT_FALSE (processor->engine.voices[0].active);
    EXPECT_EQ (processor->engine.sampleRate, 96000.0f);
}
} // namespace

// The controls that act on every sounding note must reach the engine at their defaults as the very
// values the engine's own defaults hold, or the default sound would move by a rounding step.
TEST (VexlorAudioProcessorBlock, ControlsReachTheEngineExactlyAtTheirDefaults)
{
    auto processor = preparedProcessor();
    process (*processor);

    const EngineParams expected;
    const auto& p = processor->engine.params;

    struct Case
    {
        const char* id;
        float reached;
        float expected;
    };

    // Each case compares the value that reached the engine with the engine's own default. The
    // integer targets and the mono flag are cast to float so one struct type holds every case.
    const Case cases[] = {
        {"osc1PW", p.osc1PW, expected.osc1PW},
        {"osc2PW", p.osc2PW, expected.osc2PW},
        {"filterDrive", p.filterDrive, expected.filterDrive},
        {"pan", p.pan, expected.pan},
        {"lfo1Amount", p.lfo1Amount, expected.lfo1Amount},
        {"lfo2Amount", p.lfo2Amount, expected.lfo2Amount},
        {"lfo1Target", static_cast<float> (p.lfo1Target), static_cast<float> (expected.lfo1Target)},
        {"lfo2Target", static_cast<float> (p.lfo2Target), static_cast<float> (expected.lfo2Target)},
        {"mod1Amt", p.mod[0].amt, expected.mod[0].amt},
        {"mod2Amt", p.mod[1].amt, expected.mod[1].amt},
        {"mod3Amt", p.mod[2].amt, expected.mod[2].amt},
        {"mod4Amt", p.mod[3].amt, expected.mod[3].amt},
        {"monoMode", p.monoMode ? 1.0f : 0.0f, expected.monoMode ? 1.0f : 0.0f},
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.reached, c.expected) << c.id;
}
