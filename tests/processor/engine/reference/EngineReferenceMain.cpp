// Writes the engine's reference output over the sweep of patches:
//   vexlor_engine_reference --write tests/processor/engine/data/engine-reference.bin
// Regenerate it only when the sound is meant to change (a new control, a corrected behaviour); work on
// speed must keep passing against the committed file instead.

#include "ReferenceFile.h"
#include "ReferenceSweep.h"

#include <cmath>
#include <cstdio>
#include <cstring>

int main (int argc, char** argv)
{
    if (argc != 3 || std::strcmp (argv[1], "--write") != 0)
    {
        std::fprintf (stderr, "usage: vexlor_engine_reference --write PATH\n");
        return 2;
    }

    std::vector<ReferenceFile::Entry> entries;

    for (const auto& sweepCase : ReferenceSweep::cases())
    {
        const auto output = ReferenceSweep::render (sweepCase);

        for (float sample : output)
        {
            if (! std::isfinite (sample))
            {
                std::fprintf (stderr, "%s: the output is not finite\n", sweepCase.name.c_str());
                return 1;
            }
        }

        entries.push_back (ReferenceFile::makeEntry (sweepCase.name, output, ReferenceSweep::numFrames));
        const auto& entry = entries.back();
        std::printf ("%-56s peak %8.5f  %zu channel(s)\n", entry.name.c_str(),
                     static_cast<double> (entry.peak), entry.channels.size());
    }

    if (! ReferenceFile::write (argv[2], entries))
    {
        std::fprintf (stderr, "could not write %s\n", argv[2]);
        return 1;
    }

    std::printf ("wrote %zu cases to %s\n", entries.size(), argv[2]);
    return 0;
}
