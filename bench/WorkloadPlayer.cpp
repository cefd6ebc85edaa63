/*
 * Drives an Instrument through one workload. It first plays sixteen uncounted blocks with no
 * notes, then plays the run block by block, handing each block the slice of the sorted event list
 * that falls inside it. The thread's CPU clock is read only around each processBlock call, and the
 * calibrated cost of reading it is subtracted. The vector registers are put into the requested
 * state just before each call. After each block, channels 0 and 1 are scanned for their peak and
 * for non-finite samples, and channel 0 can be kept for the whole run.
 */
#include "WorkloadPlayer.h"

#include "AvxDirtier.h"
#include "ThreadCpuClock.h"
#include "VectorState.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int warmUpBlocks = 16;

// This runs after beginBlock and right before processBlock, so the instrument's per-block setup
// cannot alter the register state the timed call starts from.
void prepareVectorState (WorkloadPlayer::VectorEntry entry)
{
    if (entry == WorkloadPlayer::VectorEntry::dirtyAvx)
        AvxDirtier::dirty();
    else
        VectorState::clean();
}
} // namespace

WorkloadPlayer::Result WorkloadPlayer::play (Instrument& instrument, const Workload& workload,
                                             const Settings& settings)
{
    Result result;

    for (int block = 0; block < warmUpBlocks; ++block)
    {
        instrument.beginBlock (nullptr, nullptr, 0, settings.blockSize);
        prepareVectorState (settings.vectorEntry);
        instrument.processBlock();
    }

    if (settings.keepFirstChannel)
        result.firstChannel.reserve (static_cast<size_t> (settings.numSamples));

    const auto& events = workload.events;
    auto next = events.begin();
    std::int64_t total = 0;

    for (std::int64_t start = 0; start < settings.numSamples; start += settings.blockSize)
    {
        // The last block may be shorter. For example, numSamples 1000 with blockSize 256 gives
        // blocks of 256, 256, 256 and 232 samples.
        const auto length =
            static_cast<int> (std::min<std::int64_t> (settings.blockSize, settings.numSamples - start));
        const auto first = next;

        // Events are sorted by sample, so next only moves forward and each event lands in exactly
        // one block. Passing data() plus an offset hands over an empty range when no event falls
        // in the block.
        while (next != events.end() && next->sample < start + length)
            ++next;

        instrument.beginBlock (events.data() + (first - events.begin()),
                               events.data() + (next - events.begin()), start, length);
        prepareVectorState (settings.vectorEntry);

        const auto before = ThreadCpuClock::nowNs();
        instrument.processBlock();
        const auto after = ThreadCpuClock::nowNs();
        // clockReadNs is subtracted once per counted block, so total excludes one clock-read cost
        // for every block timed.
        total += after - before - settings.clockReadNs;

        for (int channel = 0; channel < 2; ++channel)
        {
            const float* samples = instrument.channel (channel);

            for (int i = 0; i < length; ++i)
            {
                // A non-finite sample sets the flag but never enters the peak, so peak reflects
                // only finite output.
                if (! std::isfinite (samples[i]))
                    result.nonFinite = true;
                else
                    result.peak = std::max (result.peak, std::fabs (samples[i]));
            }
        }

        if (settings.keepFirstChannel)
            result.firstChannel.insert (result.firstChannel.end(), instrument.channel (0),
                                        instrument.channel (0) + length);
    }

    result.cpuNs = static_cast<double> (total);
    return result;
}
