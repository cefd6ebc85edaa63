#pragma once

#include "Workload.h"

#include <cstdint>
#include <string>

// Something the benchmark plays a workload on: a hosted plug-in or the engine alone. Each block is
// set up by beginBlock, outside the timed interval, then rendered by processBlock, inside it.
class Instrument
{
public:
    virtual ~Instrument() = default;

    // The block's note events, [begin, end), at sample positions from the start of the run.
    virtual void beginBlock (const NoteEvent* begin, const NoteEvent* end, std::int64_t blockStart,
                             int numSamples) = 0;

    // Renders the block begun last; the timed call.
    virtual void processBlock() = 0;

    // The first two output channels of the last block (the second is the first's when mono).
    virtual const float* channel (int index) const = 0;
};
