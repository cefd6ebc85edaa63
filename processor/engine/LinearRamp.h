#pragma once

#include <cstdint>

// A control value read once per block but used per sample: a new setting is reached in even steps
// over a fixed number of samples, so a knob turned between blocks moves the sound without a step.
// The ramp runs on across render calls, so a block rendered in several pieces sounds the same as
// in one. A value that does not change is returned exactly, with no drift.
class LinearRamp
{
public:
    // Stands at the value at once, with no ramp.
    void reset (float value) noexcept;

    // Heads for the value over the given number of samples (at least 1), from where the ramp stands
    // now. Asking again for the value it is already heading for changes nothing.
    void setTarget (float value, std::int32_t samples) noexcept;

    // The value for the next sample.
    float next() noexcept;

    // Moves on as numSamples calls of next would, stopping early once the goal is reached.
    void advance (std::int32_t numSamples) noexcept;

    bool isMoving() const noexcept { return remaining > 0; }
    float current() const noexcept { return value; }
    float target() const noexcept { return goal; }

private:
    float value = 0.0f;
    float goal = 0.0f;
    float increment = 0.0f;
    std::int32_t remaining = 0;
};

// Inline: the render takes the next value of every ramp in every sample.
inline float LinearRamp::next() noexcept
{
    if (remaining > 0)
    {
        --remaining;

        // The last step lands on the goal itself, whatever rounding the steps gathered on the way.
        value = remaining > 0 ? value + increment : goal;
    }

    return value;
}
