#pragma once

#include <cstdint>

// The engine's own white-noise source: the classic 15-bit linear congruential generator.
// It gives the same integers 0..32767 on every platform (the C library's rand does not: on
// Linux it reaches 2^31 - 1), and each engine owns one, so two instances rendering on two
// threads never share a sequence.
class NoiseGenerator
{
public:
    static constexpr std::uint32_t initialState = 1;
    static constexpr int maxValue = 32767;

    // The next integer of the sequence, 0..32767: bits 16 to 30 of the advanced state.
    int nextInt() noexcept;

    // One draw, mapped onto -1..+1.
    float whiteNoise() noexcept;

    // Moves the sequence on by `draws` values at once, as that many calls of nextInt would.
    void skip (std::uint64_t draws) noexcept;

    // Starts the sequence again from its first value.
    void reset() noexcept { state = initialState; }

private:
    std::uint32_t state = initialState;
};
