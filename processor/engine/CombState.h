#pragma once

#include <cstdint>
#include <vector>

// State of the damped feedback comb. The line is sized once, by prepare, for the longest delay the
// filter can ask for (the period of 20 Hz); a change of length then only moves the read distance, so
// a sweep keeps its signal and the audio thread never allocates.
struct CombState
{
    std::vector<float> buffer;   // ring of sampleRate / 20 + 1 samples once prepared
    std::int32_t writeIndex = 0; // ring position written this sample
    std::int32_t length = 0;     // delay in samples, set at every comb sample
    float feedback = 0.0f;       // feedback gain of the last sample
    float dampState = 0.0f;      // one-pole low-pass state of the feedback path

    // Sizes and silences the ring for a sample rate. Must run before processing, outside the audio
    // callback (the engine calls it from its prepare for every voice).
    void prepare (float sampleRate);

    // One sample of the comb tuned to fc (already limited to 20 Hz .. 0.49 x sampleRate).
    // An unprepared comb outputs silence.
    float process (float x, float fc, float resonance, float sampleRate);
};
