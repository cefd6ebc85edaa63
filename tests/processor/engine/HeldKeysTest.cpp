/*
 * Checks that HeldKeys keeps the keys currently down in the order they were pressed. A key pressed
 * again moves to the top, releases of unheld keys and out-of-range numbers are ignored, and all
 * 128 keys can be held at once and then cleared.
 */
#include "HeldKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Rebuilds the press order from positionOf for keys 0 to 127; any position left at -1 would show a
// gap.
std::vector<int> pressOrder (const HeldKeys& keys)
{
    std::vector<int> order ((size_t) keys.size(), -1);

    for (int key = 0; key < HeldKeys::numKeys; ++key)
        if (keys.positionOf (key) >= 0)
            order[(size_t) keys.positionOf (key)] = key;

    return order;
}

TEST (HeldKeys, KeepsTheKeysDownInTheOrderPressed)
{
    // Positive: press; negative: release that key.
    const struct
    {
        const char* name;
        std::vector<int> events;
        std::vector<int> order;
        // -1 when no key is held.
        int mostRecent;
    } cases[] = {
        {"none", {}, {}, -1},
        {"three keys", {60, 64, 67}, {60, 64, 67}, 67},
        {"a key from the middle released", {60, 64, 67, -64}, {60, 67}, 67},
        {"the top released", {60, 64, 67, -67}, {60, 64}, 64},
        {"a key pressed again moves to the top", {60, 64, 67, 60}, {64, 67, 60}, 60},
        {"a key not held released", {60, -61}, {60}, 60},
        {"out of range ignored", {60, 128, 200, -1}, {60}, 60},
        {"note 0 and 127", {127, 0}, {127, 0}, 0},
    };

    for (const auto& c : cases)
    {
        HeldKeys keys;

        for (const int e : c.events)
        {
            // Zero counts as a press, so key 0 can only be pressed here, since -0 is 0.
            if (e >= 0)
                keys.press (e);
            else
                keys.release (-e);
        }

        EXPECT_EQ (pressOrder (keys), c.order) << c.name;
        EXPECT_EQ (keys.mostRecent(), c.mostRecent) << c.name;
    }
}

TEST (HeldKeys, HoldsEveryKeyAtOnceAndClears)
{
    HeldKeys keys;

    // Pressed in descending order, so key 0 is the most recent.
    for (int key = 127; key >= 0; --key)
        keys.press (key);

    EXPECT_EQ (keys.size(), 128);
    EXPECT_EQ (keys.mostRecent(), 0);
    // With all 128 keys down, keys other than 5 are held.
    EXPECT_TRUE (keys.anyOtherThan (5));

    keys.clear();
    EXPECT_EQ (keys.size(), 0);
    EXPECT_EQ (keys.mostRecent(), -1);
    keys.press (5);
    // With only key 5 held, no key other than 5 is down, but key 5 counts as other than 6.
    EXPECT_FALSE (keys.anyOtherThan (5));
    EXPECT_TRUE (keys.anyOtherThan (6));
}
} // namespace
