/*
 * Pins down Envelope one rule at a time. It covers how configure turns millisecond times into
 * per-sample rates and coefficients and clamps them, and how step moves through Attack, Hold,
 * Decay, Sustain and Release for each type. It also covers what release and start do from any
 * stage. Helpers build an envelope the way a note-on does and count stages or steps, while the
 * tests drive step directly and read stage, level and the derived fields.
 */
#include "Envelope.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// An envelope configured like a note-on does it: start, then configure.
Envelope startedEnvelope (float attackMs, float holdMs, float decayMs, float sustain, float releaseMs,
                          float sampleRate, std::int32_t type)
{
    // Start comes first: configure leaves stage and level alone, so start is what sets Attack at
    // level 0.
    Envelope env;
    env.start();
    env.configure (attackMs, holdMs, decayMs, sustain, releaseMs, sampleRate, type);
    return env;
}

// The stages an envelope passes through over some steps, each listed once per visit.
std::vector<std::int32_t> stagesVisited (Envelope& env, int steps)
{
    // The first entry is the stage before any step. A stage entered again later is appended again.
    std::vector<std::int32_t> stages{env.stage};

    for (int i = 0; i < steps; ++i)
    {
        env.step();

        if (env.stage != stages.back())
            stages.push_back (env.stage);
    }

    return stages;
}

// Steps until the stage changes; returns how many steps that took (or -1 after `limit` steps).
int stepsUntilStageLeaves (Envelope& env, std::int32_t stage, int limit)
{
    // Counting from 1 returns the number of the step on which the stage changed.
    for (int i = 1; i <= limit; ++i)
    {
        env.step();

        if (env.stage != stage)
            return i;
    }

    return -1;
}
} // namespace

TEST (EnvelopeConfigure, TimesBecomePerSampleRates)
{
    const struct
    {
        float ms;
        float sampleRate;
        // The rate is 1 over the time in samples: 5 ms at 44.1 kHz is 220.5 samples, and 0.1 ms is
        // 4.41 samples, giving 0.22675735.
        float rate;
    } cases[] = {
        {5.0f, 44100.0f, 1.0f / 220.5f},    {120.0f, 44100.0f, 1.0f / 5292.0f}, {0.1f, 44100.0f, 0.22675735f},
        {200.0f, 48000.0f, 1.0f / 9600.0f}, {1.0f, 192000.0f, 1.0f / 192.0f},
    };

    for (const auto& c : cases)
    {
        Envelope env;
        // The same time goes to all four stages, so each derived field is checked against one
        // expected rate.
        env.configure (c.ms, c.ms, c.ms, 0.5f, c.ms, c.sampleRate, Envelope::TypeAhdsr);
        EXPECT_FLOAT_EQ (env.attackInc, c.rate) << c.ms << " ms at " << c.sampleRate;
        EXPECT_FLOAT_EQ (env.holdDec, c.rate) << c.ms << " ms at " << c.sampleRate;
        EXPECT_FLOAT_EQ (env.decayCoef, c.rate) << c.ms << " ms at " << c.sampleRate;
        EXPECT_FLOAT_EQ (env.releaseCoef, c.rate) << c.ms << " ms at " << c.sampleRate;
    }
}

TEST (EnvelopeConfigure, TimesShorterThanOneSampleNeverOvershoot)
{
    // 0.001 ms and below is the "instant" rate of 1000; 1 ms at 500 Hz is half a sample. Decay and
    // release coefficients stop at 1 so the level lands on its target, where 1000 would swing it
    // far past it.
    const struct
    {
        float ms;
        float sampleRate;
    } cases[] = {{0.001f, 44100.0f}, {0.0f, 48000.0f}, {1.0f, 500.0f}};

    for (const auto& c : cases)
    {
        Envelope env = startedEnvelope (c.ms, 0.0f, c.ms, 0.25f, c.ms, c.sampleRate, Envelope::TypeAdsr);
        // Capped at 1, although 1 ms at 500 Hz alone would give 2.
        EXPECT_FLOAT_EQ (env.decayCoef, 1.0f);
        EXPECT_FLOAT_EQ (env.releaseCoef, 1.0f);

        env.step(); // attack reaches 1 at once
        EXPECT_EQ (env.stage, Envelope::Decay);
        EXPECT_FLOAT_EQ (env.level, 1.0f);

        // With a coefficient of 1, decay lands exactly on the sustain of 0.25 in one step.
        env.step();
        EXPECT_EQ (env.stage, Envelope::Sustain);
        EXPECT_FLOAT_EQ (env.level, 0.25f);

        env.release();
        // Likewise, release reaches exactly 0 and Idle in a single step.
        env.step();
        EXPECT_EQ (env.stage, Envelope::Idle);
        EXPECT_FLOAT_EQ (env.level, 0.0f);
    }

    // The attack increment is not capped at 1: the instant rate stays 1000, and step holds the
    // level at 1.
    Envelope instant;
    instant.configure (0.001f, 0.0f, 100.0f, 0.5f, 100.0f, 44100.0f, Envelope::TypeAdsr);
    EXPECT_FLOAT_EQ (instant.attackInc, 1000.0f);
}

