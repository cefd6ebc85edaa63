/*
 * Encodes and decodes the reference outputs as one binary file. makeEntry turns an engine render
 * into an Entry. write quantises each channel against the entry's peak, predicts each value from
 * the two before it, and stores the difference as a zigzag varint. read reverses the same steps
 * through Reader. The signature, version, step rule and predictor must match exactly on both
 * sides, or read gives different samples or rejects the file.
 */
#include "ReferenceFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
constexpr char magic[8] = {'V', 'X', 'E', 'N', 'G', 'R', 'E', 'F'};
constexpr std::uint32_t version = 1;
// One step is peak / 2^18, and rounding to the nearest step is off by at most half a step.
constexpr double stepsPerPeak = 262144.0; // 2^18

double stepFor (float peak)
{
    // A zero peak means every sample is zero, so any step works; 1.0 keeps the division defined
    // and quantises every sample to 0. A peak of 1.0 gives a step of about 3.8e-6, which turns a
    // sample of 0.5 into 131072.
    return peak > 0.0f ? static_cast<double> (peak) / stepsPerPeak : 1.0;
}

// Little-endian fields, whatever the machine.
void putU32 (std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back (static_cast<std::uint8_t> (value >> shift));
}

void putFloat (std::vector<std::uint8_t>& out, float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    putU32 (out, bits);
}

// A residual as a zigzag varint: small magnitudes of either sign take one or two bytes.
void putResidual (std::vector<std::uint8_t>& out, std::int64_t residual)
{
    // Zigzag interleaves the signs so that magnitude alone decides length: 0 becomes 0, -1 becomes
    // 1, 1 becomes 2 and -3 becomes 5. Seven bits then go out per byte, low bits first, with the
    // top bit set while more follow. A residual of 150 becomes 300 and is written as 0xAC, 0x02.
    auto value = static_cast<std::uint64_t> (residual < 0 ? ((-residual) << 1) - 1 : residual << 1);

    while (value >= 0x80)
    {
        out.push_back (static_cast<std::uint8_t> (value | 0x80));
        value >>= 7;
    }

    out.push_back (static_cast<std::uint8_t> (value));
}

// A cursor over the whole file. A read past the end clears ok and yields 0, and ok never turns
// true again, so callers can read several fields and check once.
struct Reader
{
    const std::vector<std::uint8_t>& bytes;
    size_t at = 0;
    bool ok = true;

    std::uint32_t u32()
    {
        if (at + 4 > bytes.size())
            return fail();

        std::uint32_t value = 0;

        for (int shift = 0; shift < 32; shift += 8)
            value |= static_cast<std::uint32_t> (bytes[at++]) << shift;

        return value;
    }

    float f32()
    {
        const auto bits = u32();
        float value;
        std::memcpy (&value, &bits, sizeof value);
        return value;
    }

    std::int64_t residual()
    {
        std::uint64_t value = 0;

        // At most ten bytes are taken; if the tenth byte still has its continuation bit set, the
        // input counts as malformed.
        for (int shift = 0; shift < 64; shift += 7)
        {
            if (at >= bytes.size())
                return fail();

            const auto byte = bytes[at++];
            value |= static_cast<std::uint64_t> (byte & 0x7f) << shift;

            // This undoes the zigzag: an odd value is negative, so 5 gives -(6 >> 1) = -3, and an
            // even 4 gives 2.
            if ((byte & 0x80) == 0)
                return (value & 1) != 0 ? -static_cast<std::int64_t> ((value + 1) >> 1)
                                        : static_cast<std::int64_t> (value >> 1);
        }

        return fail();
    }

    std::uint32_t fail()
    {
        ok = false;
        return 0;
    }
};
} // namespace

ReferenceFile::Entry ReferenceFile::makeEntry (const std::string& name,
                                               const std::vector<float>& leftThenRight,
                                               std::int32_t numFrames)
{
    Entry entry;
    entry.name = name;
    entry.numFrames = numFrames;
    const auto frames = static_cast<size_t> (numFrames);
    const auto left = leftThenRight.begin();
    // leftThenRight must hold at least 2 * numFrames samples; the right channel starts numFrames
    // in.
    const auto right = left + static_cast<std::ptrdiff_t> (frames);
    entry.channels.emplace_back (left, right);

    // When right equals left sample for sample, only left is kept.
    if (! std::equal (left, right, right))
        entry.channels.emplace_back (right, right + static_cast<std::ptrdiff_t> (frames));

    for (const auto& channel : entry.channels)
        for (float sample : channel)
            entry.peak = std::max (entry.peak, std::fabs (sample));

    return entry;
}

