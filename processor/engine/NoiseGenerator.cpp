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

void NoiseGenerator::skip (std::uint64_t draws) noexcept
{
    // n steps of s -> a s + c are s -> A s + C, composed from the steps of 1, 2, 4, ... draws.
    std::uint32_t a = 214013u;
    std::uint32_t c = 2531011u;
    std::uint32_t totalA = 1u;
    std::uint32_t totalC = 0u;

    for (; draws > 0; draws >>= 1)
    {
        if ((draws & 1u) != 0)
        {
            totalA = totalA * a;
            totalC = totalC * a + c;
        }

        c = (a + 1u) * c;
        a = a * a;
    }

    state = totalA * state + totalC;
}
