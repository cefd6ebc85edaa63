#pragma once

#include "ModulationMatrix.h"
#include "SynthEngine.h"
#include "Waveforms.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// What the engine tests need of block processing without the processor: the per-block set-up it
// does after copying the snapshot, and stereo buffers rendered in one or several calls.
namespace EngineRig
{
// A float's bits, for comparisons that tell -0 from +0 and one NaN from another.
inline std::uint32_t bitsOf (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof bits);
    return bits;
}

// The LFO rates and delay and the glide coefficient, as block processing sets them every block.
inline void startBlock (SynthEngine& engine)
{
    engine.startBlock();
}

struct Output
{
    std::vector<float> left, right;

    // Appends one render call of `samples` samples on cleared channels.
    void render (SynthEngine& engine, int samples, int channels = 2)
    {
        const size_t start = left.size();
        left.resize (start + (size_t) samples, 0.0f);
        right.resize (start + (size_t) samples, 0.0f);
        float* outputs[] = {left.data() + start, right.data() + start};
        engine.render (outputs, channels, samples);
    }
};

// Renders the given time in blocks of 512 samples, with the per-block set-up before each.
inline Output play (SynthEngine& engine, double seconds, int channels = 2)
{
    Output out;
    auto remaining = static_cast<int> (seconds * engine.sampleRate);

    while (remaining > 0)
    {
        const int block = remaining < 512 ? remaining : 512;
        startBlock (engine);
        out.render (engine, block, channels);
        remaining -= block;
    }

    return out;
}

// The frequency of a periodic stretch, from its rising zero crossings placed between samples.
inline double frequencyIn (const std::vector<float>& x, size_t from, size_t to, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;

    for (size_t i = from + 1; i < to; ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double at = (double) (i - 1) + (double) x[i - 1] / ((double) x[i - 1] - (double) x[i]);

            if (crossings == 0)
                first = at;

            last = at;
            ++crossings;
        }
    }

    return crossings > 1 ? (crossings - 1) * sampleRate / (last - first) : 0.0;
}

// Root mean square of a stretch of samples.
inline float rms (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;

    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * (double) x[i];

    return to > from ? (float) std::sqrt (sum / (double) (to - from)) : 0.0f;
}

// Magnitude of one frequency in a stretch of samples (a single DFT bin with a Hann window),
// scaled so that a full-scale sine at that frequency gives about 1.
inline float magnitudeAt (const std::vector<float>& x, size_t from, size_t to, double hz, double sampleRate)
{
    const double n = (double) (to - from);
    double re = 0.0, im = 0.0, windowSum = 0.0;

    for (size_t i = from; i < to; ++i)
    {
        const double k = (double) (i - from);
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * k / n);
        const double angle = 2.0 * M_PI * hz * k / sampleRate;
        re += w * x[i] * std::cos (angle);
        im -= w * x[i] * std::sin (angle);
        windowSum += w;
    }

    return (float) (2.0 * std::sqrt (re * re + im * im) / windowSum);
}

// FNV-1a over the bits of the samples: two renders agree on the hash only if they agree on every bit.
struct BitHash
{
    std::uint64_t value = 14695981039346656037ull;

    void add (float f)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &f, sizeof bits);

        for (int i = 0; i < 4; ++i)
        {
            value ^= (bits >> (8 * i)) & 0xffu;
            value *= 1099511628211ull;
        }
    }
};
// An engine for one steady voice: after a 5 ms attack it holds full level, with no filter envelope
// and no chorus. Oscillator 1 alone (a sine unless `set` says otherwise), through a state-variable
// filter whose cutoff sits far above the tones the tests play. Ready for its note-ons.
inline std::unique_ptr<SynthEngine> steadyEngine (double sampleRate,
                                                  const std::function<void (EngineParams&)>& set)
{
    auto engine = std::make_unique<SynthEngine>();
    engine->prepare (sampleRate);
    auto& p = engine->params;
    p.chorus = false;
    p.osc1Type = Waveforms::sine;
    p.osc2Type = Waveforms::sine;
    p.oscMix = 0.0f;
    p.subMix = 0.0f;
    p.filterType = 2;
    p.cutoff = 18000.0f;
    p.resonance = 0.0f;
    p.filterKeyTrack = 0.0f;
    p.filterEnv = 0.0f;
    p.decay = 1.0f;
    p.sustain = 1.0f;
    set (p);
    startBlock (*engine); // as a block's set-up precedes its notes
    return engine;
}

// Routes LFO 1 or 2 to a target with an amount, at a rate.
inline void route (EngineParams& p, int lfo, std::int32_t target, float amount, float rateHz)
{
    (lfo == 1 ? p.lfo1Target : p.lfo2Target) = target;
    (lfo == 1 ? p.lfo1Amount : p.lfo2Amount) = amount;
    (lfo == 1 ? p.lfo1Rate : p.lfo2Rate) = rateHz;
}

// All four matrix slots in use, each from another kind of source: LFO 1 to the cutoff, LFO 2 to the
// pitch, the amplitude envelope to the oscillator mix, the key to the drive.
inline void useFourMatrixSlots (EngineParams& p)
{
    using MM = ModulationMatrix;
    p.mod = {ModSlot{MM::sourceLfo1, MM::destinationCutoff, 0.25f},
             ModSlot{MM::sourceLfo2, MM::destinationPitch, 0.0625f},
             ModSlot{MM::sourceAmpEnv, MM::destinationOscMix, 0.5f},
             ModSlot{MM::sourceKeytrack, MM::destinationDrive, 0.5f}};
}

// RMS of consecutive windows: the level of the sound over time.
inline std::vector<float> levels (const std::vector<float>& x, size_t window)
{
    std::vector<float> result;

    for (size_t from = 0; from + window <= x.size(); from += window)
        result.push_back (rms (x, from, from + window));

    return result;
}
} // namespace EngineRig
