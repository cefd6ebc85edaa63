#include "Voice.h"
#include "Waveforms.h"

#include <cmath>

namespace
{
// The pitch modulation is kept within 16 octaves either way: that already carries any note past the
// Nyquist frequency or below hearing, and the phase increments stay finite whatever the matrix sums.
constexpr float maxPitchModOctaves = 16.0f;

float pitchFactorOf (float pitchMod) noexcept
{
    if (pitchMod == 0.0f)
        return 1.0f;

    const float octaves = pitchMod > maxPitchModOctaves    ? maxPitchModOctaves
                          : pitchMod < -maxPitchModOctaves ? -maxPitchModOctaves
                                                           : pitchMod;
    return std::pow (2.0f, octaves);
}

float waveform (std::int32_t type, float phase, float inc, float width, NoiseGenerator& noise) noexcept
{
    switch (type)
    {
        case Waveforms::saw:
            return Waveforms::polyBlepSaw (phase, inc);
        case Waveforms::square:
        case Waveforms::pwm:
            return Waveforms::polyBlepPulse (phase, inc, width);
        case Waveforms::triangle:
            return Waveforms::polyBlampTriangle (phase, inc);
        case Waveforms::sine:
            return std::sin (phase);
        case Waveforms::supersaw:
            return Waveforms::polyBlepSawBank (phase, inc, 0.0f, 0.0f, 1);
        case Waveforms::noise:
            return noise.whiteNoise();
        default:
            return 0.0f; // and nothing is drawn
    }
}

// One sample's advance, brought back into 0..2pi. A single subtraction suffices below a whole cycle
// per sample; an increment of 2pi or more (the top notes with a large pitch offset or modulation)
// needs the full remainder.
float advanced (float phase, float inc) noexcept
{
    phase = phase + inc;

    if (phase > Waveforms::twoPi)
    {
        phase = phase - Waveforms::twoPi;

        if (phase > Waveforms::twoPi)
            phase = std::fmod (phase, Waveforms::twoPi);
    }

    return phase;
}

// Where each unison copy sits: its phase offset and its increment's factor.
struct CopyLayout
{
    std::int32_t count;
    float offset[7];
    float factor[7];
};

// One oscillator's copies, the waveform chosen once for all of them.
template <typename Waveform>
void fillCopies (const CopyLayout& copies, float phase, float step, Waveform&& waveformAt,
                 float* out) noexcept
{
    for (std::int32_t u = 0; u < copies.count; ++u)
        out[u] = waveformAt (phase + copies.offset[u], copies.factor[u] * step);
}

void fillCopies (std::int32_t type, const CopyLayout& copies, float phase, float step, float width,
                 float* out) noexcept
{
    switch (type)
    {
        case Waveforms::saw:
            return fillCopies (copies, phase, step, Waveforms::polyBlepSaw, out);
        case Waveforms::square:
        case Waveforms::pwm:
            return fillCopies (
                copies, phase, step,
                [width] (float p, float inc) { return Waveforms::polyBlepPulse (p, inc, width); }, out);
        case Waveforms::triangle:
            return fillCopies (copies, phase, step, Waveforms::polyBlampTriangle, out);
        case Waveforms::sine:
            return fillCopies (
                copies, phase, step, [] (float p, float) { return std::sin (p); }, out);
        case Waveforms::supersaw:
            return fillCopies (
                copies, phase, step,
                [] (float p, float inc) { return Waveforms::polyBlepSawBank (p, inc, 0.0f, 0.0f, 1); }, out);
        default:
            return fillCopies (
                copies, phase, step, [] (float, float) { return 0.0f; }, out);
    }
}
} // namespace

float Voice::pitchFactor (float pitchMod) noexcept
{
    return pitchFactorOf (pitchMod);
}

float Voice::oscillatorSample (const EngineParams& params, float pitchMod, float pwMod,
                               NoiseGenerator& noise) noexcept
{
    return oscillatorSample (params, pitchMod, pwMod, noise, params.oscMix);
}

float Voice::oscillatorSample (const EngineParams& params, float pitchMod, float pwMod, NoiseGenerator& noise,
                               float oscMix) noexcept
{
    const std::int32_t n = unisonCopies();
    const float c = static_cast<float> (n - 1) * 0.5f;

    // The phases really advance by these, so the band-limiting widths follow them too.
    const float pitch = pitchFactorOf (pitchMod);
    const float step1 = inc1 * pitch;
    const float step2 = inc2 * pitch;
    const float subStep = subInc * pitch;

    const float width1 = Waveforms::heldWidth (pulseWidth1 + pwMod);
    const float width2 = Waveforms::heldWidth (pulseWidth2 + pwMod);

    // The sub takes no unison offset or spread, so it is the same in every copy.
    const float sub = Waveforms::polyBlepPulse (subPhase, subStep, 0.5f) * params.subMix;
    float sum = 0.0f;

    CopyLayout copies;
    copies.count = n;

    for (std::int32_t u = 0; u < n; ++u)
    {
        const auto uf = static_cast<float> (u);
        copies.offset[u] = (uf * unisonSpread) * 0.01f;
        copies.factor[u] = (uf - c) * unisonDetune + 1.0f;
    }

    if (params.osc1Type == Waveforms::noise || params.osc2Type == Waveforms::noise)
    {
        // Draw order matters for the shared noise sequence: oscillator 1, oscillator 2, the noise.
        for (std::int32_t u = 0; u < n; ++u)
        {
            const float o1 = waveform (params.osc1Type, phase1 + copies.offset[u], copies.factor[u] * step1,
                                       width1, noise);
            const float o2 = waveform (params.osc2Type, phase2 + copies.offset[u], copies.factor[u] * step2,
                                       width2, noise);
            const float noiseValue = noise.whiteNoise() * params.noiseMix;
            sum = sum + ((((1.0f - oscMix) * o1 + oscMix * o2) + sub) + noiseValue);
        }
    }
    else
    {
        float o1[7];
        float o2[7];
        fillCopies (params.osc1Type, copies, phase1, step1, width1, o1);
        fillCopies (params.osc2Type, copies, phase2, step2, width2, o2);

        for (std::int32_t u = 0; u < n; ++u)
        {
            const float noiseValue = noise.whiteNoise() * params.noiseMix;
            sum = sum + ((((1.0f - oscMix) * o1[u] + oscMix * o2[u]) + sub) + noiseValue);
        }
    }

    const float x = sum / static_cast<float> (n);

    phase1 = advanced (phase1, step1);
    phase2 = advanced (phase2, step2);
    subPhase = advanced (subPhase, subStep);

    return x;
}
