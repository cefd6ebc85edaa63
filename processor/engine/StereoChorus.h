#pragma once

#include <cstdint>
#include <vector>

// One delay line of about 40 ms read by two sine-modulated taps, the right one's modulation running
// 1.3 times faster than the left one's. Only prepare sizes the line, so processing never allocates.
struct StereoChorus
{
    std::vector<float> buffer;   // the delay line; empty until the first prepare
    std::int32_t writeIndex = 0; // where the next input sample goes
    float phaseL = 0.0f;
    float phaseR = 0.0f;
    float sampleRate = 44100.0f;
    std::int32_t quietSamples = 0; // zeros written in a row, counted up to the line's size: at the size
                                   // the whole line is silent. Whatever writes the line keeps it.

    // Sizes the line for the rate and silences it; the modulation phases run on.
    void prepare (float newSampleRate);

    // rate in Hz, depth in seconds of delay swing, mix 0 (dry) to 1 (taps only). Before the first
    // prepare both sides receive x unchanged.
    void processSample (float x, float rate, float depth, float mix, float& left, float& right);

    // processSample for each of numSamples inputs in turn, into left[i] and right[i].
    void processStretch (const float* input, std::int32_t numSamples, float rate, float depth, float mix,
                         float* left, float* right);

    // True when the line holds nothing but zeros (or is empty), so that a zero input gives silence.
    bool isSilent() const noexcept;

    // On a silent line, moves on as numSamples calls of processSample with x = 0 would: both phases
    // stepped by the same float operations, the write position advanced, the line still all zeros.
    void skipSilence (std::int32_t numSamples, float rate) noexcept;

    // The line's content `delay` samples behind writeIndex, linearly interpolated; n is the line's size.
    float readInterpolated (float delay, std::int32_t n) const;
};
