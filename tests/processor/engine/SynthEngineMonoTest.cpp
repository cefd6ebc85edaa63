/*
 * Exercises the engine's mono mode by applying note events and checking, before anything is
 * rendered, which voices still sound and at what amp-envelope stage. The helpers build an engine
 * prepared at 44100 Hz, render stereo blocks into scratch buffers that are thrown away, and turn
 * the voice slots into short text such as "62:Decay", so whole key sequences can be written as
 * tables. One table test walks fixed sequences, and one checks that prepare and releaseAll drop
 * the remembered keys. Another replays random events against a set of keys known to be down, and
 * the last two measure how a legato note's pitch moves with and without glide.
 */
#include "SynthEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
// Each caller gets a fresh engine, so no notes, held keys or envelope state carry over between
// cases.
std::unique_ptr<SynthEngine> preparedEngine()
{
    auto engine = std::make_unique<SynthEngine>();
    engine->prepare (44100.0);
    return engine;
}

// Renders only to advance envelopes, glides and voice lifetimes; the audio is discarded, and a
// count of 0 passes empty buffers.
void renderSamples (SynthEngine& engine, int samples)
{
    std::vector<float> left ((size_t) samples), right ((size_t) samples);
    float* outputs[] = {left.data(), right.data()};
    engine.render (outputs, 2, samples);
}

// A voice whose amp envelope is in Release or Idle counts as let go even while it is still active
// and fading, so it is left out of the checks on which keys sound.
bool releasing (const Voice& v)
{
    return v.ampEnv.stage == Envelope::Release || v.ampEnv.stage == Envelope::Idle;
}

// The voices not yet released, in slot order, as "note:stage".
std::string sounding (const SynthEngine& engine)
{
    // A name is picked by the stage's value, so this order has to match the order of Envelope's
    // stages, or the wrong name is printed.
    static const char* const stages[] = {"Idle", "Attack", "Hold", "Decay", "Sustain", "Release"};
    std::string text;

    for (const auto& v : engine.voices)
    {
        if (v.active && ! releasing (v))
        {
            // Spaces go only between entries, so one voice gives "60:Attack" and no voice gives
            // the empty string.
            text += text.empty() ? "" : " ";
            text += std::to_string (v.note) + ":" + stages[v.ampEnv.stage];
        }
    }

    return text;
}

// Counts every active slot, released or not, so it reaches 0 only once each voice has finished its
// release.
int activeVoices (const SynthEngine& engine)
{
    int n = 0;

    for (const auto& v : engine.voices)
        n += v.active ? 1 : 0;

    return n;
}

// monoOn and monoOff only set params.monoMode, and the step's key is ignored for them and for
// allNotesOff.
enum Action
{
    press,
    release,
    monoOn,
    monoOff,
    allNotesOff
};

struct Step
{
    Action action;
    int key;
    const char* expected; // sounding () right after the event
};

TEST (SynthEngineMono, KeySequencesGiveTheSoundingNoteAndItsEnvelope)
{
    // Each event is checked before anything is rendered, then 2000 samples (45 ms) pass: a note
    // started afresh is in Attack, one that carried on legato is well into its Decay.
    const struct
    {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"legato up, then back to the most recent held key",
         {{monoOn, 0, ""},
          {press, 60, "60:Attack"},
          {press, 62, "62:Decay"},
          {press, 64, "64:Decay"},
          {release, 64, "62:Decay"},
          {release, 60, "62:Decay"},
          {release, 62, ""}}},
        {"two keys released in the order played, then mono switched off",
         {{monoOn, 0, ""},
          {press, 60, "60:Attack"},
          {press, 62, "62:Decay"},
          {release, 60, "62:Decay"},
          {release, 62, ""},
          {monoOff, 0, ""}}},
        {"releasing the sounding key returns to the one below",
         {{monoOn, 0, ""},
          {press, 60, "60:Attack"},
          {press, 62, "62:Decay"},
          {release, 62, "60:Decay"},
          {release, 60, ""}}},
        {"a key after all are released starts afresh",
         {{monoOn, 0, ""},
          {press, 60, "60:Attack"},
          {release, 60, ""},
          {press, 62, "62:Attack"},
          {release, 62, ""}}},
        {"the same key again with no other held restarts",
         {{monoOn, 0, ""}, {press, 60, "60:Attack"}, {press, 60, "60:Attack"}, {release, 60, ""}}},
        {"mono to poly with keys held",
         {{monoOn, 0, ""},
          {press, 60, "60:Attack"},
          {press, 62, "62:Decay"},
          {monoOff, 0, "62:Decay"},
          {press, 64, "62:Decay 64:Attack"},
          {release, 62, "64:Decay"},
          {release, 60, "64:Decay"},
          {release, 64, ""}}},
        {"poly to mono with keys held, then a new key",
         {{press, 60, "60:Attack"},
          {press, 64, "60:Decay 64:Attack"},
          {monoOn, 0, "60:Decay 64:Decay"},
          {press, 67, "67:Decay"},
          {release, 67, "64:Decay"},
          {release, 64, "60:Decay"},
          {release, 60, ""}}},
        {"poly to mono with keys held, then releases only",
         {{press, 60, "60:Attack"},
          {press, 64, "60:Decay 64:Attack"},
          {monoOn, 0, "60:Decay 64:Decay"},
          {release, 64, "60:Decay"},
          {release, 60, ""}}},
        {"all notes off in the middle forgets the held keys",
         {{monoOn, 0, ""},
          {press, 60, "60:Attack"},
          {press, 62, "62:Decay"},
          {allNotesOff, 0, ""},
          {press, 64, "64:Attack"},
          {release, 60, "64:Decay"},
          {release, 62, "64:Decay"},
          {release, 64, ""}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto engine = preparedEngine();
        engine->params.chorus = false;

        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const Step& step = c.steps[i];

            // monoOn and monoOff both fall to the last branch, which sets monoMode to whether the
            // action is monoOn.
            if (step.action == press)
                engine->noteOn (step.key, 0.8f);
            else if (step.action == release)
                engine->noteOff (step.key);
            else if (step.action == allNotesOff)
                engine->releaseAll();
            else
                engine->params.monoMode = step.action == monoOn;

            EXPECT_EQ (sounding (*engine), step.expected) << "step " << i;

            // After each release in mono mode lastNote must read -1, even when the release hands
            // the voice back to another held key.
            if (engine->params.monoMode && step.action == release)
            {
                EXPECT_EQ (engine->lastNote, -1) << "step " << i;
            }

            // Rendering between events lets a fresh note leave Attack, which is how later steps
            // tell a restarted envelope ("Attack") from one carried on legato ("Decay").
            renderSamples (*engine, 2000);
        }

        // Every key is up: once the release has passed, nothing sounds.
        renderSamples (*engine, 3 * 44100);
        EXPECT_EQ (activeVoices (*engine), 0);
    }
}

