/*
 * setTarget splits the way from the current value to a new goal into even steps: from 0 to 1 over
 * 4 samples, steps of 0.25. A count below 1 becomes 1, landing on the goal at the next call.
 */
#include "LinearRamp.h"

void LinearRamp::reset (float newValue) noexcept
{
    value = newValue;
    goal = newValue;
    increment = 0.0f;
    remaining = 0;
}

void LinearRamp::setTarget (float newGoal, std::int32_t samples) noexcept
{
    if (newGoal == goal)
        return;

    goal = newGoal;
    remaining = samples < 1 ? 1 : samples;
    increment = (goal - value) / static_cast<float> (remaining);
}

void LinearRamp::advance (std::int32_t numSamples) noexcept
{
    for (; numSamples > 0 && remaining > 0; --numSamples)
        next();
}
