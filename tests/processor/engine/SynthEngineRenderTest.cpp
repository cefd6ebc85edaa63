/*
 * Tests the engine's render path: the guards on its arguments, how the voices' mono sum reaches
 * the output with and without the stereo chorus, and the output ceiling. Further tests cover voice
 * lifetimes, pitch routing through the modulation matrix, the per-sample order of the voice chain,
 * noise per engine and finite output across random settings. Block holds a left and a right buffer
 * of one length, which can be prefilled so a test can tell added, overwritten and untouched
 * samples apart, and renders that length with a chosen channel count. Many tests copy the whole
 * SynthEngine, either to compare state before and after a call or to replay the chain by hand.
 */
#include "ModulationMatrix.h"
#include "OutputCeiling.h"
#include "SynthEngine.h"
#include "Waveforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{
using MM = ModulationMatrix;

struct Block
{
    std::vector<float> left, right;

    // The fill value lets a test tell samples the engine adds to from ones it overwrites or leaves
    // alone.
    explicit Block (int samples, float fill = 0.0f)
        : left ((size_t) samples, fill), right ((size_t) samples, fill)
    {
    }

    // Both buffers are always passed and the engine is told the channel count, so with 1 channel
    // the right buffer should keep its fill.
    void render (SynthEngine& engine, int channels)
    {
        float* outputs[] = {left.data(), right.data()};
        engine.render (outputs, channels, static_cast<int> (left.size()));
    }
};

// Starts two voices, 69 at velocity 0.9 and 76 at 0.5, so the sum covers more than one voice. With
// prepared false the engine stays as constructed, as it would be if a host rendered before
// preparing.
std::unique_ptr<SynthEngine> engineWithNote (bool prepared = true, bool chorus = true)
{
    auto engine = std::make_unique<SynthEngine>();

    if (prepared)
        engine->prepare (44100.0);

    engine->params.chorus = chorus;
    engine->noteOn (69, 0.9f);
    engine->noteOn (76, 0.5f);
    return engine;
}

// Walks a's length over both vectors; Block's two channels are built the same length.
float peakOf (const std::vector<float>& a, const std::vector<float>& b)
{
    float peak = 0.0f;

    for (size_t i = 0; i < a.size(); ++i)
        peak = std::max ({peak, std::fabs (a[i]), std::fabs (b[i])});

    return peak;
}

TEST (SynthEngineRender, NothingMovesWithoutSamplesOrChannels)
{
    const struct
    {
        int samples, channels;
    } cases[] = {{0, 2}, {-5, 2}, {64, 0}, {64, -1}, {0, 0}};

    for (const auto& c : cases)
    {
        auto engine = engineWithNote();
        engine->lfo1.depth = 1.0f;
        // The warm-up puts voices, LFOs and chorus in motion, so any render that ran would change
        // the phases and levels compared below.
        Block warmUp (300);
        warmUp.render (*engine, 2);
        const float peak = engine->blockPeak;
        // A full copy of the engine is the before-snapshot for every field checked below.
        const SynthEngine before = *engine;

        // Filled with 0.125 so that any write, even of zero, is caught.
        Block block (64, 0.125f);
        float* outputs[] = {block.left.data(), block.right.data()};
        engine->render (outputs, c.channels, c.samples);

        EXPECT_EQ (engine->blockPeak, peak);
        EXPECT_EQ (engine->lfo1.phase, before.lfo1.phase);
        EXPECT_EQ (engine->lfo2.phase, before.lfo2.phase);
        EXPECT_EQ (engine->stereoChorus.writeIndex, before.stereoChorus.writeIndex);
        EXPECT_EQ (engine->stereoChorus.phaseL, before.stereoChorus.phaseL);

        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ (engine->voices[i].ampEnv.level, before.voices[i].ampEnv.level);
            EXPECT_EQ (engine->voices[i].filtEnv.level, before.voices[i].filtEnv.level);
            EXPECT_EQ (engine->voices[i].phase1, before.voices[i].phase1);
            EXPECT_EQ (engine->voices[i].ladder24.s4, before.voices[i].ladder24.s4);
        }

        EXPECT_EQ (block.left, std::vector<float> (64, 0.125f));
        EXPECT_EQ (block.right, std::vector<float> (64, 0.125f));
    }
}

