/*
 * Answers two questions about the four slots without evaluating them: whether any slot routes a
 * source to a destination, and whether a slot that does reads a given source.
 */
#include "ModulationMatrix.h"

bool ModulationMatrix::inUse (const std::array<ModSlot, 4>& slots) noexcept
{
    for (const auto& slot : slots)
        if (slot.src != sourceOff && slot.dst != destinationOff)
            return true;

    return false;
}

bool ModulationMatrix::takes (const std::array<ModSlot, 4>& slots, Source source) noexcept
{
    for (const auto& slot : slots)
        if (slot.src == source && slot.dst != destinationOff)
            return true;

    return false;
}
