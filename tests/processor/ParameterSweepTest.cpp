#include "VexlorAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

// Seeded random patches over every parameter's whole range (extremes included, and whatever
// parameters the layout has, so later controls are swept too), each playing chords whose notes start
// and end at random sample offsets, across sample rates and block sizes. Every sample must be finite,
// not subnormal and below +30 dBFS, and a patch must sound the same each time it is played.
namespace
{
constexpr double sampleRates[] = {22050.0, 44100.0, 48000.0, 96000.0, 192000.0};
constexpr int blockSizes[] = {1, 17, 256, 4096};
constexpr int combinations = (int) (std::size (sampleRates) * std::size (blockSizes));

#if VEXLOR_SANITIZER_BUILD
// The sanitizers slow the render several times over: fewer patches, still every rate and block size.
constexpr int patchCount = 60;
#else
constexpr int patchCount = 300;
#endif

constexpr double secondsPerPatch = 0.25;
const float peakLimit = std::pow (10.0f, 30.0f / 20.0f);

struct Event
{
    int sample;
    juce::MidiMessage message;
};

// Patch number n: every parameter at 0, at 1 or anywhere between, a quarter of them at each end.
void applyPatch (VexlorAudioProcessor& processor, std::mt19937& random)
{
    std::uniform_int_distribution<int> kind (0, 3);
    std::uniform_real_distribution<float> anywhere (0.0f, 1.0f);

    for (auto* p : processor.getParameters())
    {
        const int k = kind (random);
        p->setValueNotifyingHost (k == 0 ? 0.0f : k == 1 ? 1.0f : anywhere (random));
    }
}

// Chords of two to ten notes (more than the voices there are), each note starting and ending at its
// own random sample; now and then a note-on of velocity 0 or all notes off.
std::vector<Event> chords (int totalSamples, std::mt19937& random)
{
    std::uniform_int_distribution<int> at (0, totalSamples - 1), note (0, 127), velocity (1, 127),
        size (2, 10), count (1, 4), oneIn (0, 9);
    std::vector<Event> events;

    for (int chord = count (random); --chord >= 0;)
    {
        const int start = at (random);

        for (int n = size (random); --n >= 0;)
        {
            const int number = note (random);
            const int on = std::min (totalSamples - 1, start + at (random) / 64);
            events.push_back ({on, juce::MidiMessage::noteOn (1, number, (juce::uint8) velocity (random))});

            const int off = std::min (totalSamples - 1, on + at (random));
            events.push_back ({off, oneIn (random) == 0
                                        ? juce::MidiMessage::noteOn (1, number, (juce::uint8) 0)
                                        : juce::MidiMessage::noteOff (1, number)});
        }
    }

    if (oneIn (random) == 0)
        events.push_back ({at (random), juce::MidiMessage::allNotesOff (1)});

    std::stable_sort (events.begin(), events.end(),
                      [] (const Event& a, const Event& b) { return a.sample < b.sample; });
    return events;
}

struct Render
{
    uint64_t hash = 14695981039346656037ull; // FNV-1a over the samples' bits
    int nonFinite = 0, subnormal = 0, overPeak = 0;
    float peak = 0.0f;

    void take (float sample)
    {
        uint32_t bits;
        std::memcpy (&bits, &sample, sizeof (bits));
        hash = (hash ^ bits) * 1099511628211ull;

        if (! std::isfinite (sample))
            ++nonFinite;
        else if (std::fpclassify (sample) == FP_SUBNORMAL)
            ++subnormal;
        else if (std::abs (sample) >= peakLimit)
            ++overPeak;

        if (std::isfinite (sample))
            peak = std::max (peak, std::abs (sample));
    }
};

Render play (int patch, double sampleRate, int blockSize)
{
    std::mt19937 random (1000u + (unsigned) patch);
    VexlorAudioProcessor processor;
    applyPatch (processor, random);
    processor.prepareToPlay (sampleRate, blockSize);

    const int totalSamples = (int) (secondsPerPatch * sampleRate);
    const auto events = chords (totalSamples, random);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    Render render;
    size_t next = 0;

    for (int start = 0; start < totalSamples; start += blockSize)
    {
        const int samples = std::min (blockSize, totalSamples - start);
        midi.clear();

        for (; next < events.size() && events[next].sample < start + samples; ++next)
            midi.addEvent (events[next].message, events[next].sample - start);

        buffer.setSize (2, samples, false, false, true);
        processor.processBlock (buffer, midi);

        for (int i = 0; i < samples; ++i)
            for (int ch = 0; ch < 2; ++ch)
                render.take (buffer.getSample (ch, i));
    }

    return render;
}

juce::String describe (int patch)
{
    std::mt19937 random (1000u + (unsigned) patch);
    VexlorAudioProcessor processor;
    applyPatch (processor, random);
    juce::String text;

    for (auto* p : processor.getParameters())
        text << p->getName (64) << " " << p->getCurrentValueAsText() << "; ";

    return text;
}
} // namespace

TEST (ParameterSweep, EveryPatchAtEveryRateAndBlockSizeStaysFiniteNormalAndBelow30dBFS)
{
    // Each patch plays at every rate, each time with the next block size: all four over its five runs.
    int played = 0;

    for (int patch = 0; patch < patchCount; ++patch)
    {
        for (size_t r = 0; r < std::size (sampleRates); ++r)
        {
            const double rate = sampleRates[r];
            const int blockSize = blockSizes[((size_t) patch + r) % std::size (blockSizes)];
            const auto render = play (patch, rate, blockSize);
            ++played;

            if (render.nonFinite + render.subnormal + render.overPeak > 0)
            {
                ADD_FAILURE() << "patch " << patch << " at " << rate << " Hz, blocks of " << blockSize << ": "
                              << render.nonFinite << " samples not finite, " << render.subnormal
                              << " subnormal, " << render.overPeak << " at or above +30 dBFS (peak "
                              << render.peak << ")\n"
                              << describe (patch);
            }
        }
    }

    EXPECT_EQ (played, patchCount * (int) std::size (sampleRates));
}

TEST (ParameterSweep, TheSameSeedGivesTheSameOutput)
{
    // One patch for each rate and block size, played twice by fresh processors.
    int sounded = 0;

    for (int patch = 0; patch < combinations; ++patch)
    {
        const double rate = sampleRates[(size_t) patch % std::size (sampleRates)];
        const int blockSize = blockSizes[(size_t) patch / std::size (sampleRates)];
        SCOPED_TRACE ("patch " + std::to_string (patch) + " at " + std::to_string (rate) + " Hz, blocks of " +
                      std::to_string (blockSize));

        const auto first = play (patch, rate, blockSize);
        const auto second = play (patch, rate, blockSize);
        EXPECT_EQ (first.hash, second.hash);
        sounded += first.peak > 0.0f ? 1 : 0;
    }

    // Silence is the same every time too: most patches must sound for the comparison to prove much.
    EXPECT_GT (sounded, combinations / 2);
}
