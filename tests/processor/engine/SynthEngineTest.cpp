/*
 * Exercises SynthEngine's note handling by reading and writing its public state: which voice slot
 * each note takes or steals, the phase increments and glide a note starts with, oscillator 2's
 * per-voice detune, the remembered last note, note-off, the settings a voice copies at note-on,
 * LFO restarts and what prepare resets. Each test builds a fresh prepared engine and drives it
 * with noteOn, noteOff and releaseAll. Blocks are ended by rendering a single sample, because
 * stealing treats voices started in the block in progress differently from older ones. Some tests
 * write fields such as envelope levels or glideCoef directly, to set an exact state before the
 * call under test.
 */
#include "SynthEngine.h"
#include "Waveforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Engines are large (16 voices with their filter states); keep them off the stack.
std::unique_ptr<SynthEngine> preparedEngine (double sampleRate = 44100.0)
{
    auto engine = std::make_unique<SynthEngine>();
    // Tests prepare before their first note, and the expected phase increments depend on the rate
    // set here.
    engine->prepare (sampleRate);
    return engine;
}

// Ends the current block the way block processing does: by rendering it (one sample here).
void renderOneSample (SynthEngine& engine)
{
    float left = 0.0f;
    float right = 0.0f;
    // render takes one pointer per channel; here there are two channels of one sample each.
    float* outputs[] = {&left, &right};
    engine.render (outputs, 2, 1);
}

// Returns one entry per voice slot, in slot order: the voice's note, or -1 when the slot is not
// active, so a released voice that is still active keeps its note.
std::vector<int> soundingNotes (const SynthEngine& engine)
{
    std::vector<int> notes;

    for (const auto& v : engine.voices)
        notes.push_back (v.active ? v.note : -1);

    return notes;
}

// Gives the pitch distance in cents from b up to a: a = 2b gives 1200, and a = b gives 0.
double centsBetween (float a, float b)
{
    return 1200.0 * std::log2 (static_cast<double> (a) / b);
}

