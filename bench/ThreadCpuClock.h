#pragma once

#include <cstdint>

// The calling thread's CPU time: what the benchmark counts, so that time the thread spends waiting
// for the CPU while other programs run does not count.
struct ThreadCpuClock
{
    static std::int64_t nowNs() noexcept;

    // What reading the clock twice adds to a timed interval (the median of many back-to-back reads),
    // subtracted from every timed block.
    static std::int64_t readCostNs();
};