TEST (SynthEngineRender, WithoutTheChorusTheMonoSumIsAddedToEachChannel)
{
    // Reference: two channels, chorus off, cleared buffer.
    auto reference = engineWithNote (true, false);
    // Into a cleared buffer, so this block holds exactly the mono sum that the cases below should
    // add on top of their 0.25 fill.
    Block expected (512);
    expected.render (*reference, 2);
    ASSERT_EQ (expected.left, expected.right);
    ASSERT_GT (reference->blockPeak, 0.0f);

    const struct
    {
        const char* name;
        bool chorus;
        int channels;
    } cases[] = {{"one channel, chorus on", true, 1}, {"two channels, chorus off", false, 2}};

    for (const auto& c : cases)
    {
        auto engine = engineWithNote (true, c.chorus);
        const auto chorusBefore = engine->stereoChorus;
        Block block (512, 0.25f);
        block.render (*engine, c.channels);

        float peak = 0.0f;

        for (size_t j = 0; j < 512; ++j)
        {
            EXPECT_NEAR (block.left[j] - 0.25f, expected.left[j], 1e-6f) << c.name << " sample " << j;
            // With two channels right equals left; with one, right must still hold its fill.
            EXPECT_EQ (block.right[j], c.channels == 2 ? block.left[j] : 0.25f) << c.name << " sample " << j;
            peak = std::max (peak, std::fabs (expected.left[j]));
        }

        // The chorus has not run, and the peak is that of the mono sum, not of the channels.
        EXPECT_EQ (engine->stereoChorus.writeIndex, chorusBefore.writeIndex) << c.name;
        EXPECT_EQ (engine->stereoChorus.phaseL, chorusBefore.phaseL) << c.name;
        EXPECT_EQ (engine->stereoChorus.buffer, chorusBefore.buffer) << c.name;
        // blockPeak is compared with the reference sum's peak, so the 0.25 already in the buffer
        // does not count.
        EXPECT_EQ (engine->blockPeak, peak) << c.name;
    }
}

TEST (SynthEngineRender, TheChorusWritesBothChannelsAndSetsThePeak)
{
    // The two engines hold the same notes and differ only in chorus, so their blocks can be
    // compared sample by sample; at 44100 Hz the 500 samples checked at the end span about 11.3
    // ms.
    auto dry = engineWithNote (true, false);
    auto wet = engineWithNote (true, true);
    Block dryBlock (4096);
    Block wetBlock (4096, 0.5f); // overwritten, not added to
    dryBlock.render (*dry, 2);
    wetBlock.render (*wet, 2);

    EXPECT_NE (wetBlock.left, wetBlock.right);
    EXPECT_NE (wetBlock.left, dryBlock.left);
    // Here the peak is taken from the chorus output itself, unlike the chorus-off case, where it
    // comes from the mono sum.
    EXPECT_EQ (wet->blockPeak, peakOf (wetBlock.left, wetBlock.right));

    // The first samples reach the taps' delay of at least 12 ms only as the dry part.
    for (size_t j = 0; j < 500; ++j)
        EXPECT_NEAR (wetBlock.left[j], dryBlock.left[j] * (1.0f - wet->params.chorusMix), 1e-6f) << j;
}

TEST (SynthEngineRender, AnUnpreparedChorusPassesTheSumThrough)
{
    // Neither engine is prepared, so the chorus has no delay buffer, and the wet engine must give
    // the plain sum on both channels and leave its state at zero.
    auto dry = engineWithNote (false, false);
    auto wet = engineWithNote (false, true);
    Block dryBlock (256);
    Block wetBlock (256);
    dryBlock.render (*dry, 2);
    wetBlock.render (*wet, 2);

    EXPECT_EQ (wetBlock.left, dryBlock.left);
    EXPECT_EQ (wetBlock.right, dryBlock.left);
    EXPECT_TRUE (wet->stereoChorus.buffer.empty());
    EXPECT_EQ (wet->stereoChorus.writeIndex, 0);
}

