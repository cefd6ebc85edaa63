#pragma once

#include <cstdint>
#include <cstring>

// The last argument of a costly function of one float, and its result: when the same argument comes
// again, as it does sample after sample while a cutoff or a modulation holds still, the result is
// reused, exactly the float the function gave. Arguments match only when their bits do (-0 is not
// +0), so no argument ever gets another's result.
class RememberedCall
{
public:
    template <typename Function>
    float operator() (float argument, Function&& function) noexcept
    {
        if (! holds (argument))
            remember (argument, function (argument));

        return last;
    }

    bool holds (float argument) const noexcept { return filled && bitsOf (argument) == argumentBits; }

    void remember (float argument, float result) noexcept
    {
        argumentBits = bitsOf (argument);
        last = result;
        filled = true;
    }

    bool isFilled() const noexcept { return filled; }
    float argument() const noexcept
    {
        float value;
        std::memcpy (&value, &argumentBits, sizeof value);
        return value;
    }
    float result() const noexcept { return last; }

private:
    static std::uint32_t bitsOf (float value) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        return bits;
    }

    std::uint32_t argumentBits = 0;
    float last = 0.0f;
    bool filled = false;
};