// Notes fill the slots in order from 0. Only eight slots are used: the next test shows a ninth
// note stealing rather than taking slot 8.
TEST (SynthEngineNotes, EightNotesTakeSlotsZeroToSeven)
{
    auto engine = preparedEngine();

    for (int i = 0; i < 8; ++i)
        engine->noteOn (60 + i, 1.0f);

    const std::vector<int> expected{60, 61, 62, 63, 64, 65, 66, 67, -1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ (soundingNotes (*engine), expected);
}

TEST (SynthEngineNotes, StealsTheQuietestVoiceTheLowestSlotAmongEquals)
{
    // Each case sets the eight voices' envelope levels and names the slot the ninth note must
    // take; for example, a tie at 0.1 in slots 2 and 6 picks slot 2.
    const struct
    {
        const char* name;
        std::array<float, 8> levels;
        int stolen;
    } cases[] = {
        {"one quietest", {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.2f, 0.4f, 0.3f}, 5},
        {"tie for quietest", {0.9f, 0.8f, 0.1f, 0.6f, 0.5f, 0.2f, 0.1f, 0.3f}, 2},
        {"all equal", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 0},
        {"last slot", {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.0f}, 7},
    };

    for (const auto& c : cases)
    {
        auto engine = preparedEngine();

        for (int i = 0; i < 8; ++i)
            engine->noteOn (60 + i, 1.0f);

        // Ends the block the eight notes started in. Voices started in the block in progress are
        // stolen only after every older voice, so without this render the levels set below would
        // not decide the choice.
        renderOneSample (*engine);

        // Setting the amp envelope levels directly fixes how loud each voice counts when stealing.
        for (size_t i = 0; i < 8; ++i)
            engine->voices[i].ampEnv.level = c.levels[i];

        engine->noteOn (80, 1.0f);

        for (int i = 0; i < 16; ++i)
        {
            // The stolen slot now holds 80, every other one of the first eight keeps 60 + i, and
            // slots 8 to 15 stay empty.
            const int expectedNote = i == c.stolen ? 80 : (i < 8 ? 60 + i : -1);
            EXPECT_EQ (soundingNotes (*engine)[(size_t) i], expectedNote) << c.name << " slot " << i;
        }
    }
}

TEST (SynthEngineNotes, AChordOnBusyVoicesKeepsAllItsNotes)
{
    // Eight voices sound, quietest first in slots 3, 6 and 1; then one block brings a chord.
    auto engine = preparedEngine();

    for (int i = 0; i < 8; ++i)
        engine->noteOn (40 + i, 1.0f);

    // Ends the block of the eight low notes so that the chord's block can steal them.
    renderOneSample (*engine);
    const std::array<float, 8> levels{0.9f, 0.3f, 0.8f, 0.1f, 0.7f, 0.6f, 0.2f, 0.5f};

    for (size_t i = 0; i < 8; ++i)
        engine->voices[i].ampEnv.level = levels[i];

    // 60 steals slot 3 (0.1), 64 steals slot 6 (0.2) and 67 steals slot 1 (0.3). The voices 60 and
    // 64 just started sit at level 0, but they belong to this block, so the later chord notes pass
    // over them.
    engine->noteOn (60, 1.0f);
    engine->noteOn (64, 1.0f);
    engine->noteOn (67, 1.0f);

    const std::vector<int> expected{40, 67, 42, 60, 44, 45, 64, 47, -1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ (soundingNotes (*engine), expected);

    // A chord of nine: the first eight take every voice, quietest first (the three just started,
    // then 0.5, 0.6, 0.7, 0.8, 0.9); the ninth finds only this block's voices, all at level 0, and
    // takes the lowest slot among them.
    renderOneSample (*engine);

    for (int i = 0; i < 9; ++i)
        engine->noteOn (70 + i, 1.0f);

    // Traced: 70 takes slot 1, 71 slot 3 and 72 slot 6 (the three equal just-started voices,
    // lowest slot first). Then 73 takes slot 7, 74 slot 5, 75 slot 4, 76 slot 2 and 77 slot 0.
    // Finally 78 replaces 77 in slot 0, the lowest of this block's voices.
    const std::vector<int> nine{78, 70, 76, 71, 75, 74, 72, 73, -1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ (soundingNotes (*engine), nine);
}

TEST (SynthEngineNotes, AFinishedVoiceIsTakenBeforeAnyStealing)
{
    auto engine = preparedEngine();
    // A release short enough that the loop below sees both released voices go inactive within its
    // 2000 samples.
    engine->params.release = 1.0f;

    for (int i = 0; i < 8; ++i)
        engine->noteOn (60 + i, 1.0f);

    engine->noteOff (65);
    engine->noteOff (62);

    // Renders until both released voices have finished. The cap makes a voice that never finishes
    // fail the asserts instead of hanging the test.
    for (int i = 0; i < 2000 && (engine->voices[2].active || engine->voices[5].active); ++i)
        renderOneSample (*engine);

    ASSERT_FALSE (engine->voices[2].active);
    ASSERT_FALSE (engine->voices[5].active);

    // The finished slots are reused lowest first, 2 then 5, and slot 8 stays empty, so no sounding
    // voice is stolen.
    engine->noteOn (90, 1.0f);
    engine->noteOn (91, 1.0f);
    EXPECT_EQ (engine->voices[2].note, 90);
    EXPECT_EQ (engine->voices[5].note, 91);
    EXPECT_EQ (soundingNotes (*engine)[8], -1);
}

TEST (SynthEngineNotes, NoteIncrementsAtEverySampleRate)
{
    // The expected increments are 2 pi f 2^(pitch / 12) / rate, in radians per sample: 2 pi 440 /
    // 44100 is about 0.0626894, twice that for +12 and a quarter for -24. freqHz stays the note's
    // 440 Hz whatever the oscillator offset.
    const struct
    {
        double sampleRate;
        float osc1Pitch;
        float freqHz;
        float inc1;
    } cases[] = {
        {44100.0, 0.0f, 440.0f, 0.0626894f},    {48000.0, 0.0f, 440.0f, 0.05759587f},
        {96000.0, 0.0f, 440.0f, 0.028797935f},  {44100.0, 12.0f, 440.0f, 0.1253788f},
        {44100.0, -24.0f, 440.0f, 0.01567235f},
    };

    for (const auto& c : cases)
    {
        auto engine = preparedEngine (c.sampleRate);
        engine->params.osc1Pitch = c.osc1Pitch;
        engine->noteOn (69, 1.0f);
        const Voice& v = engine->voices[0];

        EXPECT_FLOAT_EQ (v.freqHz, c.freqHz);
        EXPECT_FLOAT_EQ (v.targetInc1, c.inc1) << c.sampleRate << " " << c.osc1Pitch;
        // A fresh engine has no last note, so nothing glides: the increment starts at its target
        // with no glide left, and the sub runs an octave below oscillator 1.
        EXPECT_EQ (v.inc1, v.targetInc1);
        EXPECT_EQ (v.subInc, v.targetInc1 * 0.5f);
        EXPECT_EQ (v.glideRemaining, 0.0f);
    }
}

TEST (SynthEngineNotes, OscillatorTwoDetuneOffsetDependsOnlyOnNoteAndSlot)
{
    // For each detune, note and slot, takes oscillator 2's interval to oscillator 1 and removes
    // its pitch offset and the detune. The leftover offset must stay within one cent either way
    // and be the same with osc2Pitch at 0 and at 7.
    for (float detuneCents : {0.0f, 6.0f, 50.0f})
        for (int note : {0, 21, 60, 69, 100, 127})
            for (int slot : {0, 3, 7})
            {
                double firstOffset = 0.0;

                for (int attempt = 0; attempt < 2; ++attempt)
                {
                    auto engine = preparedEngine();
                    engine->params.detuneCents = detuneCents;
                    engine->params.osc2Pitch = attempt == 0 ? 0.0f : 7.0f; // offsets play no part

                    // Notes on the earlier slots make the tested note land in the wanted slot,
                    // since slots fill in order from 0.
                    for (int i = 0; i < slot; ++i)
                        engine->noteOn (10, 1.0f);

                    engine->noteOn (note, 1.0f);
                    const Voice& v = engine->voices[(size_t) slot];
                    ASSERT_EQ (v.note, note);

                    // osc2Pitch counts in semitones, so it is removed at 100 cents each.
                    const double offset = centsBetween (v.targetInc2, v.targetInc1) -
                                          100.0 * engine->params.osc2Pitch - detuneCents;
                    // The leftover must lie in [-1, 1) cents, with 1e-3 cents of slack for
                    // rounding.
                    EXPECT_GE (offset, -1.0 - 1e-3) << note << " slot " << slot;
                    EXPECT_LT (offset, 1.0 + 1e-3) << note << " slot " << slot;

                    if (attempt == 0)
                        firstOffset = offset;
                    else
                        EXPECT_NEAR (offset, firstOffset, 1e-3) << note << " slot " << slot;
                }
            }

    // The offset differs between slots: the same note on two voices beats slowly.
    auto engine = preparedEngine();
    engine->params.detuneCents = 0.0f;
    engine->noteOn (60, 1.0f);
    engine->noteOn (60, 1.0f);
    EXPECT_NE (engine->voices[0].targetInc2, engine->voices[1].targetInc2);
}

TEST (SynthEngineNotes, GlideStartsFromThePreviousNoteWithThisNotesOffsets)
{
    const struct
    {
        float osc1Pitch, osc2Pitch;
    } cases[] = {{0.0f, 0.0f}, {12.0f, 0.0f}, {0.0f, -7.0f}, {24.0f, 24.0f}};

    for (const auto& c : cases)
    {
        auto engine = preparedEngine();
        engine->params.glideMs = 100.0f;
        engine->params.osc1Pitch = c.osc1Pitch;
        engine->params.osc2Pitch = c.osc2Pitch;

        engine->noteOn (60, 1.0f);
        const float note60Inc1 = engine->voices[0].targetInc1;
        // Note 72 goes to slot 1 and glides, because note 60 is remembered as the last note.
        engine->noteOn (72, 1.0f);
        const Voice& v = engine->voices[1];

        // An octave's glide, whatever the offsets: it starts where note 60 sounded with them.
        EXPECT_FLOAT_EQ (v.inc1, note60Inc1) << c.osc1Pitch;
        EXPECT_NEAR (centsBetween (v.targetInc1, v.inc1), 1200.0, 1e-3);
        EXPECT_NEAR (centsBetween (v.targetInc2, v.inc2), 1200.0, 1e-3);
        // A glideRemaining of 1 means the whole interval is still to go.
        EXPECT_EQ (v.glideRemaining, 1.0f);
        EXPECT_EQ (v.subInc, v.targetInc1 * 0.5f); // the sub does not glide
    }
}

TEST (SynthEngineNotes, GlideRunsOverTheGlideTimeToTheNote)
{
    auto engine = preparedEngine();
    engine->params.glideMs = 100.0f;
    engine->params.chorus = false;
    engine->noteOn (60, 1.0f);
    engine->noteOn (72, 1.0f);
    // Fixes the per-sample glide step, so glideRemaining, starting at 1, should reach 0 after
    // about 4410 samples, which is 100 ms at 44100 Hz.
    engine->glideCoef = 1.0f / 4410.0f;
    const Voice& v = engine->voices[1];
    const float from = v.inc1;
    int samples = 0;

    // The cap of 10000 samples ends the loop if the glide never finishes.
    while (v.glideRemaining > 0.0f && samples < 10000)
    {
        renderOneSample (*engine);
        ++samples;
    }

    EXPECT_NEAR (samples, 4410, 1);
    EXPECT_EQ (v.inc1, v.targetInc1);
    // An octave up doubles the increment.
    EXPECT_FLOAT_EQ (v.targetInc1, from * 2.0f);
}

TEST (SynthEngineNotes, WhenTheLastNoteIsForgotten)
{
    // The steps a case plays before the check.
    enum Step
    {
        noteOn60,
        noteOff60,
        noteOff61, // a note nothing plays
        releaseAll,
    };

    // A polyphonic note-off keeps the last note. In mono mode, any note-off forgets it, even for a
    // note nothing plays, and releaseAll forgets it too.
    const struct
    {
        const char* name;
        bool mono;
        std::vector<Step> steps;
        int lastNote;
    } cases[] = {
        {"fresh engine", false, {}, -1},
        {"after a note-on", false, {noteOn60}, 60},
        {"poly note-off keeps it", false, {noteOn60, noteOff60}, 60},
        {"mono note-off forgets it", true, {noteOn60, noteOff60}, -1},
        {"mono note-off of another note", true, {noteOn60, noteOff61}, -1},
        {"releaseAll forgets it", false, {noteOn60, releaseAll}, -1},
    };

    for (const auto& c : cases)
    {
        auto engine = preparedEngine();
        engine->params.monoMode = c.mono;
        engine->params.glideMs = 50.0f;

        for (Step s : c.steps)
        {
            if (s == noteOn60)
                engine->noteOn (60, 1.0f);
            else if (s == noteOff60)
                engine->noteOff (60);
            else if (s == noteOff61)
                engine->noteOff (61);
            else
                engine->releaseAll();
        }

        EXPECT_EQ (engine->lastNote, c.lastNote) << c.name;

        // The next note glides exactly when a last note is remembered.
        engine->noteOn (72, 1.0f);
        // With no steps, note 72 takes slot 0. After any step, note 60 still holds slot 0, so 72
        // is read from slot 1.
        const bool glides = engine->voices[c.steps.empty() ? 0 : 1].glideRemaining > 0.0f;
        EXPECT_EQ (glides, c.lastNote >= 0) << c.name;
    }
}

TEST (SynthEngineNotes, NoteOffReleasesEveryVoiceOfItsNote)
{
    auto engine = preparedEngine();
    engine->noteOn (60, 1.0f);
    engine->noteOn (60, 1.0f);
    engine->noteOn (64, 1.0f);
    renderOneSample (*engine);
    engine->noteOff (60);

    // The note-off moves both envelopes of each voice on note 60 (slots 0 and 1) into release and
    // leaves the voice on 64 alone.
    EXPECT_EQ (engine->voices[0].ampEnv.stage, Envelope::Release);
    EXPECT_EQ (engine->voices[0].filtEnv.stage, Envelope::Release);
    EXPECT_EQ (engine->voices[1].ampEnv.stage, Envelope::Release);
    EXPECT_NE (engine->voices[2].ampEnv.stage, Envelope::Release);

    // A note-off for a note no voice plays changes nothing.
    engine->noteOff (50); // nobody plays it
    EXPECT_NE (engine->voices[2].ampEnv.stage, Envelope::Release);
}

TEST (SynthEngineNotes, NoteOnCapturesTheVoiceSettings)
{
    // unisonVoices becomes a copy count that is truncated and kept within 1 to 7: 4.9 gives 4, 0
    // gives 1, and 9 gives 7.
    const struct
    {
        float unisonVoices;
        int copies;
    } cases[] = {{1.0f, 1}, {3.0f, 3}, {7.0f, 7}, {0.0f, 1}, {9.0f, 7}, {4.9f, 4}};

    for (const auto& c : cases)
    {
        auto engine = preparedEngine();
        auto& p = engine->params;
        p.unisonVoices = c.unisonVoices;
        p.unisonDetune = 0.7f;
        p.unisonSpread = 0.2f;
        p.filterType = 3;
        p.cutoff = 2500.0f;
        p.resonance = 0.8f;
        p.filterKeyTrack = 0.25f;
        p.filterEnv = 0.9f;
        engine->noteOn (50, 0.75f);
        const Voice& v = engine->voices[0];

        EXPECT_EQ (v.unisonCount, c.copies) << c.unisonVoices;
        EXPECT_EQ (v.unisonDetune, 0.7f);
        EXPECT_EQ (v.unisonSpread, 0.2f);
        EXPECT_EQ (v.filterType, 3);
        EXPECT_EQ (v.cutoff, 2500.0f);
        EXPECT_EQ (v.resonance, 0.8f);
        EXPECT_EQ (v.keyTrack, 0.25f);
        EXPECT_EQ (v.filterEnvAmount, 0.9f);
        EXPECT_EQ (v.velocity, 0.75f);
        // Note-on starts both envelopes in their attack stage.
        EXPECT_EQ (v.ampEnv.stage, Envelope::Attack);
        EXPECT_EQ (v.filtEnv.stage, Envelope::Attack);
    }
}

TEST (SynthEngineNotes, EveryNoteOnRestartsBothLfos)
{
    auto engine = preparedEngine();
    engine->lfo1.setRate (5.0f);
    engine->lfo1.delay = 0.25f;
    engine->noteOn (60, 1.0f);

    // 20000 samples move both LFOs away from phase 0, so that the restart below is visible.
    for (int i = 0; i < 20000; ++i)
        renderOneSample (*engine);

    ASSERT_NE (engine->lfo2.phase, 0.0f);
    engine->noteOn (64, 1.0f);
    EXPECT_EQ (engine->lfo1.phase, 0.0f);
    EXPECT_EQ (engine->lfo2.phase, 0.0f);
    // The restart also reloads lfo1's delay countdown from its delay setting.
    EXPECT_EQ (engine->lfo1.delayRemaining, 0.25f);
}

TEST (SynthEnginePrepare, TakesAPositiveRateAndSilencesEveryVoice)
{
    // A rate of zero, a rate below zero or NaN falls back to 44100 Hz.
    const struct
    {
        double rate;
        float expected;
    } cases[] = {{48000.0, 48000.0f},
                 {192000.0, 192000.0f},
                 {0.0, 44100.0f},
                 {-96000.0, 44100.0f},
                 {std::nan (""), 44100.0f}};

    for (const auto& c : cases)
    {
        auto engine = preparedEngine();
        engine->params.glideMs = 20.0f;
        engine->noteOn (60, 1.0f);
        engine->noteOn (64, 1.0f);
        // A non-zero glideCoef and a render leave state behind for prepare to clear.
        engine->glideCoef = 0.5f;
        renderOneSample (*engine);

        engine->prepare (c.rate);

        EXPECT_EQ (engine->sampleRate, c.expected) << c.rate;
        EXPECT_EQ (engine->lastNote, 64) << "the glide memory stays";
        EXPECT_EQ (engine->blockPeak, 0.0f);
        EXPECT_EQ (engine->glideCoef, 0.0f);
        EXPECT_EQ (engine->lfo1.sampleRate, c.expected);
        EXPECT_EQ (engine->stereoChorus.sampleRate, c.expected);

        // Every voice is silenced: inactive, with its envelope level and oscillator phase at zero
        // and the filter states s4 and lp cleared.
        for (const auto& v : engine->voices)
        {
            EXPECT_FALSE (v.active);
            EXPECT_EQ (v.ampEnv.level, 0.0f);
            EXPECT_EQ (v.phase1, 0.0f);
            EXPECT_EQ (v.ladder24.s4, 0.0f);
            EXPECT_EQ (v.svf.lp, 0.0f);
            EXPECT_FALSE (v.comb.buffer.empty()) << "the comb line is sized for the rate";
        }
    }
}
} // namespace