TEST (EnvelopeConfigure, SustainIsClampedAndHoldNeedsMoreThanAMicrosecond)
{
    const struct
    {
        float sustain;
        float stored;
    } sustains[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}, {1.0f, 1.0f}, {0.0f, 0.0f}};

    for (const auto& c : sustains)
    {
        Envelope env;
        // The stored sustain is clamped to the range 0 to 1.
        env.configure (5.0f, 0.0f, 100.0f, c.sustain, 100.0f, 44100.0f, Envelope::TypeAdsr);
        EXPECT_FLOAT_EQ (env.sustain, c.stored) << c.sustain;
    }

    const struct
    {
        float holdMs;
        bool hasHold;
    } holds[] = {{0.0f, false}, {0.001f, false}, {0.0011f, true}, {10.0f, true}};

    for (const auto& c : holds)
    {
        Envelope env;
        // A hold of 0.001 ms or less counts as no hold; 0.0011 ms already counts.
        env.configure (5.0f, c.holdMs, 100.0f, 0.5f, 100.0f, 44100.0f, Envelope::TypeAhdsr);
        EXPECT_EQ (env.hasHold, c.hasHold) << c.holdMs;
    }
}

TEST (EnvelopeConfigure, LeavesStageAndLevelAlone)
{
    Envelope env = startedEnvelope (10.0f, 0.0f, 100.0f, 0.5f, 100.0f, 44100.0f, Envelope::TypeAdsr);

    // Fifty steps of a 10 ms attack (441 samples) stay inside Attack.
    for (int i = 0; i < 50; ++i)
        env.step();

    const float level = env.level;
    // Different times, rate and type: none of them may move the stage or the level.
    env.configure (1.0f, 5.0f, 1.0f, 0.1f, 1.0f, 96000.0f, Envelope::TypeAd);
    EXPECT_EQ (env.stage, Envelope::Attack);
    EXPECT_EQ (env.level, level);
}

TEST (EnvelopeAttack, FirstStepsAtATenthOfAMillisecond)
{
    Envelope env = startedEnvelope (0.1f, 0.0f, 120.0f, 0.7f, 200.0f, 44100.0f, Envelope::TypeAdsr);
    // 0.1 ms at 44.1 kHz adds 0.22675735 per step; a fifth step would reach about 1.13.
    const float expected[] = {0.22675735f, 0.45351470f, 0.68027204f, 0.90702939f};

    for (float level : expected)
    {
        env.step();
        EXPECT_FLOAT_EQ (env.level, level);
        EXPECT_EQ (env.stage, Envelope::Attack);
    }

    env.step();
    // Exact equality: the overshoot is clipped to exactly 1.
    EXPECT_EQ (env.level, 1.0f);
    EXPECT_NE (env.stage, Envelope::Attack);
}

