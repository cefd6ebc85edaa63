#include "EngineRig.h"
#include "LfoRouting.h"
#include "ModulationMatrix.h"
#include "PairedEngines.h"
#include "Waveforms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace
{
using EngineRig::bitsOf;

// The steady pass (and the lanes) against the voice-by-voice start, in blocks of blockSize samples.
class GroupedAndSingle
{
public:
    GroupedAndSingle (int blockSize, bool eightLanes) : pair (eightLanes, true), block (blockSize) {}

    template <typename Change>
    void change (Change&& apply)
    {
        pair.change (std::forward<Change> (apply));
    }

    void render (double seconds) { pair.render (seconds, block); }

private:
    PairedEngines pair;
    int block;
};

struct Case
{
    const char* name;
    int blockSize;
    std::function<void (EngineParams&)> patch;
    std::function<void (GroupedAndSingle&)> whileHeld; // after the chord has reached its sustain
};

void nothing (GroupedAndSingle&) {}

const Case heldChordCases[] = {
    {"default patch", 256, [] (EngineParams&) {}, nothing},
    {"level moved every sample by an LFO, pulse widths and pan ramping", 100,
     [] (EngineParams& p)
     {
         p.osc1Type = Waveforms::square;
         p.osc2Type = Waveforms::pwm;
         EngineRig::route (p, 1, LfoRouting::targetPulseWidth, 0.5f, 3.0f);
         EngineRig::route (p, 2, LfoRouting::targetAmp, 0.8f, 6.0f);
     },
     [] (GroupedAndSingle& pair)
     {
         pair.change (
             [] (SynthEngine& e)
             {
                 e.params.osc1PW = 0.2f;
                 e.params.osc2PW = 0.85f;
                 e.params.pan = -0.6f;
                 e.params.lfo2Amount = 0.1f;
             });
     }},
    {"two-stage ladder, sixteen voices over two groups of lanes, drive", 512,
     [] (EngineParams& p)
     {
         p.filterType = 1;
         p.maxVoices = 16;
         p.filterDrive = 0.6f;
         p.unisonVoices = 3.0f;
     },
     nothing},
    {"one voice on another filter model", 256, [] (EngineParams&) {},
     [] (GroupedAndSingle& pair)
     {
         pair.change (
             [] (SynthEngine& e)
             {
                 e.params.filterType = 2;
                 e.noteOn (84, 0.5f);
             });
     }},
    {"voices on both ladders", 256, [] (EngineParams&) {},
     [] (GroupedAndSingle& pair)
     {
         pair.change (
             [] (SynthEngine& e)
             {
                 e.params.filterType = 1;
                 e.noteOn (86, 0.5f);
                 e.noteOn (89, 0.6f);
             });
         pair.render (1.0); // until the new notes hold at their sustain too
     }},
    {"a new note among sustaining ones, then glide in mono mode", 64,
     [] (EngineParams& p) { p.glideMs = 40.0f; },
     [] (GroupedAndSingle& pair)
     {
         pair.change ([] (SynthEngine& e) { e.noteOn (79, 0.7f); });
         pair.render (0.5);
         pair.change (
             [] (SynthEngine& e)
             {
                 e.params.monoMode = true;
                 e.noteOn (50, 0.6f);
             });
     }},
    {"every matrix source and destination, LFO routes, mod wheel moved while held", 128,
     [] (EngineParams& p)
     {
         p.maxVoices = 16;
         p.unisonVoices = 7.0f;
         p.resonance = 0.8f;
         EngineRig::useFourMatrixSlots (p);
         EngineRig::route (p, 1, LfoRouting::targetCutoff, 0.5f, 2.0f);
         EngineRig::route (p, 2, LfoRouting::targetFiltEnv, 0.5f, 7.0f);
     },
     [] (GroupedAndSingle& pair)
     {
         using MM = ModulationMatrix;
         pair.change (
             [] (SynthEngine& e)
             {
                 e.modWheel = 0.7f;
                 e.params.mod = {ModSlot{MM::sourceModWheel, MM::destinationResonance, 0.4f},
                                 ModSlot{MM::sourceFiltEnv, MM::destinationPulseWidth, -0.3f},
                                 ModSlot{MM::sourceVelocity, MM::destinationFiltEnvAmount, 0.6f},
                                 ModSlot{MM::sourceLfo2, MM::destinationResonance, 0.2f}};
                 e.params.osc1Type = Waveforms::pwm;
                 e.params.filterDrive = 0.3f;
             });
     }},
    {"the matrix with voices on both ladders", 256,
     [] (EngineParams& p) {
         p.mod[0] = {ModulationMatrix::sourceLfo1, ModulationMatrix::destinationPitch, 0.1f};
     },
     [] (GroupedAndSingle& pair)
     {
         pair.change (
             [] (SynthEngine& e)
             {
                 e.params.filterType = 1;
                 e.noteOn (86, 0.5f);
             });
     }},
    {"matrix and noise, which the one pass leaves to each voice", 256,
     [] (EngineParams& p)
     {
         p.noiseMix = 0.2f;
         p.mod[0] = {ModulationMatrix::sourceVelocity, ModulationMatrix::destinationCutoff, 0.2f};
     },
     nothing},
};
} // namespace

