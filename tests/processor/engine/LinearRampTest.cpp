/*
 * Tests LinearRamp: reset places a value, setTarget starts an even ramp from wherever the ramp
 * stands, next yields one sample, and advance skips ahead. A ramp that reaches its target returns
 * that target exactly from then on.
 */
#include "LinearRamp.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (LinearRamp, HeldValuesComeBackExactly)
{
    for (const float value : {0.0f, 0.5f, -0.3f, 0.1f, 1.0f / 3.0f})
    {
        LinearRamp ramp;
        ramp.reset (value);

        for (int block = 0; block < 50; ++block)
        {
            // Each 441-sample ramp is cut after 97 samples, so every retarget comes mid-ramp and
            // aims where the ramp already stands; 1/3 checks that no rounding creeps in.
            ramp.setTarget (value, 441); // every block asks for the same setting again

            for (int j = 0; j < 97; ++j)
                ASSERT_EQ (ramp.next(), value) << value;
        }
    }
}

TEST (LinearRamp, MovesInEvenStepsAndLandsExactlyOnTheTarget)
{
    const struct
    {
        float from, to;
        int samples;
    } cases[] = {{0.0f, 1.0f, 480}, {0.5f, 0.1f, 441}, {-1.0f, 1.0f, 1920}, {0.3f, 0.7f, 1}, {0.2f, 0.9f, 0}};

    for (const auto& c : cases)
    {
        LinearRamp ramp;
        ramp.reset (c.from);
        ramp.setTarget (c.to, c.samples);
        // A length below 1 counts as one step, so 0 samples jumps to the target on the first next.
        const int steps = c.samples < 1 ? 1 : c.samples;
        // For example, 0 to 1 over 480 samples is about 0.00208 per sample.
        const float step = (c.to - c.from) / static_cast<float> (steps);
        float previous = c.from;

        for (int j = 0; j < steps; ++j)
        {
            const float v = ramp.next();
            ASSERT_NEAR (v - previous, step, 1e-5f) << c.from << " to " << c.to << ", sample " << j;
            previous = v;
        }

        // The last step lands exactly on the target, not merely within rounding.
        EXPECT_EQ (previous, c.to);

        for (int j = 0; j < 10; ++j)
            EXPECT_EQ (ramp.next(), c.to);
    }
}

TEST (LinearRamp, ANewTargetStartsFromWhereTheRampStands)
{
    LinearRamp ramp;
    ramp.reset (0.0f);
    ramp.setTarget (1.0f, 100);

    for (int j = 0; j < 40; ++j)
        ramp.next();

    const float reached = ramp.current();
    EXPECT_NEAR (reached, 0.4f, 1e-5f);

    ramp.setTarget (0.0f, 100);
    // From 0.4 toward 0 over 100 samples, the first value is 0.4 - 0.004 = 0.396.
    EXPECT_NEAR (ramp.next(), reached - reached / 100.0f, 1e-6f);
    EXPECT_EQ (ramp.target(), 0.0f);
}

TEST (LinearRamp, AdvancingLandsWhereAsManyStepsWould)
{
    // Counts before, at and past the 480-sample end, zero included.
    for (const int skipped : {0, 1, 200, 479, 480, 481, 100000})
    {
        LinearRamp stepped;
        stepped.reset (0.999957f);
        stepped.setTarget (-0.3f, 480);
        // Copied before either moves, so both start from the same state.
        LinearRamp advanced = stepped;

        for (int j = 0; j < skipped; ++j)
            stepped.next();

        advanced.advance (skipped);
        EXPECT_EQ (advanced.isMoving(), stepped.isMoving()) << skipped;

        for (int j = 0; j < 500; ++j)
            ASSERT_EQ (advanced.next(), stepped.next()) << skipped << " skipped, sample " << j;
    }
}