TEST (EnvelopeTypes, EachTypeRunsItsStagesWhileTheKeyIsHeld)
{
    using E = Envelope;

    const struct
    {
        const char* name;
        std::int32_t type;
        float holdMs;
        float sustain;
        std::vector<std::int32_t> stages;
        float finalLevel;
    } cases[] = {
        {"ADSR", E::TypeAdsr, 0.0f, 0.7f, {E::Attack, E::Decay, E::Sustain}, 0.7f},
        {"ADSR ignores the hold time", E::TypeAdsr, 10.0f, 0.7f, {E::Attack, E::Decay, E::Sustain}, 0.7f},
        {"ADSR at full sustain", E::TypeAdsr, 0.0f, 1.0f, {E::Attack, E::Decay, E::Sustain}, 1.0f},
        {"AHDSR", E::TypeAhdsr, 10.0f, 0.3f, {E::Attack, E::Hold, E::Decay, E::Sustain}, 0.3f},
        {"AHDSR without hold", E::TypeAhdsr, 0.0f, 0.3f, {E::Attack, E::Decay, E::Sustain}, 0.3f},
        {"AHDSR with the shortest hold", E::TypeAhdsr, 0.001f, 0.3f, {E::Attack, E::Decay, E::Sustain}, 0.3f},
        {"AD ignores sustain", E::TypeAd, 0.0f, 0.7f, {E::Attack, E::Decay, E::Idle}, 0.0f},
        {"AD ignores the hold time", E::TypeAd, 10.0f, 1.0f, {E::Attack, E::Decay, E::Idle}, 0.0f},
    };

    for (const auto& c : cases)
    {
        // A 1 ms attack, 5 ms decay and 50 ms release; 20000 steps, about 0.45 s, leave each type
        // settled in its last stage.
        Envelope env = startedEnvelope (1.0f, c.holdMs, 5.0f, c.sustain, 50.0f, 44100.0f, c.type);
        EXPECT_EQ (stagesVisited (env, 20000), c.stages) << c.name;
        EXPECT_EQ (env.level, c.finalLevel) << c.name;
    }
}

TEST (EnvelopeTypes, DecayFallsSmoothlyTowardsItsTarget)
{
    // Decay 120 ms at 44.1 kHz: a time constant of 5292 samples; from 1 towards 0.7 the stage lasts
    // about 5292 x ln (0.3 / 0.001) = 30186 samples, never crossing the target on the way.
    for (std::int32_t type : {Envelope::TypeAdsr, Envelope::TypeAd})
    {
        // A 0.1 ms attack ends within five steps, so decay starts from level 1.
        Envelope env = startedEnvelope (0.1f, 0.0f, 120.0f, 0.7f, 200.0f, 44100.0f, type);
        const float target = type == Envelope::TypeAd ? 0.0f : 0.7f;

        while (env.stage == Envelope::Attack)
            env.step();

        int steps = 0;
        float previous = env.level;

        // The cap ends the loop if decay never finishes.
        while (env.stage == Envelope::Decay && steps < 100000)
        {
            env.step();
            ++steps;
            EXPECT_LE (env.level, previous);
            // The exponential approach never passes its target.
            EXPECT_GE (env.level, target);
            previous = env.level;
        }

        // Float rounding of the level near its target stretches the tail a little.
        const int expected = type == Envelope::TypeAd ? 36557 : 30186; // ln (1 / 0.001) = 6.908
        // Allows half a percent: plus or minus 150 steps for ADSR and 182 for AD.
        EXPECT_NEAR (steps, expected, expected / 200) << type;
        // Decay ends exactly on the target, not near it.
        EXPECT_EQ (env.level, target);
    }
}

TEST (EnvelopeHold, LastsTheHoldTimeAtFullLevel)
{
    const struct
    {
        float holdMs;
        float sampleRate;
        int samples;
    } cases[] = {
        {10.0f, 44100.0f, 441},       {1.0f, 48000.0f, 48}, {0.5f, 44100.0f, 22}, // 22.05 samples
        {0.03f, 44100.0f, 1}, // shorter than a sample still holds for one
        {2000.0f, 192000.0f, 384000},
    };

    for (const auto& c : cases)
    {
        Envelope env =
            startedEnvelope (0.001f, c.holdMs, 10.0f, 0.5f, 10.0f, c.sampleRate, Envelope::TypeAhdsr);
        // A 0.001 ms attack is instant, so the first step finishes it and enters Hold.
        env.step();
        ASSERT_EQ (env.stage, Envelope::Hold) << c.holdMs;

        // The step that entered Hold counts as the first held sample.
        int holdSamples = 1;

        // The bound stops a hold that never ends.
        while (env.stage == Envelope::Hold && holdSamples <= c.samples + 1)
        {
            ASSERT_EQ (env.level, 1.0f);
            env.step();

            if (env.stage == Envelope::Hold)
                ++holdSamples;
        }

        // 10 ms at 44.1 kHz gives 441 steps; 0.5 ms gives 22.05 samples and holds for 22.
        EXPECT_EQ (holdSamples, c.samples) << c.holdMs << " ms at " << c.sampleRate;

        // Hold hands over at full level; Decay starts moving on the step after.
        EXPECT_EQ (env.stage, Envelope::Decay);
        EXPECT_EQ (env.level, 1.0f);
        env.step();
        EXPECT_LT (env.level, 1.0f);
    }
}