TEST (SynthEngineMono, PrepareAndReleaseAllForgetTheHeldKeys)
{
    // The same sequence runs twice, once reset through prepare at another rate and once through
    // releaseAll, so both paths are held to the same rule.
    for (const bool viaPrepare : {false, true})
    {
        auto engine = preparedEngine();
        engine->params.monoMode = true;
        engine->noteOn (60, 0.8f);
        engine->noteOn (62, 0.8f);

        if (viaPrepare)
            engine->prepare (48000.0);
        else
            engine->releaseAll();

        // Had the keys been kept, 64 would carry on legato and its release would return to 62.
        engine->noteOn (64, 0.8f);
        EXPECT_EQ (sounding (*engine), "64:Attack") << viaPrepare;
        engine->noteOff (64);
        EXPECT_EQ (sounding (*engine), "") << viaPrepare;
        // The held-key list must end empty, so the release of 64 has no earlier key to fall back
        // to.
        EXPECT_EQ (engine->heldKeys.size(), 0);
    }
}

TEST (SynthEngineMono, NoKeySequenceLeavesAVoiceSoundingWithoutItsKey)
{
    // Random presses, releases, mode switches and all-notes-off: after every event each voice that
    // is not releasing plays a key that is down, and in mono mode a key press leaves one such voice.
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u})
    {
        SCOPED_TRACE (seed);
        // Fixed seeds make a failure replay exactly, and the seed's parity turns glide on or off.
        std::mt19937 random (seed);
        auto engine = preparedEngine();
        engine->params.chorus = false;
        // A 20 ms release lets every voice fade within the one second rendered at the end.
        engine->params.release = 20.0f;
        engine->params.glideMs = (seed % 2) == 0 ? 30.0f : 0.0f;
        // 30 ms at 44100 Hz is 0.03 × 44100 = 1323 samples, so the coefficient is set by hand to
        // one over that, matching glideMs.
        engine->glideCoef = (seed % 2) == 0 ? 1.0f / 1323.0f : 0.0f;
        // Mirrors the keys that are down, updated with every press, release and all-notes-off.
        std::set<int> down;

        for (int event = 0; event < 3000; ++event)
        {
            // Of each 100 rolls, 45 press, 45 release, 8 toggle mono and 2 send all-notes-off.
            // Keys come from the twelve notes 48 to 59, so presses and releases often meet the
            // same key.
            const int roll = (int) (random() % 100);
            const int key = 48 + (int) (random() % 12);

            if (roll < 45)
            {
                engine->noteOn (key, 0.5f);
                down.insert (key);
            }
            else if (roll < 90)
            {
                engine->noteOff (key);
                down.erase (key);
            }
            else if (roll < 98)
            {
                engine->params.monoMode = ! engine->params.monoMode;
            }
            else
            {
                engine->releaseAll();
                down.clear();
            }

            int notReleased = 0;

            for (const auto& v : engine->voices)
            {
                if (v.active && ! releasing (v))
                {
                    ++notReleased;
                    ASSERT_EQ (down.count (v.note), 1u) << "event " << event << ", note " << v.note;
                }
            }

            // Only a press in mono mode must leave exactly one sounding voice; after a mono
            // release there may be none.
            if (engine->params.monoMode && roll < 45)
            {
                ASSERT_EQ (notReleased, 1) << "event " << event;
            }

            // Between 0 and 199 samples, so some events arrive with nothing rendered in between.
            renderSamples (*engine, (int) (random() % 200));
        }

        // Letting go of the keys still down must leave every voice to fade out.
        for (const int key : down)
            engine->noteOff (key);

        renderSamples (*engine, 44100);
        EXPECT_EQ (activeVoices (*engine), 0);
    }
}

