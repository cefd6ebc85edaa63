/*
 * Tests the Lfo through its public fields and its step, prepare, setRate and restart calls. The
 * increment comes from the rate and the sample rate in either call order. step returns the
 * depth-scaled sine of the phase before advancing it, wrapping once past 2π, and restart zeroes
 * the phase and reloads the delay countdown.
 */
#include "Lfo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The exact comparisons below rely on this being the same float the Lfo wraps by.
constexpr float twoPi = 6.2831855f;

// Steps until the onset delay has run out; returns how many steps were held at 0.
int heldSteps (Lfo& lfo, int limit)
{
    int held = 0;

    while (lfo.delayRemaining > 0.0f && held < limit)
    {
        EXPECT_EQ (lfo.step(), 0.0f);
        EXPECT_EQ (lfo.phase, 0.0f);
        ++held;
    }

    return held;
}
} // namespace

TEST (LfoRate, IncrementFollowsRateAndSampleRate)
{
    const struct
    {
        float rateHz;
        float sampleRate;
    } cases[] = {{0.5f, 44100.0f}, {2.0f, 48000.0f}, {30.0f, 96000.0f}, {0.01f, 192000.0f}};

    for (const auto& c : cases)
    {
        Lfo viaSetRate;
        viaSetRate.prepare (c.sampleRate);
        viaSetRate.setRate (c.rateHz);
        // For example, 2 Hz at 48 kHz gives 2 × 6.2831855 / 48000, about 2.62e-4 radians per step.
        EXPECT_FLOAT_EQ (viaSetRate.phaseInc, c.rateHz * twoPi / c.sampleRate);

        // prepare recomputes the increment from the rate the Lfo already holds.
        Lfo viaPrepare;
        viaPrepare.setRate (c.rateHz);
        viaPrepare.prepare (c.sampleRate);
        EXPECT_EQ (viaPrepare.phaseInc, viaSetRate.phaseInc);
        EXPECT_EQ (viaPrepare.sampleRate, c.sampleRate);
    }
}

TEST (LfoRate, FreshLfoDoesNotMoveUntilItHasARate)
{
    // Without prepare or setRate the phase stays at 0, so even full depth outputs sin 0 = 0.
    Lfo lfo;
    lfo.depth = 1.0f;

    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (lfo.step(), 0.0f);

    EXPECT_EQ (lfo.phase, 0.0f);
}

TEST (LfoRate, RateChangeKeepsThePhase)
{
    Lfo lfo;
    lfo.prepare (44100.0f);
    lfo.setRate (5.0f);

    for (int i = 0; i < 1000; ++i)
        lfo.step();

    const float phase = lfo.phase;
    // setRate replaces only the increment: the phase stays put, and the next step adds 12 × 2π /
    // 44100.
    lfo.setRate (12.0f);
    EXPECT_EQ (lfo.phase, phase);

    lfo.step();
    EXPECT_FLOAT_EQ (lfo.phase, phase + 12.0f * twoPi / 44100.0f);
}

TEST (LfoStep, OutputsTheSineOfThePhaseBeforeEachAdvance)
{
    Lfo lfo;
    lfo.prepare (48000.0f);
    lfo.setRate (30.0f);
    lfo.depth = 0.5f;
    // restart zeroes the phase, so the reference can start from 0.
    lfo.restart();

    float phase = 0.0f;

    for (int i = 0; i < 5000; ++i)
    {
        const float expected = std::sin (phase) * 0.5f;
        ASSERT_EQ (lfo.step(), expected) << "step " << i;

        // The same float operations in the same order, adding the increment and then subtracting
        // 2π once if above it, which is what lets the phase compare exactly.
        phase = phase + lfo.phaseInc;

        if (phase > twoPi)
            phase = phase - twoPi;

        ASSERT_EQ (lfo.phase, phase);
        ASSERT_GE (lfo.phase, 0.0f);
        ASSERT_LE (lfo.phase, twoPi);
    }
}

TEST (LfoStep, PhaseWrapsOnceAboveTwoPi)
{
    Lfo lfo;
    lfo.phaseInc = 0.1f;
    lfo.phase = 6.25f;
    lfo.step();
    // 6.25 + 0.1 = 6.35 exceeds 2π, leaving about 0.0668.
    EXPECT_FLOAT_EQ (lfo.phase, 6.35f - twoPi);

    lfo.phase = twoPi - 0.1f; // lands exactly on 2 pi: not above it, so no wrap
    lfo.step();
    EXPECT_EQ (lfo.phase, twoPi);
}

TEST (LfoDelay, HoldsTheOutputForTheDelayInSeconds)
{
    // The delay parameter is in milliseconds; the Lfo counts seconds, so its owner stores ms x 0.001.
    // Repeated float subtraction of one sample's time drifts slightly on long delays.
    const struct
    {
        float delayMs;
        float sampleRate;
        int heldMin;
        int heldMax;
    } cases[] = {
        {500.0f, 44100.0f, 22048, 22048}, {1000.0f, 48000.0f, 47520, 48480},
        {10.0f, 96000.0f, 960, 961},      {5000.0f, 192000.0f, 950400, 969600},
        {0.0f, 44100.0f, 0, 0},
    };

    for (const auto& c : cases)
    {
        Lfo lfo;
        lfo.prepare (c.sampleRate);
        lfo.setRate (2.0f);
        lfo.depth = 1.0f;
        lfo.delay = c.delayMs * 0.001f;
        lfo.restart();

        // 2,000,000 is above the longest hold expected, 969,600 steps.
        const int held = heldSteps (lfo, 2000000);
        EXPECT_GE (held, c.heldMin) << c.delayMs << " ms at " << c.sampleRate;
        EXPECT_LE (held, c.heldMax) << c.delayMs << " ms at " << c.sampleRate;

        // Then the sine starts from phase 0.
        EXPECT_EQ (lfo.step(), 0.0f);
        // The first free step advances the phase by one increment from 0.
        EXPECT_EQ (lfo.phase, lfo.phaseInc);
        EXPECT_GT (lfo.step(), 0.0f);
    }
}

TEST (LfoDelay, RestartTakesTheNewDelayButARunningCountdownKeepsItsOwn)
{
    Lfo lfo;
    lfo.prepare (1000.0f);
    lfo.setRate (1.0f);
    // At 1000 Hz a 0.1 s delay holds 100 steps, and 50 of them run here.
    lfo.delay = 0.1f;
    lfo.restart();

    for (int i = 0; i < 50; ++i)
        lfo.step();

    lfo.delay = 1.0f; // the next block's value
    // Changing delay mid-countdown leaves delayRemaining alone, so about 50 held steps remain, not
    // 1000.
    EXPECT_NEAR (heldSteps (lfo, 10000), 50, 1);

    lfo.phase = 3.0f;
    // restart loads the new 1 s delay, which is 1000 held steps at 1000 Hz.
    lfo.restart();
    EXPECT_EQ (lfo.phase, 0.0f);
    EXPECT_EQ (lfo.delayRemaining, 1.0f);
    EXPECT_NEAR (heldSteps (lfo, 10000), 1000, 1);
}
