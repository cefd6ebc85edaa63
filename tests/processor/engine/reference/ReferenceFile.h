#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The committed reference: each case's output, quantised in steps of 2^-18 of the case's peak (an
// error of at most 2^-19 of the peak, well inside the tolerance it is checked with), predicted from
// the two samples before and stored as variable-length residuals, so the file stays a few MB.
struct ReferenceFile
{
    struct Entry
    {
        std::string name;
        std::int32_t numFrames = 0;
        std::vector<std::vector<float>> channels; // one when both channels were the same
        float peak = 0.0f;                        // the largest magnitude over every channel
    };

    // From the left and right output (numFrames each, left first).
    static Entry makeEntry (const std::string& name, const std::vector<float>& leftThenRight,
                            std::int32_t numFrames);

    static bool write (const std::string& path, const std::vector<Entry>& entries);

    // The entries as decoded; false when the file is missing or malformed.
    static bool read (const std::string& path, std::vector<Entry>& entries);
};
