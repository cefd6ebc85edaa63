#include "Voice.h"
#include "NoiseGenerator.h"
#include "Waveforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr float note69Inc = 0.0626894f; // 2 pi x 440 / 44100

// A voice at the first sample of a note on 440 Hz: phases 0, one copy, increments set.
Voice startedVoice (float inc = note69Inc)
{
    Voice v;
    v.active = true;
    v.inc1 = inc;
    v.inc2 = inc;
    v.targetInc1 = inc;
    v.targetInc2 = inc;
    v.subInc = inc * 0.5f;
    return v;
}

// Oscillator 1 alone: no oscillator 2, sub or noise in the mix.
EngineParams oscillatorOneOnly (std::int32_t type)
{
    EngineParams p;
    p.osc1Type = type;
    p.osc2Type = Waveforms::saw;
    p.oscMix = 0.0f;
    p.subMix = 0.0f;
    p.noiseMix = 0.0f;
    return p;
}

float whiteNoise (int r)
{
    return ((r / 32767.0f) + (r / 32767.0f)) - 1.0f;
}

TEST (VoiceOscillator, FirstSampleOfEachWaveform)
{
    const float dt = note69Inc * Waveforms::cyclesPerRadian;

    const struct
    {
        std::int32_t type;
        float expected;
    } cases[] = {
        {Waveforms::saw, 0.0f},
        {Waveforms::square, 0.0f},
        {Waveforms::triangle, 1.0f - 8.0f * dt / 6.0f}, // top corner rounded, never beyond 1
        {Waveforms::sine, 0.0f},
        {Waveforms::pwm, 0.0f},
        {Waveforms::supersaw, 0.0f},
        {Waveforms::noise, whiteNoise (41)}, // the generator's first value
        {7, 0.0f},
        {-1, 0.0f},
    };

    for (const auto& c : cases)
    {
        Voice v = startedVoice();
        NoiseGenerator noise;
        EXPECT_NEAR (v.oscillatorSample (oscillatorOneOnly (c.type), 0.0f, 0.0f, noise), c.expected, 1e-6f)
            << "type " << c.type;
    }
}

TEST (VoiceOscillator, FirstSampleWithBothSawsIsTheNoiseTermAlone)
{
    EngineParams p;
    p.noiseMix = 0.5f; // sub at its default 0.3 also gives 0 at phase 0
    Voice v = startedVoice();
    NoiseGenerator noise;
    EXPECT_NEAR (v.oscillatorSample (p, 0.0f, 0.0f, noise), whiteNoise (41) * 0.5f, 1e-6f);
}

std::vector<float> run (Voice v, const EngineParams& p, int samples, float pitchMod = 0.0f,
                        float pwMod = 0.0f)
{
    NoiseGenerator noise;
    std::vector<float> out;

    for (int i = 0; i < samples; ++i)
        out.push_back (v.oscillatorSample (p, pitchMod, pwMod, noise));

    return out;
}

TEST (VoiceOscillator, SupersawIsTheSawAndPwmIsTheSquare)
{
    for (std::int32_t unison : {1, 4})
    {
        Voice v = startedVoice (0.31f);
        v.unisonCount = unison;
        v.unisonDetune = 0.3f;

        EXPECT_EQ (run (v, oscillatorOneOnly (Waveforms::supersaw), 2000),
                   run (v, oscillatorOneOnly (Waveforms::saw), 2000))
            << unison;
        EXPECT_EQ (run (v, oscillatorOneOnly (Waveforms::pwm), 2000, 0.0f, 0.2f),
                   run (v, oscillatorOneOnly (Waveforms::square), 2000, 0.0f, 0.2f))
            << unison;
    }
}

