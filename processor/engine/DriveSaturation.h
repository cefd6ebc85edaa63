#pragma once

// The filter's input drive, 0..1. At 0 the sample passes untouched. Above 0 the sample is driven
// into a tanh with a gain from 1 up to 8, and the saturated sound is blended in by the drive itself,
// so the effect grows from nothing as the knob leaves 0. The saturated part is scaled by the gain to
// the power -0.3: a sine between half and full scale then keeps its RMS within 3 dB of the undriven
// sine across the whole range, and the default saw with its sub within 2.5 dB, so the drive adds
// harmonics rather than loudness.
float driveSaturation (float x, float drive) noexcept;
