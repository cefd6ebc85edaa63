/*
 * Keeps held keys as a press-ordered stack in a fixed array; release shifts later keys down,
 * preserving order.
 */
#include "HeldKeys.h"

void HeldKeys::press (std::int32_t key) noexcept
{
    if (key < 0 || key >= numKeys)
        return;

    // Releasing first means a repeated press moves the key to the top instead of storing it twice,
    // so count never exceeds 128.
    release (key);
    keys[static_cast<std::size_t> (count)] = key;
    ++count;
}

void HeldKeys::release (std::int32_t key) noexcept
{
    const std::int32_t position = positionOf (key);

    if (position < 0)
        return;

    for (std::int32_t i = position; i + 1 < count; ++i)
        keys[static_cast<std::size_t> (i)] = keys[static_cast<std::size_t> (i + 1)];

    --count;
}

bool HeldKeys::anyOtherThan (std::int32_t key) const noexcept
{
    // The given key itself, if held, does not count.
    return count > (isHeld (key) ? 1 : 0);
}

std::int32_t HeldKeys::positionOf (std::int32_t key) const noexcept
{
    for (std::int32_t i = 0; i < count; ++i)
        if (keys[static_cast<std::size_t> (i)] == key)
            return i;

    return -1;
}
