#pragma once

// What the render moves, sample by sample, on top of the filter settings a voice captured at
// note-on. The defaults leave the filter exactly as the note captured it.
struct FilterModulation
{
    float drive = 0.0f;          // 0..1, the saturation before the filter model
    float resonanceMod = 0.0f;   // added to the captured resonance, the sum held within 0..1
    float envAmountMod = 0.0f;   // added to the captured envelope amount, the sum held within 0..1
    float envAmountScale = 1.0f; // then multiplies the envelope amount (the LFO's "Filt Env" route)
};
