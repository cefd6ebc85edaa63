#include "FilterCutoff.h"
#include "Voice.h"

#include <algorithm>

float Voice::filterSample (float x, float filterEnvLevel, float cutoffMod, float sampleRate)
{
    const float fc =
        filterCutoff (cutoff, freqHz, keyTrack, filterEnvLevel, filterEnvAmount, cutoffMod, sampleRate);

    if (filterType == 3)
        return comb.process (x, fc, resonance, sampleRate);

    const float g = filterCoefficient (fc, sampleRate);
    const float r = filterResonance (resonance);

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
            const float f2 = std::min (0.49f * sampleRate, 2.5f * fc);
            return vocal2.process (v, filterCoefficient (f2, sampleRate), filterResonance (0.5f * resonance));
        }

        case 0:
        default:
            return ladder24.process (x, g, r);
    }
}