// Chords held well into their sustain, changed while held, then released: starting the steady
// voices together changes nothing that starting them one by one would give.
TEST (SteadyVoices, StartingThemTogetherGivesTheVoiceByVoiceOutputAndState)
{
    for (const bool eightLanes : {false, true})
        for (const auto& c : heldChordCases)
        {
            SCOPED_TRACE (c.name);
            SCOPED_TRACE (eightLanes ? "eight lanes" : "four lanes");
            GroupedAndSingle pair (c.blockSize, eightLanes);
            pair.change ([&c] (SynthEngine& e) { c.patch (e.params); });
            pair.change (
                [] (SynthEngine& e)
                {
                    // Up to ten voices where the patch allows sixteen: more than one group of lanes.
                    for (int note : {48, 55, 60, 64, 67, 71, 74, 77, 81, 84})
                        e.noteOn (note, 0.5f + 0.05f * static_cast<float> (note % 7));
                });
            pair.render (0.6);
            c.whileHeld (pair);
            pair.render (0.6);
            pair.change ([] (SynthEngine& e) { e.releaseAll(); });
            pair.render (0.5);
        }
}

namespace
{
struct BlockChange
{
    int block;
    std::function<void (EngineParams&)> apply;
};

// A chord held over 40 blocks of 256 samples with the given changes between blocks, rendered in one
// call per block, or sample by sample: every render call starts afresh what the fast paths remember
// from sample to sample, so any memory kept too long shows as a difference.
std::vector<float> playHeld (const std::vector<BlockChange>& changes, bool sampleBySample)
{
    auto engine = std::make_unique<SynthEngine>();
    engine->prepare (48000.0);

    for (int note : {45, 52, 57, 61})
        engine->noteOn (note, 0.7f);

    std::vector<float> out;

    for (int block = 0; block < 40; ++block)
    {
        for (const auto& change : changes)
            if (change.block == block)
                change.apply (engine->params);

        EngineRig::startBlock (*engine);
        EngineRig::Output blockOut;

        if (sampleBySample)
            for (int i = 0; i < 256; ++i)
                blockOut.render (*engine, 1);
        else
            blockOut.render (*engine, 256);

        out.insert (out.end(), blockOut.left.begin(), blockOut.left.end());
        out.insert (out.end(), blockOut.right.begin(), blockOut.right.end());
    }

    return out;
}
} // namespace

// What the lanes share while no matrix acts is set again only when the LFO routes or the drive move:
// switching the matrix on and off, moving the drive or dropping an LFO route between blocks sounds
// the same whether a block is one render call or 256.
TEST (SteadyVoices, SharedModulationFollowsEveryChangeBetweenBlocks)
{
    using MM = ModulationMatrix;
    const struct
    {
        const char* name;
        std::vector<BlockChange> changes;
    } cases[] = {
        {"matrix off, on, off",
         {{20,
           [] (EngineParams& p) {
               p.mod[0] = {MM::sourceVelocity, MM::destinationPitch, 0.5f};
           }},
          {30, [] (EngineParams& p) { p.mod[0] = {}; }}}},
        {"drive moved without LFO routes", {{20, [] (EngineParams& p) { p.filterDrive = 0.8f; }}}},
        {"an LFO route dropped",
         {{0, [] (EngineParams& p) { EngineRig::route (p, 1, LfoRouting::targetCutoff, 0.6f, 4.0f); }},
          {25, [] (EngineParams& p) { p.lfo1Target = LfoRouting::targetOff; }}}},
    };

    for (const auto& c : cases)
    {
        const auto whole = playHeld (c.changes, false);
        const auto split = playHeld (c.changes, true);
        ASSERT_EQ (whole.size(), split.size());
        size_t differing = 0;

        for (size_t i = 0; i < whole.size(); ++i)
            differing += bitsOf (whole[i]) != bitsOf (split[i]) ? 1 : 0;

        EXPECT_EQ (differing, 0u) << c.name;
    }
}

// Once the matrix is switched off again, every voice is back at its own pitch: the lanes' shared
// modulation is set afresh in the first render call without the matrix, however long it held before.
TEST (SteadyVoices, TheMatrixSwitchedOffLeavesTheNoteAtItsOwnPitch)
{
    using MM = ModulationMatrix;
    auto engine = std::make_unique<SynthEngine>();
    engine->prepare (48000.0);
    engine->params.subMix = 0.0f;
    engine->params.oscMix = 0.0f;
    engine->noteOn (57, 0.7f); // 220 Hz
    EngineRig::Output out;

    for (int block = 0; block < 120; ++block)
    {
        if (block == 40)
            engine->params.mod[0] = {MM::sourceVelocity, MM::destinationPitch, 0.5f};

        if (block == 80)
            engine->params.mod[0] = {};

        EngineRig::startBlock (*engine);
        out.render (*engine, 256);
    }

    const auto atBlock = [] (int block) { return static_cast<size_t> (block * 256); };
    EXPECT_NEAR (EngineRig::frequencyIn (out.left, atBlock (20), atBlock (40), 48000.0), 220.0, 1.0);
    EXPECT_NEAR (EngineRig::frequencyIn (out.left, atBlock (60), atBlock (80), 48000.0),
                 220.0 * std::exp2 (0.35), 1.0);
    EXPECT_NEAR (EngineRig::frequencyIn (out.left, atBlock (100), atBlock (120), 48000.0), 220.0, 1.0);
}