TEST (VoiceOscillator, DrawsNoiseInOrderOnceForEachNoiseTermOfEachCopy)
{
    const struct
    {
        std::int32_t osc1, osc2, unison, drawsPerSample;
    } cases[] = {
        {Waveforms::saw, Waveforms::saw, 1, 1}, // the noise term is drawn even at noiseMix 0
        {Waveforms::noise, Waveforms::saw, 1, 2},
        {Waveforms::noise, Waveforms::noise, 1, 3},
        {Waveforms::saw, Waveforms::noise, 3, 6},
        {Waveforms::noise, Waveforms::noise, 7, 21},
        {9, Waveforms::sine, 2, 2}, // an unknown type draws nothing
    };

    for (const auto& c : cases)
    {
        EngineParams p;
        p.osc1Type = c.osc1;
        p.osc2Type = c.osc2;
        Voice v = startedVoice();
        v.unisonCount = c.unison;
        NoiseGenerator noise;
        NoiseGenerator reference;

        for (int sample = 0; sample < 3; ++sample)
        {
            v.oscillatorSample (p, 0.0f, 0.0f, noise);

            for (int d = 0; d < c.drawsPerSample; ++d)
                reference.nextInt();

            EXPECT_EQ (noise.nextInt(), reference.nextInt()) << c.osc1 << " " << c.osc2 << " x" << c.unison;
        }
    }

    // Within a copy: oscillator 1's draw, then oscillator 2's, then the noise term's.
    EngineParams p;
    p.osc1Type = Waveforms::noise;
    p.osc2Type = Waveforms::noise;
    p.oscMix = 0.25f;
    p.subMix = 0.0f;
    p.noiseMix = 0.5f;
    Voice v = startedVoice();
    NoiseGenerator noise;
    const float expected =
        ((1.0f - 0.25f) * whiteNoise (41) + 0.25f * whiteNoise (18467)) + 0.5f * whiteNoise (6334);
    EXPECT_NEAR (v.oscillatorSample (p, 0.0f, 0.0f, noise), expected, 1e-6f);
}

TEST (VoiceOscillator, MoreCopiesMakeTheNoiseQuieter)
{
    // Every copy draws its own noise value, and the copies are averaged.
    auto noisePower = [] (std::int32_t copies)
    {
        EngineParams p;
        p.osc1Type = 7; // silent, drawing nothing: the noise term alone
        p.osc2Type = 7;
        p.subMix = 0.0f;
        p.noiseMix = 1.0f;
        Voice v = startedVoice();
        v.unisonCount = copies;
        v.unisonSpread = 0.0f;
        v.unisonDetune = 0.0f;
        double sum = 0.0;

        for (float x : run (v, p, 20000))
            sum += x * x;

        return sum / 20000.0;
    };

    // The mean of n independent draws has 1/n of one draw's power (1/3 for -1..+1).
    EXPECT_NEAR (noisePower (1), 1.0 / 3.0, 0.02);
    EXPECT_NEAR (noisePower (7), 1.0 / 21.0, 0.01);
}

TEST (VoiceOscillator, PitchModulationMovesEveryOscillatorByOctaves)
{
    const struct
    {
        float pitchMod, factor;
    } cases[] = {{0.0f, 1.0f}, {1.0f, 2.0f}, {-1.0f, 0.5f}, {0.5f, std::sqrt (2.0f)}, {2.0f, 4.0f}};

    for (const auto& c : cases)
    {
        Voice v = startedVoice (0.05f);
        v.inc2 = 0.07f;
        NoiseGenerator noise;
        v.oscillatorSample (EngineParams{}, c.pitchMod, 0.0f, noise);
        EXPECT_FLOAT_EQ (v.phase1, 0.05f * c.factor) << c.pitchMod;
        EXPECT_FLOAT_EQ (v.phase2, 0.07f * c.factor) << c.pitchMod;
        EXPECT_FLOAT_EQ (v.subPhase, 0.025f * c.factor) << c.pitchMod;
    }
}

// Upward zero crossings of oscillator 1 over a second at 44.1 kHz: its frequency in Hz.
int crossingsPerSecond (float pitchMod)
{
    EngineParams p = oscillatorOneOnly (Waveforms::sine);
    Voice v = startedVoice();
    v.phase1 = 0.001f;
    const auto out = run (v, p, 44100, pitchMod);
    int crossings = 0;

    for (size_t i = 1; i < out.size(); ++i)
        if (out[i - 1] < 0.0f && out[i] >= 0.0f)
            ++crossings;

    return crossings;
}

TEST (VoiceOscillator, PitchModulationOfOneIsAnOctave)
{
    EXPECT_NEAR (crossingsPerSecond (0.0f), 440, 1);
    EXPECT_NEAR (crossingsPerSecond (1.0f), 880, 1);
    EXPECT_NEAR (crossingsPerSecond (-1.0f), 220, 1);
}