TEST (SynthEngineRender, ACombVoiceSoundsBeforeTheFirstPrepare)
{
    // Hosts may process a block before preparing: the comb must still pass its delayed input.
    SynthEngine engine;
    // Filter type 3 selects the comb path, and prepare is never called.
    engine.params.filterType = 3;
    engine.params.chorus = false;
    engine.noteOn (69, 1.0f);

    Block block (512);
    block.render (engine, 2);
    EXPECT_GT (peakOf (block.left, block.right), 0.01f);
}

TEST (SynthEngineRender, HighNotesOnTheDefaultPatchStayWithinFullScale)
{
    // Key tracking and the filter envelope carry the cutoff of high notes to the top of its range,
    // where an unheld ladder would ring at the Nyquist frequency far above full scale.
    for (const std::int32_t type : {0, 1})
    {
        for (const double rate : {44100.0, 48000.0, 96000.0})
        {
            for (const std::int32_t note : {96, 104, 108, 115, 127})
            {
                SynthEngine engine;
                engine.prepare (rate);
                engine.params.filterType = type;
                // Full velocity on notes from 96 up to 127, at each rate and for both filter
                // types.
                engine.noteOn (note, 1.0f);

                Block block (4096);
                block.render (engine, 2);
                // Held to full scale 1.0, tighter than the ceiling used in the chord test.
                EXPECT_LE (peakOf (block.left, block.right), 1.0f)
                    << "filter " << type << " note " << note << " at " << rate;
            }
        }
    }
}

TEST (SynthEngineRender, ResonantChordsAtFullLevelStayBelowTheCeiling)
{
    // Eight voices through a resonant filter at the top of its range, on a full oscillator mix at
    // full velocity and level: unbent, their sum reaches far above +30 dBFS.
    for (const std::int32_t type : {2, 4})
    {
        for (const bool chorus : {false, true})
        {
            for (const double rate : {44100.0, 96000.0})
            {
                SynthEngine engine;
                engine.prepare (rate);
                auto& p = engine.params;
                p.filterType = type;
                p.resonance = 1.0f;
                p.cutoff = 18000.0f;
                p.filterEnv = 1.0f;
                p.subMix = 1.0f;
                p.noiseMix = 1.0f;
                p.gain = 1.0f;
                p.chorus = chorus;
                p.chorusMix = 1.0f;

                // Eight notes over four octaves, from 24 to 72, sound together.
                for (const int note : {24, 36, 43, 48, 55, 60, 67, 72})
                    engine.noteOn (note, 1.0f);

                float peak = 0.0f;
                // 20 blocks of 1024 give 20480 samples, about 0.46 s at 44100 Hz and 0.21 s at
                // 96000 Hz, for the resonance to build.
                for (int blockIndex = 0; blockIndex < 20; ++blockIndex)
                {
                    Block block (1024);
                    block.render (engine, 2);
                    peak = std::max (peak, peakOf (block.left, block.right));
                }

                // The lower bound keeps the case meaningful: if the patch stopped reaching the
                // knee, the ceiling would no longer be exercised.
                EXPECT_GT (peak, OutputCeiling::knee) << "the case no longer reaches the knee";
                EXPECT_LE (peak, OutputCeiling::ceiling)
                    << "filter " << type << ", chorus " << chorus << ", " << rate;
            }
        }
    }
}

TEST (SynthEngineRender, TheCeilingLeavesLevelsUpToItsKneeAloneAndBendsTheRestSmoothly)
{
    // Zero and magnitudes up to 8, of either sign, must come back bit for bit.
    for (const float s : {0.0f, 0.25f, -1.0f, 4.0f, -7.999f, 8.0f, -8.0f})
        EXPECT_EQ (OutputCeiling::apply (s), s) << s;

    // Each bent value must be at least the one before it, starting from the knee, so the curve
    // never folds back.
    float previous = OutputCeiling::knee;
    // Multiplying by 1.01 sweeps from 8 to a million in about 1180 steps, evenly spaced on a log
    // scale.
    for (float s = 8.0f; s < 1.0e6f; s *= 1.01f)
    {
        const float bent = OutputCeiling::apply (s);
        EXPECT_GE (bent, previous) << s;
        EXPECT_LE (bent, s) << s;
        EXPECT_LE (bent, OutputCeiling::ceiling) << s;
        // The curve is odd: a negative input bends to exactly the negated positive result.
        EXPECT_EQ (OutputCeiling::apply (-s), -bent) << s;
        previous = bent;
    }

    // Even the largest float lands at or under the ceiling.
    EXPECT_LE (OutputCeiling::apply (std::numeric_limits<float>::max()), OutputCeiling::ceiling);
}

