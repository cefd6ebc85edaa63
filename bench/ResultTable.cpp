/*
 * Keeps rows in the order they are first used and prints one line per row. Each line has the
 * median and range of ms/s, the real-time factor, per-voice cost, peak in dBFS, the ratio to the
 * reference instrument's median in the same workload, and flags. Rows are found by a linear scan
 * over workload and instrument strings. A closing line divides the reference rows' per-voice cost
 * by the peer's on the "default" workload.
 */
#include "ResultTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Takes the values by copy so the sort leaves the row untouched. {3, 1, 2} gives 2 and {4, 1, 3,
// 2} gives 2.5.
double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;

    std::sort (values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// Converts ms of CPU per second of audio into ns per sample frame per voice. For example, 20 ms/s
// at 48000 Hz with 8 voices gives 20e6 / 48000 / 8, about 52.1 ns.
double nsPerSamplePerVoice (double msPerSecond, double sampleRate, double voices)
{
    return msPerSecond * 1.0e6 / sampleRate / voices;
}
} // namespace

ResultTable::Row& ResultTable::row (const std::string& workload, const std::string& instrument, double voices)
{
    for (auto& existing : rows)
        if (existing.workload == workload && existing.instrument == instrument)
            return existing;

    // The voice count is fixed by the first call; later calls for the same pair ignore their
    // voices argument.
    rows.push_back ({workload, instrument, voices, {}, 0.0f, false, {}});
    return rows.back();
}

const ResultTable::Row* ResultTable::find (const std::string& workload, const std::string& instrument) const
{
    for (const auto& existing : rows)
        if (existing.workload == workload && existing.instrument == instrument)
            return &existing;

    return nullptr;
}

void ResultTable::print (std::ostream& out, double sampleRate, const std::string& referenceInstrument,
                         const std::string& peerInstrument) const
{
    char line[256];
    std::snprintf (line, sizeof line, "%-9s %-21s %9s %9s %9s %8s %9s %6s %7s  %s\n", "workload",
                   "instrument", "ms/s", "min", "max", "xRT", "ns/smp/v", "peak", "ratio", "flags");
    out << line;

    for (const auto& r : rows)
    {
        const double ms = median (r.msPerSecond);
        const auto [low, high] = std::minmax_element (r.msPerSecond.begin(), r.msPerSecond.end());
        const auto* reference = find (r.workload, referenceInstrument);
        const double referenceMs = reference != nullptr ? median (reference->msPerSecond) : 0.0;

        char perVoice[32] = "-";
        if (r.voices > 0.0)
            std::snprintf (perVoice, sizeof perVoice, "%.1f", nsPerSamplePerVoice (ms, sampleRate, r.voices));

        // NAN/INF overrides every other flag. SILENT marks a row that should sound, with voices
        // above 0, but peaked below 1e-5, which is -100 dBFS.
        std::string flags = r.nonFinite ? "NAN/INF" : (r.voices > 0.0 && r.peak < 1.0e-5f ? "SILENT" : "ok");
        if (! r.note.empty())
            flags += " " + r.note;

        char peakDb[16] = "-inf";
        // A zero peak keeps "-inf", since log10 of 0 has no finite value.
        if (r.peak > 0.0f)
            std::snprintf (peakDb, sizeof peakDb, "%.1f", 20.0 * std::log10 (static_cast<double> (r.peak)));

        // xRT is 1000 / median ms/s, so 25 ms/s prints 40.0. The ratio prints 0 when the workload
        // has no reference row.
        std::snprintf (line, sizeof line, "%-9s %-21s %9.3f %9.3f %9.3f %8.1f %9s %6s %7.3f  %s\n",
                       r.workload.c_str(), r.instrument.c_str(), ms, *low, *high,
                       ms > 0.0 ? 1000.0 / ms : 0.0, perVoice, peakDb,
                       referenceMs > 0.0 ? ms / referenceMs : 0.0, flags.c_str());
        out << line;
    }

    const auto* peerDefault = find ("default", peerInstrument);

    // The closing line is skipped when the peer did not run the "default" workload or that row has
    // no voices.
    if (peerDefault == nullptr || peerDefault->voices <= 0.0)
        return;

    const double peerNs =
        nsPerSamplePerVoice (median (peerDefault->msPerSecond), sampleRate, peerDefault->voices);
    std::snprintf (line, sizeof line,
                   "# ns/smp/v against %s on its default patch (%.1f):", peerInstrument.c_str(), peerNs);
    out << line;

    for (const auto& r : rows)
    {
        // Only the reference instrument's rows are compared with the peer.
        if (r.instrument != referenceInstrument || r.voices <= 0.0)
            continue;

        std::snprintf (line, sizeof line, " %s %.2f", r.workload.c_str(),
                       nsPerSamplePerVoice (median (r.msPerSecond), sampleRate, r.voices) / peerNs);
        out << line;
    }

    out << "\n";
}
