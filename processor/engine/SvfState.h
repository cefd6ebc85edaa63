#pragma once

// State of one explicit state-variable stage, low-pass output.
struct SvfState
{
    float lp = 0.0f; // low-pass state: the stage's output
    float bp = 0.0f; // band-pass state
    float hp = 0.0f; // high-pass value of the last sample
    float g = 0.0f;  // frequency coefficient of the last sample
    float k = 0.0f;  // damping, 2 - 2 x r: more resonance damps less

    // One sample: g = tan (pi fc / sampleRate), r the resonance already limited to its range.
    float process (float x, float gIn, float r);
};