TEST (SynthEngineRender, VoicesEndWhenTheirReleaseEnds)
{
    // Reassigned each sample, so after the loop it holds the last sample rendered.
    Block block (1);
    int endedAt = -1;

    // A note released with a 1 ms release ends within about 8 ms, and its last sample adds nothing.
    auto single = std::make_unique<SynthEngine>();
    single->prepare (44100.0);
    single->params.chorus = false;
    single->params.release = 1.0f;
    single->noteOn (60, 1.0f);
    Block sustain (2000);
    sustain.render (*single, 2);
    single->noteOff (60);

    for (int j = 0; j < 2000; ++j)
    {
        block = Block (1);
        block.render (*single, 2);

        // The check comes after the render, so block holds the sample from the call that
        // deactivated the voice.
        if (! single->voices[0].active)
        {
            endedAt = j;
            break;
        }

        // Every sample before that one must be non-zero, so the voice does not fall silent early.
        ASSERT_NE (block.left[0], 0.0f) << j;
    }

    // 300 to 400 samples at 44100 Hz are about 6.8 to 9.1 ms.
    ASSERT_GT (endedAt, 300);
    ASSERT_LT (endedAt, 400);
    EXPECT_EQ (block.left[0], 0.0f);
    EXPECT_EQ (single->voices[0].ampEnv.stage, Envelope::Idle);

    // From then on the slot is passed over: nothing moves and nothing sounds.
    const float phase = single->voices[0].phase1;
    Block after (256);
    after.render (*single, 2);
    // An unchanged phase1 shows the idle slot is not advanced at all.
    EXPECT_EQ (single->voices[0].phase1, phase);
    EXPECT_EQ (after.left, std::vector<float> (256, 0.0f));
    EXPECT_EQ (single->blockPeak, 0.0f);
}

TEST (SynthEngineRender, AVoiceSoundsOnAfterItsFilterEnvelopeEnds)
{
    auto engine = std::make_unique<SynthEngine>();
    engine->prepare (44100.0);
    engine->params.filtEnvType = Envelope::TypeAd; // decays to Idle by itself
    engine->params.fAttack = 0.1f;
    engine->params.fDecay = 1.0f;
    engine->noteOn (60, 1.0f);
    Block block (4410);
    block.render (*engine, 2);

    // The filter envelope has reached Idle within 4410 samples.
    ASSERT_EQ (engine->voices[0].filtEnv.stage, Envelope::Idle);
    // The voice must stay active and audible after that, so its life does not follow the filter
    // envelope.
    EXPECT_TRUE (engine->voices[0].active);
    EXPECT_GT (engine->blockPeak, 0.01f);
}