bool ReferenceFile::write (const std::string& path, const std::vector<Entry>& entries)
{
    std::vector<std::uint8_t> out (std::begin (magic), std::end (magic));
    putU32 (out, version);
    putU32 (out, static_cast<std::uint32_t> (entries.size()));

    for (const auto& entry : entries)
    {
        putU32 (out, static_cast<std::uint32_t> (entry.name.size()));
        out.insert (out.end(), entry.name.begin(), entry.name.end());
        putU32 (out, static_cast<std::uint32_t> (entry.numFrames));
        putU32 (out, static_cast<std::uint32_t> (entry.channels.size()));
        putFloat (out, entry.peak);
        // The step comes from the same float peak that is written, so read derives a bit-identical
        // step.
        const double step = stepFor (entry.peak);

        for (const auto& channel : entry.channels)
        {
            // The predictor restarts at zero for each channel, so the first residual is the first
            // quantised value itself. Later values are predicted by extending the line through the
            // previous two: after 7 then 10 the prediction is 13, and an actual 14 stores a
            // residual of 1.
            std::int64_t previous = 0, beforePrevious = 0;

            for (float sample : channel)
            {
                const auto quantised = std::llround (static_cast<double> (sample) / step);
                putResidual (out, quantised - (2 * previous - beforePrevious));
                beforePrevious = previous;
                previous = quantised;
            }
        }
    }

    // The whole file is built in memory first. A failed open or a failed write leaves the stream
    // failed, and write returns false.
    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    file.write (reinterpret_cast<const char*> (out.data()), static_cast<std::streamsize> (out.size()));
    return static_cast<bool> (file);
}

bool ReferenceFile::read (const std::string& path, std::vector<Entry>& entries)
{
    std::ifstream file (path, std::ios::binary);
    // A missing file reads as no bytes and so fails the signature check below.
    const std::vector<std::uint8_t> bytes ((std::istreambuf_iterator<char> (file)),
                                           std::istreambuf_iterator<char>());

    if (bytes.size() < sizeof magic || ! std::equal (std::begin (magic), std::end (magic), bytes.begin()))
        return false;

    Reader in{bytes, sizeof magic};

    if (in.u32() != version)
        return false;

    const auto count = in.u32();
    // Entries are cleared only after the signature and version match. If a later entry fails, the
    // entries decoded before it are left in place.
    entries.clear();

    for (std::uint32_t e = 0; e < count && in.ok; ++e)
    {
        Entry entry;
        const auto nameLength = in.u32();

        // The name's length is checked against the bytes before copying, because the name is
        // copied directly rather than read through Reader.
        if (! in.ok || in.at + nameLength > bytes.size())
            return false;

        entry.name.assign (bytes.begin() + static_cast<std::ptrdiff_t> (in.at),
                           bytes.begin() + static_cast<std::ptrdiff_t> (in.at + nameLength));
        in.at += nameLength;
        entry.numFrames = static_cast<std::int32_t> (in.u32());
        const auto channels = in.u32();
        entry.peak = in.f32();

        // Only one or two channels and a non-negative frame count are accepted, so the channel
        // vector below is never sized from a negative count.
        if (! in.ok || channels < 1 || channels > 2 || entry.numFrames < 0)
            return false;

        const double step = stepFor (entry.peak);

        for (std::uint32_t c = 0; c < channels && in.ok; ++c)
        {
            std::vector<float> channel (static_cast<size_t> (entry.numFrames));
            std::int64_t previous = 0, beforePrevious = 0;

            for (auto& sample : channel)
            {
                const auto quantised = in.residual() + (2 * previous - beforePrevious);
                sample = static_cast<float> (static_cast<double> (quantised) * step);
                beforePrevious = previous;
                previous = quantised;
            }

            entry.channels.push_back (std::move (channel));
        }

        entries.push_back (std::move (entry));
    }

    // Trailing bytes after the last entry also make the file invalid.
    return in.ok && in.at == bytes.size();
}
