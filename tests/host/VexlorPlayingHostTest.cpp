/*
 * Loads the plug-in through PluginHost, plays it block by block with MIDI, and checks what comes
 * out: the pitch of note 69 at several rates, release to exact silence, which channels carry
 * sound, a mono layout, discarded input, a note's start inside a block, the mod wheel routed to
 * pitch, and mono-mode switching. Session builds each block, calls processBlock, appends channel 0
 * to `recorded` and copies the block into `lastBlock`. Each test loads its own instance and calls
 * prepareToPlay before the first play; parameters and bus layouts are set before that call. Pitch
 * tests play a settling stretch and then clear `recorded`, so dominantFrequency sees only the
 * steady tone.
 */
#include "../common/ToneAnalysis.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using ToneAnalysis::dominantFrequency;

// Returns false at the first NaN or infinity in any channel; a buffer with no channels or samples
// gives true.
bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;

    return true;
}

// Plays blocks through the hosted instance, keeping channel 0 of each; fails the test on a sample
// that is not finite.
struct Session
{
    // Defaults to stereo blocks of 512; every test passes the same block size it gave
    // prepareToPlay.
    explicit Session (juce::AudioPluginInstance& i, int numChannels = 2, int samplesPerBlock = 512)
        : instance (i), channels (numChannels), blockSize (samplesPerBlock)
    {
    }

    juce::AudioPluginInstance& instance;
    int channels;
    int blockSize;
    std::vector<float> recorded;

    // Each call builds a fresh buffer with every channel filled with inputFill, so whatever the
    // plug-in leaves there is its output. The return value is the peak over all channels of the
    // block.
    float play (juce::MidiBuffer midi = {}, float inputFill = 0.0f)
    {
        juce::AudioBuffer<float> buffer (channels, blockSize);

        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), inputFill, blockSize);

        instance.processBlock (buffer, midi);
        EXPECT_TRUE (allFinite (buffer));
        // Only channel 0 is kept, so `recorded` grows by blockSize samples per call.
        recorded.insert (recorded.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        // Kept so tests can check single channels and sample ranges of the block just played.
        lastBlock.makeCopyOf (buffer);
        return buffer.getMagnitude (0, blockSize);
    }

    // Plays about the given time without events; returns the last block's magnitude.
    float playFor (double seconds, double sampleRate)
    {
        float magnitude = 0.0f;

        // Rounds down and adds one block, so at least the asked time is played: 0.1 s at 44100 Hz
        // in blocks of 512 gives 4410 / 512 = 8, plus 1, which is 9 blocks or 4608 samples.
        for (int n = 0; n < static_cast<int> (seconds * sampleRate / blockSize) + 1; ++n)
            magnitude = play();

        return magnitude;
    }

    juce::AudioBuffer<float> lastBlock;
};

// Wraps one message at the given sample position of the block.
juce::MidiBuffer single (const juce::MidiMessage& message, int position = 0)
{
    juce::MidiBuffer midi;
    midi.addEvent (message, position);
    return midi;
}

} // namespace

// A fresh instance for each rate checks that the tuning follows the sample rate given to
// prepareToPlay.
TEST (HostPlaying, Note69OnTheDefaultPatchSoundsAt440HzAtEveryRate)
{
    for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0})
    {
        SCOPED_TRACE (rate);
        auto instance = PluginHost::load (rate, 512);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (rate, 512);
        Session session (*instance);

        session.play (single (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100)));
        // The first 0.1 s lets the attack pass; clearing `recorded` leaves a full second of steady
        // tone for the frequency estimate.
        session.playFor (0.1, rate);
        session.recorded.clear();
        session.playFor (1.0, rate);

        // The default patch adds a square sub one octave down (220 Hz) and detunes oscillator 2 by
        // 6 cents (441.5 Hz, plus at most a cent): the oscillators' own partial lies between them.
        EXPECT_NEAR (dominantFrequency (session.recorded, rate, 300.0, 600.0), 440.75, 1.0);
        instance->releaseResources();
    }
}

// With only oscillator 1 left, the tolerance tightens from 1 Hz to 0.1 Hz.
TEST (HostPlaying, Oscillator1AloneSoundsAtExactly440Hz)
{
    // Without oscillator 2's detune and the sub, the tone must sit on 440 Hz itself.
    for (const double rate : {44100.0, 96000.0})
    {
        SCOPED_TRACE (rate);
        auto instance = PluginHost::load (rate, 512);
        ASSERT_NE (instance, nullptr);

        for (const char* id : {"oscMix", "subMix"})
        {
            auto* p = PluginHost::parameter (*instance, id);
            ASSERT_NE (p, nullptr);
            // Normalised 0 is the bottom of each mix range; it is set before prepareToPlay so the
            // first block already plays without them.
            p->setValueNotifyingHost (0.0f);
        }

        instance->prepareToPlay (rate, 512);
        Session session (*instance);
        session.play (single (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100)));
        session.playFor (0.1, rate);
        session.recorded.clear();
        session.playFor (1.0, rate);

        EXPECT_NEAR (dominantFrequency (session.recorded, rate, 300.0, 600.0), 440.0, 0.1);
        instance->releaseResources();
    }
}