TEST (SynthEngineRender, ThePitchDestinationTransposesTheVoice)
{
    const struct
    {
        const char* name;
        ModSlot slot;
        int note;
        float velocity;
        float factor;
        // Defaults to zero, so the cases before the mod-wheel ones need not list it.
        float modWheel = 0.0f;
    } cases[] = {
        {"velocity 1, amount 1: an octave up",
         {MM::sourceVelocity, MM::destinationPitch, 1.0f},
         60,
         1.0f,
         2.0f},
        {"velocity 1, amount -1: an octave down",
         {MM::sourceVelocity, MM::destinationPitch, -1.0f},
         60,
         1.0f,
         0.5f},
        {"keytrack at 880 Hz, amount 1/3",
         {MM::sourceKeytrack, MM::destinationPitch, 1.0f / 3.0f},
         81,
         0.5f,
         2.0f},
        {"keytrack at 220 Hz gives 0", {MM::sourceKeytrack, MM::destinationPitch, 1.0f}, 57, 0.5f, 1.0f},
        {"routed to cutoff: no pitch change",
         {MM::sourceVelocity, MM::destinationCutoff, 1.0f},
         60,
         1.0f,
         1.0f},
        {"mod wheel at 1, amount 1: an octave up",
         {MM::sourceModWheel, MM::destinationPitch, 1.0f},
         60,
         0.5f,
         2.0f,
         1.0f},
        {"mod wheel halfway, amount -1: half an octave down",
         {MM::sourceModWheel, MM::destinationPitch, -1.0f},
         60,
         0.5f,
         0.70710678f,
         0.5f},
        {"mod wheel at 0 gives 0", {MM::sourceModWheel, MM::destinationPitch, 1.0f}, 60, 0.5f, 1.0f, 0.0f},
    };

    // Each case expects the pitch to scale by 2 raised to amount times source; for example, a mod
    // wheel at 0.5 with amount −1 gives 2^(−0.5) ≈ 0.7071.
    for (const auto& c : cases)
    {
        auto engine = std::make_unique<SynthEngine>();
        engine->prepare (44100.0);
        engine->params.mod[2] = c.slot;
        // Set before noteOn, so the first sample already sees it.
        engine->modWheel = c.modWheel;
        engine->noteOn (c.note, c.velocity);
        const Voice& v = engine->voices[0];
        Block block (1);
        block.render (*engine, 2);

        // After one sample of a fresh voice each phase equals its increment times the factor, so
        // both oscillators and the sub shift by the same ratio.
        EXPECT_FLOAT_EQ (v.phase1, v.inc1 * c.factor) << c.name;
        EXPECT_FLOAT_EQ (v.phase2, v.inc2 * c.factor) << c.name;
        EXPECT_FLOAT_EQ (v.subPhase, v.subInc * c.factor) << c.name;
    }
}

TEST (SynthEngineRender, TheModWheelHoldsUntilPrepareSetsItBackToZero)
{
    auto engine = std::make_unique<SynthEngine>();
    engine->prepare (44100.0);
    engine->params.mod[0] = {MM::sourceModWheel, MM::destinationPitch, 1.0f};
    engine->modWheel = 1.0f;
    engine->noteOn (60, 1.0f);
    // With voice 0 releasing, the test expects the repeated note in voices[1].
    engine->releaseAll();
    engine->noteOn (60, 1.0f);
    Block block (1);
    block.render (*engine, 2);
    EXPECT_FLOAT_EQ (engine->voices[1].phase1, engine->voices[1].inc1 * 2.0f) << "held over notes";

    engine->prepare (44100.0);
    // prepare sets the wheel back to zero, so the next note is unbent.
    EXPECT_EQ (engine->modWheel, 0.0f);
}

TEST (SynthEngineRender, EachVoiceRunsGlideEnvelopesMatrixOscillatorsAndFilterInOrder)
{
    auto engine = std::make_unique<SynthEngine>();
    // At 48000 Hz the glide coefficient below is 1 / (0.03 × 48000) = 1/1440.
    engine->prepare (48000.0);
    auto& p = engine->params;
    p.chorus = false;
    p.gain = 0.8f;
    p.glideMs = 30.0f;
    p.noiseMix = 0.2f;
    p.osc2Type = Waveforms::square;
    p.filterType = 2;
    // The LFO, both envelopes and velocity reach pitch, cutoff and pulse width, so each stage of
    // the chain is modulated.
    p.mod = {{{MM::sourceLfo1, MM::destinationPitch, 0.1f},
              {MM::sourceFiltEnv, MM::destinationCutoff, -0.05f},
              {MM::sourceAmpEnv, MM::destinationPulseWidth, 0.6f},
              {MM::sourceVelocity, MM::destinationCutoff, 0.02f}}};
    engine->lfo1.setRate (6.0f);
    engine->lfo1.depth = 1.0f; // nothing sets it yet; the matrix must still carry it
    engine->glideCoef = 1.0f / (30.0f * 0.001f * 48000.0f);
    engine->noteOn (57, 0.7f);
    engine->noteOn (64, 0.4f);

    // The same chain, worked out step by step on copies of the engine's state.
    SynthEngine mirror = *engine;
    Block block (600);
    block.render (*engine, 1);

    for (size_t j = 0; j < 600; ++j)
    {
        MM::Sources sources;
        // The LFOs advance once per sample, shared by all voices, before any voice runs.
        sources.lfo1 = mirror.lfo1.step();
        sources.lfo2 = mirror.lfo2.step();
        float s = 0.0f;

        for (size_t i = 0; i < 2; ++i)
        {
            Voice& v = mirror.voices[i];
            // Per voice, the glide steps first, then both envelopes, then the matrix, oscillators
            // and filter, which take the envelope levels after this sample's step.
            v.glideStep (mirror.glideCoef);
            v.ampEnv.step();
            v.filtEnv.step();
            sources.ampEnv = v.ampEnv.level;
            sources.filtEnv = v.filtEnv.level;
            sources.velocity = v.velocity;
            sources.keytrack = MM::keytrackValue (v.freqHz);
            const auto sums = MM::evaluate (p.mod, sources);
            const float x = v.oscillatorSample (p, sums.pitchMod, sums.pwMod, mirror.noise);
            const float y = v.filterSample (x, v.filtEnv.level, sums.cutoffMod, mirror.sampleRate);
            // ASSERT_EQ allows no rounding difference, so this grouping and summation order must
            // match the engine's exactly.
            s = s + y * v.ampEnv.level * v.velocity * p.gain;
        }

        ASSERT_EQ (block.left[j], s) << "sample " << j;
    }
}

