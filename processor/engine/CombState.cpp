/*
 * Runs a damped feedback comb over a ring buffer sized by prepare, whose read distance follows the
 * cutoff's period on every sample; it returns the delayed sample, not the value it writes.
 */
#include "CombState.h"

#include <algorithm>
#include <cmath>

void CombState::prepare (float sampleRate)
{
    // The period of 20 Hz plus one sample, for example 48000 / 20 + 1 = 2401 slots at 48 kHz.
    const auto longest = static_cast<std::int32_t> (sampleRate / 20.0f) + 1;
    buffer.assign (static_cast<std::size_t> (longest > 1 ? longest : 1), 0.0f);
    writeIndex = 0;
    dampState = 0.0f;
}

float CombState::process (float x, float fc, float resonance, float sampleRate)
{
    if (buffer.empty())
        return 0.0f;

    const auto size = static_cast<std::int32_t> (buffer.size());
    // The constants cancel to sampleRate / fc, for example 48000 / 440 ≈ 109.1, so the delay is
    // 109 samples; clamping to 1..size keeps readIndex at most one wrap behind.
    const float periodSamples = (((1000.0f / fc) * 0.001f) * 1000.0f) * sampleRate * 0.001f;
    const auto wanted = static_cast<std::int32_t> (periodSamples);
    length = std::clamp (wanted, 1, size);

    feedback = std::clamp (0.9f * resonance, 0.0f, 0.99f);

    // Reading `length` samples behind the write position before writing lets the delay move with the
    // cutoff while the ring keeps its content.
    std::int32_t readIndex = writeIndex - length;

    if (readIndex < 0)
        readIndex += size;

    const float d = buffer[static_cast<std::size_t> (readIndex)];
    dampState = dampState * 0.1f + d * 0.9f;
    const float written = feedback * dampState + x;
    buffer[static_cast<std::size_t> (writeIndex)] = written;
    writeIndex = (writeIndex + 1) % size;

    // A non-finite value would circulate forever, so the whole ring and the damping state are
    // silenced and the sample returns 0.
    if (! std::isfinite (written) || ! std::isfinite (dampState))
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        dampState = 0.0f;
        return 0.0f;
    }

    return d;
}