// Each case releases note 69 a different way, while a second note on channel 2 stays held.
TEST (HostPlaying, ReleasedNotesDecayToExactSilence)
{
    struct Case
    {
        const char* name;
        juce::MidiMessage release;
    };

    const Case cases[] = {
        {"note-on with velocity 0", juce::MidiMessage::noteOn (1, 69, (juce::uint8) 0)},
        {"note-off", juce::MidiMessage::noteOff (1, 69)},
        {"all notes off on another channel", juce::MidiMessage::allNotesOff (7)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto instance = PluginHost::load (48000.0, 512);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (48000.0, 512);
        Session session (*instance);

        session.play (single (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100)));
        const float sounding = session.playFor (0.3, 48000.0);
        // Proves there is sound to decay, so the later exact-zero checks mean something.
        ASSERT_GT (sounding, 0.01f);

        // Another voice on another note: only all-notes-off releases that one too.
        session.play (single (juce::MidiMessage::noteOn (2, 76, (juce::uint8) 90)));
        session.play (single (c.release));
        const float after = session.playFor (2.5, 48000.0);

        // All notes off, sent on channel 7, also ends the channel-2 voice, so 2.5 s later the
        // output is exactly zero. The other two cases leave note 76 held, so sound remains until
        // its own note-off, after which the output must also reach exact zero.
        const bool everything = c.release.isAllNotesOff();
        if (everything)
        {
            EXPECT_EQ (after, 0.0f);
        }
        else
        {
            EXPECT_GT (after, 0.0f);
            session.play (single (juce::MidiMessage::noteOff (2, 76)));
            EXPECT_EQ (session.playFor (2.5, 48000.0), 0.0f);
        }
    }
}

// All four channels start at 0.5; the plug-in must write into channels 0 and 1 and clear 2 and 3
// to exactly zero on every block.
TEST (HostPlaying, FourChannelBufferCarriesTheSoundInTheFirstTwoOnly)
{
    auto instance = PluginHost::load (44100.0, 256);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 256);
    Session session (*instance, 4, 256);

    session.play (single (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127)), 0.5f);

    for (int block = 0; block < 10; ++block)
    {
        session.play ({}, 0.5f);
        EXPECT_GT (session.lastBlock.getMagnitude (0, 0, 256), 0.0f);
        EXPECT_GT (session.lastBlock.getMagnitude (1, 0, 256), 0.0f);
        EXPECT_EQ (session.lastBlock.getMagnitude (2, 0, 256), 0.0f);
        EXPECT_EQ (session.lastBlock.getMagnitude (3, 0, 256), 0.0f);
    }
}

// Both buses are switched to mono before prepareToPlay; the layout must be accepted and leave one
// output channel.
TEST (HostPlaying, MonoOutputPlays)
{
    auto instance = PluginHost::load (44100.0, 256);
    ASSERT_NE (instance, nullptr);

    auto layout = instance->getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (instance->setBusesLayout (layout));
    ASSERT_EQ (instance->getMainBusNumOutputChannels(), 1);

    instance->prepareToPlay (44100.0, 256);
    Session session (*instance, 1, 256);
    session.play (single (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100)), 0.25f);
    const float level = session.playFor (0.2, 44100.0);
    EXPECT_GT (level, 0.01f);
    // `recorded` is not cleared here, so the estimate includes the attack; 0.2 s in blocks of 256
    // gives 34 + 1 = 35 blocks after the note block.
    EXPECT_NEAR (dominantFrequency (session.recorded, 44100.0, 300.0, 600.0), 440.75, 1.0);
}

// With no notes, input at 0.8 must not reach the output: each block's peak must be exactly zero.
TEST (HostPlaying, InputAudioIsDiscarded)
{
    auto instance = PluginHost::load (44100.0, 512);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 512);
    Session session (*instance);

    for (int block = 0; block < 5; ++block)
        EXPECT_EQ (session.play ({}, 0.8f), 0.0f);
}