TEST (SynthEngineRender, EachEngineDrawsItsOwnNoise)
{
    auto makeNoisy = []
    {
        auto engine = std::make_unique<SynthEngine>();
        engine->prepare (44100.0);
        // Noise as oscillator 1 and at full noise mix puts noise into the output.
        engine->params.osc1Type = Waveforms::noise;
        engine->params.noiseMix = 1.0f;
        engine->noteOn (60, 1.0f);
        return engine;
    };

    auto a = makeNoisy();
    auto b = makeNoisy();

    // Interleaved blocks, as two instances on two threads would run: each gets the same sequence.
    for (int block = 0; block < 4; ++block)
    {
        Block fromA (128);
        Block fromB (128);
        fromA.render (*a, 2);
        fromB.render (*b, 2);
        ASSERT_EQ (fromA.left, fromB.left) << block;
    }
}

// Every parameter anywhere in its range, the ends included, at any rate: the output stays finite.
TEST (SynthEngineRender, OutputIsFiniteAtEverySettingAndRate)
{
    std::mt19937 random (1234);
    std::mt19937 controlRandom (5678);
    // Returns lo or hi each a quarter of the time and a uniform value otherwise, so the ends of
    // each range come up often.
    auto pick = [&random] (float lo, float hi)
    {
        const int kind = std::uniform_int_distribution<int> (0, 3) (random);
        return kind == 0 ? lo : kind == 1 ? hi : std::uniform_real_distribution<float> (lo, hi) (random);
    };
    // Yields a value from 0 to count − 1.
    auto choice = [&random] (int count)
    { return std::uniform_int_distribution<int> (0, count - 1) (random); };

    // 5 rates × 24 trials give 120 engines, each with its own random patch.
    for (double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0})
        for (int trial = 0; trial < 24; ++trial)
        {
            auto engine = std::make_unique<SynthEngine>();
            engine->prepare (rate);
            auto& p = engine->params;
            p.osc1Type = choice (7);
            p.osc2Type = choice (7);
            p.osc1Pitch = pick (-24.0f, 24.0f);
            p.osc2Pitch = pick (-24.0f, 24.0f);
            p.oscMix = pick (0.0f, 1.0f);
            p.detuneCents = pick (0.0f, 50.0f);
            p.unisonVoices = pick (1.0f, 7.0f);
            p.unisonDetune = pick (0.0f, 1.0f);
            p.unisonSpread = pick (0.0f, 1.0f);
            p.subMix = pick (0.0f, 1.0f);
            p.noiseMix = pick (0.0f, 1.0f);
            p.filterType = choice (5);
            p.cutoff = pick (20.0f, 18000.0f);
            p.resonance = pick (0.0f, 1.0f);
            p.filterEnv = pick (0.0f, 1.0f);
            p.filterKeyTrack = pick (0.0f, 1.0f);
            p.ampEnvType = choice (3);
            // Times are drawn on a wider scale and multiplied by 0.01, so attack runs from 0.001
            // to 100.
            p.attack = pick (0.1f, 10000.0f) * 0.01f;
            p.hold = pick (0.0f, 2000.0f) * 0.01f;
            p.decay = pick (1.0f, 15000.0f) * 0.01f;
            p.sustain = pick (0.0f, 1.0f);
            p.release = pick (1.0f, 20000.0f) * 0.01f;
            p.filtEnvType = choice (3);
            p.fAttack = pick (0.1f, 5000.0f) * 0.01f;
            p.fDecay = pick (1.0f, 10000.0f) * 0.01f;
            p.fSustain = pick (0.0f, 1.0f);
            p.fRelease = pick (1.0f, 15000.0f) * 0.01f;
            p.gain = pick (0.0f, 1.0f);
            p.chorus = choice (2) == 1;
            p.chorusMix = pick (0.0f, 1.0f);
            p.chorusRate = pick (0.05f, 5.0f);
            p.chorusDepth = pick (0.0f, 0.01f);
            p.glideMs = pick (0.0f, 5000.0f) * 0.01f;

            // The controls that act per block, from their own sequence so the draws above stay as
            // they were: any pulse width, drive, pan and LFO route, the ends included.
            auto pickControl = [&controlRandom] (float lo, float hi)
            {
                const int kind = std::uniform_int_distribution<int> (0, 3) (controlRandom);
                return kind == 0   ? lo
                       : kind == 1 ? hi
                                   : std::uniform_real_distribution<float> (lo, hi) (controlRandom);
            };
            p.osc1PW = pickControl (0.01f, 0.99f);
            p.osc2PW = pickControl (0.01f, 0.99f);
            p.filterDrive = pickControl (0.0f, 1.0f);
            p.pan = pickControl (-1.0f, 1.0f);
            p.lfo1Amount = pickControl (0.0f, 1.0f);
            p.lfo2Amount = pickControl (0.0f, 1.0f);
            p.lfo1Target = std::uniform_int_distribution<int> (0, 5) (controlRandom);
            p.lfo2Target = std::uniform_int_distribution<int> (0, 5) (controlRandom);
            engine->lfo2.setRate (pickControl (0.01f, 30.0f));

            for (auto& slot : p.mod)
                slot = {choice (8), choice (8), pick (-1.0f, 1.0f)};

            engine->lfo1.setRate (pick (0.01f, 30.0f));
            engine->lfo1.depth = 1.0f;
            engine->lfo2.depth = 1.0f;
            // Glide times at or under 0.001 leave glide off; otherwise the coefficient is one over
            // the glide length in samples.
            engine->glideCoef =
                p.glideMs > 0.001f ? 1.0f / ((p.glideMs * 0.001f) * engine->sampleRate) : 0.0f;

            // Nine notes, both MIDI ends and 127 twice among them, at random velocities that may
            // be zero.
            for (int note : {0, 127, 60, 100, 24, 115, 69, 127, 5})
                engine->noteOn (note, pick (0.0f, 1.0f));

            for (int blockIndex = 0; blockIndex < 6; ++blockIndex)
            {
                // Releasing before block 3 puts the release stages under test as well.
                if (blockIndex == 3)
                    engine->releaseAll();

                if (blockIndex == 2) // the knobs move while the notes sound
                {
                    p.filterDrive = pickControl (0.0f, 1.0f);
                    p.pan = pickControl (-1.0f, 1.0f);
                    p.osc1PW = pickControl (0.01f, 0.99f);
                    p.lfo1Amount = pickControl (0.0f, 1.0f);
                }

                Block block (512);
                block.render (*engine, 2);

                for (size_t j = 0; j < 512; ++j)
                {
                    ASSERT_TRUE (std::isfinite (block.left[j]) && std::isfinite (block.right[j]))
                        << "rate " << rate << " trial " << trial << " block " << blockIndex << " sample "
                        << j;
                }

                // The engine's block peak must stay finite as well as the samples.
                ASSERT_TRUE (std::isfinite (engine->blockPeak));
            }
        }
}
} // namespace
