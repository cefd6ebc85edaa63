#pragma once

// The filter's cutoff for one sample: the voice's cutoff moved by key tracking (octaves from 440 Hz),
// the filter envelope (up to 4 octaves) and the modulation sum (24 octaves per unit), then held
// within 20 Hz .. 0.49 x sampleRate.
float filterCutoff (float cutoff, float freqHz, float keyTrack, float envLevel, float envAmount,
                    float cutoffMod, float sampleRate);

// tan (pi fc / sampleRate), formed as the filters expect it.
float filterCoefficient (float fc, float sampleRate);

// The resonance as the ladders and state-variable stages use it: limited to 0..0.95.
float filterResonance (float resonance);