namespace
{
// Sets a normalised value as a host would and checks the text the parameter then shows. An ASSERT
// failure here returns from this helper only, so the calling test goes on.
void setThroughHost (juce::AudioPluginInstance& instance, const char* id, float normalised, const char* text)
{
    auto* p = PluginHost::parameter (instance, id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (normalised);
    EXPECT_EQ (p->getCurrentValueAsText(), text) << id;
}
} // namespace

// The note is placed at sample 300: samples 0 to 299 must stay silent on both channels, and the
// four samples from 300 must not.
TEST (HostPlaying, ANoteStartsAtItsPlaceInTheBlock)
{
    auto instance = PluginHost::load (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);
    Session session (*instance);

    session.play (single (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 300));

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (session.lastBlock.getMagnitude (ch, 0, 300), 0.0f) << ch;
        EXPECT_GT (session.lastBlock.getMagnitude (ch, 300, 4), 0.0f) << ch;
    }
}

// Only oscillator 1 sounds, and slot 1 routes the mod wheel to pitch at full amount. Normalised
// 1/7 picks index 1 of the eight destinations, whose text is Pitch.
TEST (HostPlaying, TheModWheelOnPitchRaisesTheNoteAnOctaveAndTheReleaseEndsIt)
{
    auto instance = PluginHost::load (44100.0, 512);
    ASSERT_NE (instance, nullptr);
    setThroughHost (*instance, "oscMix", 0.0f, "0%");
    setThroughHost (*instance, "subMix", 0.0f, "0%");
    setThroughHost (*instance, "mod1Src", 1.0f, "ModWheel");
    setThroughHost (*instance, "mod1Dst", 1.0f / 7.0f, "Pitch");
    setThroughHost (*instance, "mod1Amt", 1.0f, "100%");
    instance->prepareToPlay (44100.0, 512);
    Session session (*instance);

    const struct
    {
        int wheel;
        double expectedHz;
    } steps[] = {{-1, 220.0}, {127, 440.0}, {0, 220.0}};

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.wheel);

        if (step.wheel < 0)
            session.play (single (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100)));
        else
            session.play (single (juce::MidiMessage::controllerEvent (5, 1, step.wheel)));

        session.playFor (0.1, 44100.0);
        session.recorded.clear();
        session.playFor (0.5, 44100.0);
        EXPECT_NEAR (dominantFrequency (session.recorded, 44100.0, 150.0, 1000.0), step.expectedHz, 0.5);
    }

    // The note is released with the wheel raised again; the output must still reach exact silence.
    session.play (single (juce::MidiMessage::controllerEvent (1, 1, 127)));
    session.play (single (juce::MidiMessage::noteOff (1, 57)));
    EXPECT_EQ (session.playFor (2.5, 44100.0), 0.0f);
}

// Each case runs key presses, releases and mono-mode switches in order and expects sound during
// the sequence and exact silence at its end.
TEST (HostPlaying, MonoKeySequencesEndInSilenceWhateverTheModeSwitches)
{
    enum Kind
    {
        press,
        release,
        monoOn,
        monoOff,
        allNotesOff
    };

    struct Step
    {
        Kind kind;
        int note;
    };

    const struct
    {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"legato, both released, then mono off",
         {{monoOn, 0}, {press, 60}, {press, 62}, {release, 60}, {release, 62}, {monoOff, 0}}},
        {"released in reverse order", {{monoOn, 0}, {press, 60}, {press, 62}, {release, 62}, {release, 60}}},
        {"mono off with keys held",
         {{monoOn, 0},
          {press, 60},
          {press, 62},
          {monoOff, 0},
          {press, 64},
          {release, 62},
          {release, 60},
          {release, 64}}},
        {"mono on with keys held",
         {{press, 60}, {press, 64}, {monoOn, 0}, {press, 67}, {release, 67}, {release, 64}, {release, 60}}},
        {"all notes off with keys held, then the keys let go and played again",
         {{monoOn, 0},
          {press, 60},
          {press, 62},
          {allNotesOff, 0},
          {release, 62},
          {press, 64},
          {release, 60},
          {release, 64}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto instance = PluginHost::load (48000.0, 512);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (48000.0, 512);
        Session session (*instance);
        float loudest = 0.0f;

        for (const auto& step : c.steps)
        {
            if (step.kind == press)
                session.play (single (juce::MidiMessage::noteOn (1, step.note, (juce::uint8) 100)));
            else if (step.kind == release)
                session.play (single (juce::MidiMessage::noteOff (1, step.note)));
            else if (step.kind == allNotesOff)
                session.play (single (juce::MidiMessage::allNotesOff (1)));
            else if (step.kind == monoOn)
                setThroughHost (*instance, "monoMode", 1.0f, "On");
            else
                setThroughHost (*instance, "monoMode", 0.0f, "Off");

            // Each step is followed by 0.1 s of playing; the loudest last-block peak shows the
            // sequence made sound at all.
            loudest = std::max (loudest, session.playFor (0.1, 48000.0));
        }

        EXPECT_GT (loudest, 0.01f);
        // 2.5 s after the last step, every voice in every case must have ended.
        EXPECT_EQ (session.playFor (2.5, 48000.0), 0.0f);
    }
}
