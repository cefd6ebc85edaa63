#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The keys held down, in the order they were pressed, so that mono mode can return to the most
// recent one still held. A fixed array of every MIDI note: pressing and releasing never allocate.
class HeldKeys
{
public:
    static constexpr std::int32_t numKeys = 128;

    // Puts the key on top, taking it from wherever it stood if it was held already. Keys outside
    // 0..127 are not kept.
    void press (std::int32_t key) noexcept;

    // Forgets the key; the order of the others stays.
    void release (std::int32_t key) noexcept;

    void clear() noexcept { count = 0; }

    bool isHeld (std::int32_t key) const noexcept { return positionOf (key) >= 0; }

    // True when a key other than the given one is held.
    bool anyOtherThan (std::int32_t key) const noexcept;

    // The most recently pressed key still held; -1 when none is.
    std::int32_t mostRecent() const noexcept
    {
        return count > 0 ? keys[static_cast<std::size_t> (count - 1)] : -1;
    }

    // 0 for the earliest key still held, higher for later ones; -1 when the key is not held.
    std::int32_t positionOf (std::int32_t key) const noexcept;

    std::int32_t size() const noexcept { return count; }

private:
    std::array<std::int32_t, numKeys> keys{};
    std::int32_t count = 0;
};
