#include "StereoChorus.h"
#include "WrappedPhase.h"

#include <cmath>

namespace
{
constexpr float twoPi = 6.2831855f;
}

void StereoChorus::prepare (float newSampleRate)
{
    sampleRate = newSampleRate;
    const auto n = static_cast<std::size_t> (4 + static_cast<std::int32_t> (sampleRate * 0.04f));

    if (buffer.size() != n)
    {
        buffer.assign (n, 0.0f);
        writeIndex = 0;
    }

    for (auto& sample : buffer)
        sample = 0.0f;

    quietSamples = static_cast<std::int32_t> (n);
}

void StereoChorus::processSample (float x, float rate, float depth, float mix, float& left, float& right)
{
    processStretch (&x, 1, rate, depth, mix, &left, &right);
}

void StereoChorus::processStretch (const float* input, std::int32_t numSamples, float rate, float depth,
                                   float mix, float* left, float* right)
{
    if (buffer.empty())
    {
        for (std::int32_t i = 0; i < numSamples; ++i)
        {
            left[i] = input[i];
            right[i] = input[i];
        }

        return;
    }

    // What every sample of the stretch shares, from the same operands as sample by sample.
    const auto n = static_cast<std::int32_t> (buffer.size());
    const float stepL = (rate * twoPi) / sampleRate;
    const float stepR = (rate * twoPi * 1.3f) / sampleRate;
    const float base = sampleRate * 0.012f;
    const float swing = (sampleRate * depth) * 0.5f;

    for (std::int32_t i = 0; i < numSamples; ++i)
    {
        const float x = input[i];
        buffer[static_cast<std::size_t> (writeIndex)] = x;
        quietSamples = x != 0.0f ? 0 : (quietSamples < n ? quietSamples + 1 : n);

        phaseL = phaseL + stepL;
        phaseR = phaseR + stepR;

        if (phaseL > twoPi)
            phaseL = phaseL - twoPi;

        if (phaseR > twoPi)
            phaseR = phaseR - twoPi;

        const float delayL = (std::sin (phaseL) + 1.0f) * swing + base;
        const float wetL = readInterpolated (delayL, n);
        left[i] = (wetL - x) * mix + x;

        const float delayR = (std::sin (phaseR) + 1.0f) * swing + base;
        const float wetR = readInterpolated (delayR, n);

        writeIndex = writeIndex + 1 < n ? writeIndex + 1 : (writeIndex + 1) % n;
        right[i] = (wetR - x) * mix + x;
    }
}

bool StereoChorus::isSilent() const noexcept
{
    return buffer.empty() || quietSamples >= static_cast<std::int32_t> (buffer.size());
}

void StereoChorus::skipSilence (std::int32_t numSamples, float rate) noexcept
{
    // An empty line passes its input through and moves nothing.
    if (buffer.empty() || numSamples < 1)
        return;

    // The increments processSample forms, from the same operands: the phases land bit for bit where
    // numSamples of its steps would have left them.
    phaseL = WrappedPhase::advance (phaseL, (rate * twoPi) / sampleRate, numSamples);
    phaseR = WrappedPhase::advance (phaseR, (rate * twoPi * 1.3f) / sampleRate, numSamples);

    // Zeros written over zeros leave the line as it is; only the write position moves.
    const auto n = static_cast<std::int64_t> (buffer.size());
    writeIndex = static_cast<std::int32_t> ((static_cast<std::int64_t> (writeIndex) + numSamples) % n);
}

float StereoChorus::readInterpolated (float delay, std::int32_t n) const
{
    const auto size = static_cast<float> (n);
    float pos = static_cast<float> (writeIndex) - delay;

    while (pos < 0.0f)
        pos = pos + size;

    // A delay a hair above a whole number of samples can round pos + n up to exactly n; that point is
    // the start of the ring, not one past its end.
    if (pos >= size)
        pos = 0.0f;

    // The remainders, without a division where the index is already within the ring.
    const auto whole = static_cast<std::int32_t> (pos);
    const std::int32_t i0 = whole >= 0 && whole < n ? whole : whole % n;
    const std::int32_t i1 = i0 + 1 < n && i0 + 1 >= 0 ? i0 + 1 : (i0 + 1) % n;
    const float a = buffer[static_cast<std::size_t> (i0)];
    const float b = buffer[static_cast<std::size_t> (i1)];
    return (b - a) * (pos - static_cast<float> (i0)) + a;
}
