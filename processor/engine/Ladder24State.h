#pragma once

#include "RememberedCall.h"

// State of the four-stage ladder low-pass: four explicit one-pole stages behind a saturating input
// with feedback from the last stage.
struct Ladder24State
{
    float s1 = 0.0f;
    float s2 = 0.0f;
    float s3 = 0.0f;
    float s4 = 0.0f;                 // the output and the feedback tap
    float g = 0.0f;                  // frequency coefficient of the last sample
    float k = 0.0f;                  // feedback gain, 4 x r
    RememberedCall coefficientLimit; // ladderCoefficientLimit of k, kept while the resonance holds

    // One sample: g = tan (pi fc / sampleRate), r the resonance already limited to 0..0.95.
    float process (float x, float gIn, float r);
};
