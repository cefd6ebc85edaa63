/*
 * Reads CLOCK_THREAD_CPUTIME_ID as nanoseconds. It estimates the cost of a pair of reads as the
 * median of 20001 back-to-back differences.
 */
#include "ThreadCpuClock.h"

#include <algorithm>
#include <ctime>
#include <vector>

std::int64_t ThreadCpuClock::nowNs() noexcept
{
    timespec time{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<std::int64_t> (time.tv_sec) * 1000000000 + time.tv_nsec;
}

std::int64_t ThreadCpuClock::readCostNs()
{
    std::vector<std::int64_t> differences (20001);

    for (auto& difference : differences)
    {
        const auto first = nowNs();
        difference = nowNs() - first;
    }

    // nth_element puts the exact middle value of the 20001 at index 10000 without a full sort, and
    // the odd count means a single middle.
    std::nth_element (differences.begin(), differences.begin() + 10000, differences.end());
    return differences[10000];
}
