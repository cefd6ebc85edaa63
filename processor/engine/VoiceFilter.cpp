/*
 * Runs one sample of the voice's filter: modulates the envelope amount and resonance, saturates
 * the input by the drive, takes the cutoff from the memo, then hands the sample to the model
 * filterType selects.
 */
#include "DriveSaturation.h"
#include "FilterCutoff.h"
#include "ModulationMatrix.h"
#include "Voice.h"

#include <algorithm>

float Voice::filterSample (float xIn, float filterEnvLevel, float cutoffMod, float sampleRate,
                           const FilterModulation& modulation)
{
    const float envAmount =
        ModulationMatrix::modulated (filterEnvAmount, modulation.envAmountMod) * modulation.envAmountScale;
    const float res = ModulationMatrix::modulated (resonance, modulation.resonanceMod);
    const float x = driveSaturation (xIn, modulation.drive);

    const float fc =
        filterCutoffMemo.cutoff (cutoff, freqHz, keyTrack, filterEnvLevel, envAmount, cutoffMod, sampleRate);

    // The comb takes the cutoff in Hz and the raw resonance, so it returns before the coefficient
    // is worked out.
    if (filterType == 3)
        return comb.process (x, fc, res, sampleRate);

    const float g = filterCutoffMemo.coefficient (fc, sampleRate);
    const float r = filterResonance (res);

    switch (filterType)
    {
        case 1:
            return ladder12.process (x, g, r);

        case 2:
            return svf.process (x, g, r);

        case 4:
        {
            // The second stage sits 2.5 times above the first, with half its resonance.
            const float v = svf.process (x, g, r);
            // Held below Nyquist: at 48000 Hz, fc 10000 gives 25000, held at 23520.
            const float f2 = std::min (0.49f * sampleRate, 2.5f * fc);
            return vocal2.process (v, RememberedCutoff::coefficient (vocal2Tangent, f2, sampleRate),
                                   filterResonance (0.5f * res));
        }

        // Any other type, negative included, falls to ladder24.
        case 0:
        default:
            return ladder24.process (x, g, r);
    }
}