TEST (SynthEngineMono, LegatoGlidesFromTheSoundedPitchEvenlyWithoutAnEndJump)
{
    auto engine = preparedEngine();
    engine->params.monoMode = true;
    engine->params.glideMs = 100.0f;
    // 100 ms at 44100 Hz is 4410 samples, and the coefficient is its reciprocal.
    engine->glideCoef = 1.0f / 4410.0f;
    engine->noteOn (60, 0.8f);
    renderSamples (*engine, 1000);

    // Read again after each render; the legato notes are expected in slot 0.
    const Voice& v = engine->voices[0];
    // Note 60's sounding increment is the unit for all later pitches, measured in octaves as log2
    // of the ratio.
    const float note60 = v.inc1;
    const float lfoPhase = engine->lfo1.phase;
    engine->noteOn (72, 0.8f);
    ASSERT_EQ (v.note, 72);
    EXPECT_NEAR (v.inc1 / note60, 1.0f, 1e-6f) << "starts where 60 sounded";
    EXPECT_EQ (v.ampEnv.stage, Envelope::Decay) << "no envelope restart";
    EXPECT_EQ (engine->lfo1.phase, lfoPhase) << "a legato note does not restart the LFOs";

    // Halfway, a third key: the glide turns from where it is, not from 72 or from 60.
    std::vector<double> octaves{std::log2 (v.inc1 / note60)};

    // 2205 samples are half the 4410-sample glide, so the pitch is about 0.5 octave above 60 when
    // the third key arrives.
    for (int j = 0; j < 2205; ++j)
    {
        renderSamples (*engine, 1);
        octaves.push_back (std::log2 (v.inc1 / note60));
    }

    const float halfway = v.inc1;
    engine->noteOn (67, 0.8f);
    EXPECT_NEAR (v.inc1 / halfway, 1.0f, 1e-6f);

    // Evenly in pitch: equal steps in octaves, the last one onto the target included.
    for (size_t j = 1; j < octaves.size(); ++j)
        ASSERT_NEAR (octaves[j] - octaves[j - 1], 1.0 / 4410.0, 1e-6) << j;

    std::vector<double> towards67{std::log2 (v.inc1 / note60)};

    while (v.glideRemaining > 0.0f)
    {
        renderSamples (*engine, 1);
        towards67.push_back (std::log2 (v.inc1 / note60));
    }

    // The glide's counter runs out within its last step, so that step may fall short; none is longer.
    EXPECT_EQ (v.inc1, v.targetInc1);
    // The new glide again lasts 4410 samples whatever its distance: from about 0.5 octave to 67's
    // 7/12 ≈ 0.583 octave, each step is about 0.0833 / 4410 ≈ 1.9e-5 octave.
    const double step = (7.0 / 12.0 - towards67.front()) / 4410.0;

    for (size_t j = 1; j + 1 < towards67.size(); ++j)
        ASSERT_NEAR (towards67[j] - towards67[j - 1], step, 1e-6) << j;

    EXPECT_LE (towards67.back() - towards67[towards67.size() - 2], step + 1e-6);
    EXPECT_NEAR (towards67.back(), 7.0 / 12.0, 1e-4);
}

TEST (SynthEngineMono, WithoutGlideALegatoNoteJumpsStraightToItsPitch)
{
    auto engine = preparedEngine();
    engine->params.monoMode = true;
    engine->noteOn (60, 0.8f);
    renderSamples (*engine, 100);
    engine->noteOn (67, 0.8f);

    const Voice& v = engine->voices[0];
    // Without glide nothing is left to run, and the increment already equals its target.
    EXPECT_EQ (v.glideRemaining, 0.0f);
    EXPECT_EQ (v.inc1, v.targetInc1);
    // In MIDI tuning note 69 is 440 Hz, so 67, two semitones below, is 440 × 2^(−2/12) ≈ 392 Hz.
    EXPECT_FLOAT_EQ (v.freqHz, 440.0f * std::pow (2.0f, -2.0f / 12.0f));
    // The sub oscillator runs at half the increment, one octave below.
    EXPECT_EQ (v.subInc, v.targetInc1 * 0.5f);
}
} // namespace
