#pragma once

#include "RememberedCall.h"

// State of the two-stage ladder low-pass: two explicit one-pole stages behind a saturating input
// with feedback from the second stage.
struct Ladder12State
{
    float s1 = 0.0f;
    float s2 = 0.0f;                 // the output and the feedback tap
    float g = 0.0f;                  // frequency coefficient of the last sample
    float k = 0.0f;                  // feedback gain, 2 x r
    RememberedCall coefficientLimit; // ladderCoefficientLimit of k, kept while the resonance holds

    // One sample: g = tan (pi fc / sampleRate), r the resonance already limited to 0..0.95.
    float process (float x, float gIn, float r);
};
