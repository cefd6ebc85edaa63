#pragma once

// The filter's cutoff for one sample: the voice's cutoff moved by key tracking (octaves from 440 Hz),
// the filter envelope (up to 4 octaves) and the modulation sum (24 octaves per unit), then held
// within 20 Hz .. 0.49 x sampleRate.
float filterCutoff (float cutoff, float freqHz, float keyTrack, float envLevel, float envAmount,
                    float cutoffMod, float sampleRate);

// A cutoff in Hz held within 20 Hz .. 0.49 x sampleRate; one that is not a number lands on 20 Hz.
inline float heldCutoff (float fc, float sampleRate)
{
    const float hi = 0.49f * sampleRate;

    // Written so that a cutoff that is not a number lands on the floor rather than reaching a filter.
    if (fc > hi)
        fc = hi;
    else if (! (fc >= 20.0f))
        fc = 20.0f;

    return fc;
}

// tan (pi fc / sampleRate), formed as the filters expect it.
float filterCoefficient (float fc, float sampleRate);

// The angle whose tangent filterCoefficient takes, pi fc / sampleRate.
float filterCoefficientAngle (float fc, float sampleRate);

// The resonance as the ladders and state-variable stages use it: limited to 0..0.95.
float filterResonance (float resonance);

// The largest coefficient a ladder of `stages` explicit one-pole stages with feedback gain k may use.
// Up to 1 each stage is a true low-pass (its new value lies between its old value and its input), so
// the ladder stays within the tanh's -1..1. Above 1 a stage rings at the Nyquist frequency and lifts
// it by g / (2 - g), and the loop rings there once k x (g / (2 - g))^stages reaches 1: the limit
// keeps that loop gain at 1 / 1.2.
float ladderCoefficientLimit (float k, int stages);
