#pragma once

#include <cstdint>

// One slot of the modulation matrix: choice indices of its source and destination, and its amount.
struct ModSlot
{
    std::int32_t src = 0;
    std::int32_t dst = 0;
    float amt = 0.0f;
};