TEST (VoiceOscillator, PhasesStayWithinOneCycle)
{
    // Increments up to and beyond a whole cycle (the top notes with +24 semitones and pitch
    // modulation), and modulation sums far outside any sensible range.
    for (float inc : {3.0f, 6.2831855f, 7.0f, 20.0f})
        for (float pitchMod : {0.0f, 3.0f, 200.0f, -200.0f})
        {
            Voice v = startedVoice (inc);
            v.unisonCount = 7;
            v.unisonSpread = 1.0f;
            v.unisonDetune = 1.0f;
            NoiseGenerator noise;
            EngineParams p;

            for (std::int32_t type = 0; type < 7; ++type)
            {
                p.osc1Type = type;
                p.osc2Type = 6 - type;

                for (int i = 0; i < 50; ++i)
                {
                    const float x = v.oscillatorSample (p, pitchMod, 40.0f, noise);
                    ASSERT_TRUE (std::isfinite (x)) << inc << " " << pitchMod;
                    ASSERT_LT (std::fabs (x), 4.0f);

                    for (float phase : {v.phase1, v.phase2, v.subPhase})
                    {
                        ASSERT_GE (phase, 0.0f) << inc << " " << pitchMod;
                        ASSERT_LE (phase, Waveforms::twoPi) << inc << " " << pitchMod;
                    }
                }
            }
        }
}

TEST (VoiceOscillator, PhaseLandingOnAWholeCycleWrapsAtTheNextAdvance)
{
    Voice v = startedVoice (0.5f);
    v.phase1 = Waveforms::twoPi - 0.5f;
    NoiseGenerator noise;
    v.oscillatorSample (EngineParams{}, 0.0f, 0.0f, noise);
    ASSERT_EQ (v.phase1, Waveforms::twoPi);
    v.oscillatorSample (EngineParams{}, 0.0f, 0.0f, noise);
    EXPECT_FLOAT_EQ (v.phase1, 0.5f);
}

TEST (VoiceOscillator, PulseWidthModulationIsHeldWithinTheCycle)
{
    // Widths pushed past 1 or below 0 by the modulation act as 1 (all high) or 0 (all low).
    const struct
    {
        float pwMod, level;
    } cases[] = {{0.5f, 1.0f}, {3.0f, 1.0f}, {-0.5f, -1.0f}, {-3.0f, -1.0f}};

    for (const auto& c : cases)
        for (float x : run (startedVoice(), oscillatorOneOnly (Waveforms::square), 300, 0.0f, c.pwMod))
            ASSERT_NEAR (x, c.level, 1e-5f) << c.pwMod;
}

TEST (VoiceGlide, MovesEvenlyInPitchAndArrivesWithoutAJump)
{
    // An octave up over 100 ms at 44.1 kHz.
    Voice v = startedVoice();
    v.glideOctaves = -1.0f;
    v.inc1 = note69Inc * 0.5f;
    v.inc2 = v.targetInc2 * 0.5f;
    v.glideRemaining = 1.0f;
    const float coef = 1.0f / 4410.0f;

    std::vector<double> octaves; // distance from the target after each step

    while (v.glideRemaining > 0.0f && octaves.size() < 10000)
    {
        v.glideStep (coef);
        octaves.push_back (std::log2 (static_cast<double> (v.inc1) / note69Inc));
        ASSERT_FLOAT_EQ (v.inc2 / v.targetInc2, v.inc1 / v.targetInc1);
    }

    ASSERT_NEAR (static_cast<double> (octaves.size()), 4410.0, 1.0);
    EXPECT_EQ (v.inc1, v.targetInc1);
    EXPECT_EQ (v.inc2, v.targetInc2);
    EXPECT_NEAR (octaves[2204], -0.5, 1e-3); // halfway in time is halfway in pitch

    const double evenStep = 1.0 / 4410.0;
    double previous = -1.0;

    for (size_t i = 0; i < octaves.size(); ++i)
    {
        const double step = octaves[i] - previous;
        previous = octaves[i];

        // The last step may cover a remainder shorter than the others, never more.
        if (i + 1 < octaves.size())
            EXPECT_NEAR (step, evenStep, evenStep * 0.05) << "step " << i;
        else
            EXPECT_LE (step, evenStep * 1.05);
    }
}

TEST (VoiceGlide, EndsAtTheTargetsWhenTheGlideTimeBecomesZero)
{
    Voice v = startedVoice();
    v.glideOctaves = 2.0f;
    v.inc1 = note69Inc * 4.0f;
    v.inc2 = note69Inc * 4.0f;
    v.glideRemaining = 1.0f;
    v.glideStep (0.001f);
    ASSERT_GT (v.inc1, note69Inc);

    v.glideStep (0.0f);
    EXPECT_EQ (v.inc1, v.targetInc1);
    EXPECT_EQ (v.inc2, v.targetInc2);
    EXPECT_EQ (v.glideRemaining, 0.0f);
}

TEST (VoiceGlide, LeavesTheIncrementsAloneWithoutAGlide)
{
    Voice v = startedVoice();
    v.inc1 = 0.3f; // not at the target, but no glide runs
    v.glideStep (0.01f);
    EXPECT_EQ (v.inc1, 0.3f);
}
} // namespace
