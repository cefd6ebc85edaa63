#include "NoiseGenerator.h"

int NoiseGenerator::nextInt() noexcept
{
    // Unsigned arithmetic wraps modulo 2^32, which is what the generator is defined on.
    state = state * 214013u + 2531011u;
    return static_cast<int> ((state >> 16) & 0x7fffu);
}

float NoiseGenerator::whiteNoise() noexcept
{
    const auto r = static_cast<float> (nextInt());
    return ((r / 32767.0f) + (r / 32767.0f)) - 1.0f;
}
