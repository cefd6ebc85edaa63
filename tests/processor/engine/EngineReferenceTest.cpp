/*
 * Checks the engine's rendering against a committed reference file. The reference entries are read
 * once and shared by both tests. The first test matches their count, names, lengths and peaks
 * against the sweep's cases. The second renders every case afresh and compares it sample by sample
 * on each channel, so both tests rely on the file listing cases in the sweep's order.
 */
#include "ReferenceFile.h"
#include "ReferenceSweep.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Within this fraction of the case's peak, sample by sample: room for faster maths, not for a change
// anyone could hear.
constexpr float tolerance = 1.0e-5f;

// Parses the file named by VEXLOR_ENGINE_REFERENCE on the first call only, through a
// function-local static, so both tests share one read and later calls return the same vector.
const std::vector<ReferenceFile::Entry>& reference()
{
    static const auto entries = []
    {
        std::vector<ReferenceFile::Entry> read;
        ReferenceFile::read (VEXLOR_ENGINE_REFERENCE, read);
        return read;
    }();
    return entries;
}
} // namespace

TEST (EngineReference, TheCommittedFileHoldsEveryCaseOfTheSweep)
{
    const auto cases = ReferenceSweep::cases();
    const auto& entries = reference();
    // An assert rather than an expect, because the loop below indexes both lists with the same
    // index.
    ASSERT_EQ (entries.size(), cases.size())
        << "the sweep and " << VEXLOR_ENGINE_REFERENCE << " differ: if "
        << "the sound is meant to change, rerun vexlor_engine_reference --write";

    for (size_t i = 0; i < cases.size(); ++i)
    {
        EXPECT_EQ (entries[i].name, cases[i].name);
        EXPECT_EQ (entries[i].numFrames, ReferenceSweep::numFrames);
        // The tolerance is a fraction of the peak, so a near-silent case allows almost no error
        // while testing almost no sound.
        EXPECT_GT (entries[i].peak, 1.0e-3f)
            << cases[i].name << " is (nearly) silent: it would check nothing";
    }
}

TEST (EngineReference, EveryCaseRendersWithinTheToleranceOfTheReference)
{
    const auto cases = ReferenceSweep::cases();
    const auto& entries = reference();
    ASSERT_EQ (entries.size(), cases.size());

    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto& entry = entries[i];
        const auto output = ReferenceSweep::render (cases[i]);
        // For example, at a peak of 0.5 a sample may be off by at most 5e-6.
        const float allowed = tolerance * entry.peak;

        for (size_t channel = 0; channel < 2; ++channel)
        {
            // When an entry stores a single channel, min picks channel 0 for output channel 1 too,
            // so one stored channel serves both outputs.
            const auto& expected = entry.channels[std::min (channel, entry.channels.size() - 1)];
            // The rendered output is planar: channel 1 starts numFrames samples after channel 0.
            const float* actual = output.data() + channel * static_cast<size_t> (ReferenceSweep::numFrames);
            size_t failures = 0, first = 0;
            float worst = 0.0f;

            // Runs over the stored length, which the first test checks equals numFrames.
            for (size_t n = 0; n < expected.size(); ++n)
            {
                const float error = std::fabs (actual[n] - expected[n]);

                // Written as "not less or equal" so that a NaN error, which compares false with
                // everything, counts as a failure.
                if (! (error <= allowed))
                {
                    first = failures == 0 ? n : first;
                    ++failures;
                    // Only finite errors raise the worst, so an infinite or NaN sample is still
                    // counted but does not swamp the reported ratio.
                    worst = std::isfinite (error) && error > worst ? error : worst;
                }
            }

            // Reports the first failing frame with both values, and the worst error as a fraction
            // of the peak.
            EXPECT_EQ (failures, 0u) << cases[i].name << ", channel " << channel << ": first at frame "
                                     << first << " (" << actual[first] << " against " << expected[first]
                                     << "), worst error " << worst / entry.peak << " of the peak";
        }
    }
}
