#pragma once

#include "Instrument.h"
#include "Workload.h"

#include <cstdint>
#include <vector>

// Plays one workload on one instrument, block by block, and counts the thread's CPU time inside the
// process calls only.
class WorkloadPlayer
{
public:
    // What the vector registers hold as each block starts: clean, as a careful host leaves them, or
    // with the AVX upper halves dirty, as a plug-in that ran before may leave them.
    enum class VectorEntry
    {
        clean,
        dirtyAvx
    };

    struct Settings
    {
        int blockSize = 256;
        std::int64_t numSamples = 0;  // rounded up to whole blocks by the caller
        std::int64_t clockReadNs = 0; // subtracted from every block
        VectorEntry vectorEntry = VectorEntry::clean;
        bool keepFirstChannel = false;
    };

    struct Result
    {
        double cpuNs = 0.0;
        float peak = 0.0f;
        bool nonFinite = false;
        std::vector<float> firstChannel; // the whole run, when asked for
    };

    // Sixteen silent blocks first, not counted: the patch's settings land and caches warm up.
    static Result play (Instrument& instrument, const Workload& workload, const Settings& settings);
};
