#include "EngineRig.h"
#include "ModulationMatrix.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
struct Patch
{
    const char* name;
    int notes;
    std::function<void (EngineParams&)> set;
};

// Patches that take every branch of the lanes: each waveform, unison copies, noise, drive, glide, the
// matrix, both ladders, filters on lanes and off them side by side, and more voices than one group of
// lanes holds.
const Patch patches[] = {
    {"default patch", 8, [] (EngineParams&) {}},
    {"unison 7, matrix, LFO routes, resonance", 8,
     [] (EngineParams& p)
     {
         p.unisonVoices = 7.0f;
         p.resonance = 0.8f;
         EngineRig::useFourMatrixSlots (p);
         p.lfo1Target = 2;
         p.lfo1Amount = 0.5f;
         p.lfo2Target = 3;
         p.lfo2Amount = 0.5f;
     }},
    {"pulses, triangle, noise, unison 3", 5,
     [] (EngineParams& p)
     {
         p.osc1Type = Waveforms::pwm;
         p.osc2Type = Waveforms::triangle;
         p.unisonVoices = 3.0f;
         p.noiseMix = 0.3f;
         p.filterDrive = 0.7f;
         p.glideMs = 50.0f;
         p.lfo2Target = 3;
         p.lfo2Amount = 0.9f;
     }},
    {"noise and sine oscillators, drive, two-stage ladder", 6,
     [] (EngineParams& p)
     {
         p.filterType = 1;
         p.osc1Type = Waveforms::noise;
         p.osc2Type = Waveforms::sine;
         p.unisonVoices = 4.0f;
         p.filterDrive = 1.0f;
         p.resonance = 1.0f;
     }},
    {"supersaw and square, sixteen voices", 16,
     [] (EngineParams& p)
     {
         p.osc1Type = Waveforms::supersaw;
         p.osc2Type = Waveforms::square;
         p.maxVoices = 16;
         p.unisonVoices = 2.0f;
     }},
};

std::uint64_t play (const Patch& patch, bool eightLanes)
{
    auto engine = std::make_unique<SynthEngine>();
    engine->prepare (48000.0);
    engine->allowEightLanes (eightLanes);
    patch.set (engine->params);
    EngineRig::BitHash hash;

    for (int block = 0; block < 24; ++block)
    {
        EngineRig::startBlock (*engine);

        // A filter other than the ladder for some notes, so that lanes and single voices mix.
        if (block == 0 || block == 8)
        {
            engine->params.filterType = block == 0 ? engine->params.filterType : 2;

            for (int n = 0; n < patch.notes; ++n)
                engine->noteOn (40 + 5 * n + block, 0.4f + 0.03f * static_cast<float> (n));
        }

        if (block == 16)
            engine->releaseAll();

        EngineRig::Output out;
        out.render (*engine, 512);

        for (size_t j = 0; j < out.left.size(); ++j)
        {
            hash.add (out.left[j]);
            hash.add (out.right[j]);
        }
    }

    return hash.value;
}
} // namespace

TEST (VoiceLanes, FourLanesAndEightGiveTheSameOutputBitForBit)
{
    for (const auto& patch : patches)
        EXPECT_EQ (play (patch, false), play (patch, true)) << patch.name;
}