TEST (EnvelopeRelease, OneMillisecondReachesIdleOnStep332)
{
    Envelope env = startedEnvelope (0.001f, 0.0f, 1.0f, 1.0f, 1.0f, 44100.0f, Envelope::TypeAdsr);
    // 1 ms at 44.1 kHz is 44.1 samples, so the coefficient is 1 / 44.1.
    EXPECT_FLOAT_EQ (env.releaseCoef, 0.022675736f);

    // Decay runs to a sustain of 1, so release starts from full level.
    while (env.stage != Envelope::Sustain)
        env.step();

    ASSERT_EQ (env.level, 1.0f);
    env.release();
    // Each release step multiplies the level by 1 - 0.0227, so 332 steps leave about 0.0005 of
    // full level; the stage ends there with the level set to 0.
    EXPECT_EQ (stepsUntilStageLeaves (env, Envelope::Release, 1000), 332);
    EXPECT_EQ (env.stage, Envelope::Idle);
    EXPECT_EQ (env.level, 0.0f);
}

TEST (EnvelopeRelease, StartsFromTheCurrentLevelInEveryStage)
{
    const struct
    {
        const char* name;
        std::int32_t type;
        std::int32_t stage;
        float level;
    } cases[] = {
        {"attack", Envelope::TypeAdsr, Envelope::Attack, 0.3f},
        {"hold", Envelope::TypeAhdsr, Envelope::Hold, 1.0f},
        {"decay", Envelope::TypeAdsr, Envelope::Decay, 0.85f},
        {"AD decay", Envelope::TypeAd, Envelope::Decay, 0.4f},
        {"sustain", Envelope::TypeAdsr, Envelope::Sustain, 0.7f},
    };

    for (const auto& c : cases)
    {
        Envelope env = startedEnvelope (5.0f, 10.0f, 100.0f, 0.7f, 100.0f, 44100.0f, c.type);
        // Forced stage and level, as if caught partway through that stage.
        env.stage = c.stage;
        env.level = c.level;

        env.release();
        EXPECT_EQ (env.stage, Envelope::Release) << c.name;
        // Release keeps the current level: no jump.
        EXPECT_EQ (env.level, c.level) << c.name;

        env.step();
        // One release step scales the level by 1 - releaseCoef, whatever stage it came from.
        EXPECT_FLOAT_EQ (env.level, c.level * (1.0f - env.releaseCoef)) << c.name;
    }
}

TEST (EnvelopeRelease, IdleStaysIdleAndAReleaseIsNotRestarted)
{
    // A default envelope is idle; releasing it leaves it idle at 0.
    Envelope idle;
    idle.release();
    EXPECT_EQ (idle.stage, Envelope::Idle);
    idle.step();
    EXPECT_EQ (idle.level, 0.0f);

    Envelope env = startedEnvelope (0.001f, 0.0f, 100.0f, 1.0f, 10.0f, 44100.0f, Envelope::TypeAdsr);
    env.step();
    // Released after one step, once the instant attack has reached full level.
    env.release();

    for (int i = 0; i < 20; ++i)
        env.step();

    const float level = env.level;
    // A second release keeps the stage and level, so the fall continues rather than starting over.
    env.release();
    EXPECT_EQ (env.stage, Envelope::Release);
    EXPECT_EQ (env.level, level);
}

TEST (EnvelopeStart, RestartsASoundingEnvelopeFromZero)
{
    // Idle is included: start resets any of these stages.
    const std::int32_t stages[] = {Envelope::Decay, Envelope::Sustain, Envelope::Release, Envelope::Idle};

    for (std::int32_t stage : stages)
    {
        Envelope env;
        env.stage = stage;
        env.level = 0.6f;
        env.start();
        EXPECT_EQ (env.stage, Envelope::Attack);
        EXPECT_EQ (env.level, 0.0f);
    }
}
