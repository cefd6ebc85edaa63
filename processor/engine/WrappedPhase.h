#pragma once

#include <cstdint>

// A phase in radians moved on by a fixed increment each sample and wrapped back by 2pi once it
// passes 2pi, the way the chorus moves its taps' phases.
struct WrappedPhase
{
    // One sample's step: the add, then the wrap.
    static float step (float phase, float increment) noexcept;

    // The phase after `steps` steps, bit for bit as many calls of step would leave it, but in a few
    // operations per power-of-two range the phase passes through instead of one per step.
    static float advance (float phase, float increment, std::int32_t steps) noexcept;
};
