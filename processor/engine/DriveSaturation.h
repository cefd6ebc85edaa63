#pragma once

// The filter's input drive, 0..1. At 0 the sample passes untouched. Above 0 the sample is driven
// into a tanh with a gain from 1 up to 8 and blended in by the drive itself, so the effect grows
// from nothing as the knob leaves 0. The saturated part is scaled by one over the square root of
// its gain: that keeps a sine of moderate level (around half of full scale) within about 1 dB of
// its undriven RMS across the whole range, so the drive adds harmonics rather than loudness.
float driveSaturation (float x, float drive) noexcept;
