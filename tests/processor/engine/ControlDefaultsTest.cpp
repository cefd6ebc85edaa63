/*
 * Checks that a control left at its default, or a setting paired with an amount of zero or an Off
 * target, changes nothing in the rendered sound, down to the bit. Each patch fixes a sample rate,
 * a channel count and its settings, and carries a reference hash. play prepares an engine, applies
 * the patch and then one row's control, and renders a fixed note script over 30 blocks of uneven
 * length. It hashes every output sample and every render call's peak. Every row runs against every
 * patch and must reproduce the patch's reference while staying audible and finite.
 */
#include "EngineRig.h"
#include "ModulationMatrix.h"
#include "Waveforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using MM = ModulationMatrix;

// One case: the rate and channel count used by prepare and render, a function that writes settings
// into the engine's params, and the hash that play gives when no other control is applied.
struct Patch
{
    const char* name;
    double sampleRate;
    int channels;
    std::function<void (EngineParams&)> set;
    std::uint64_t reference; // hash of the output before the controls below acted on anything
};

const Patch patches[] = {
    {"default patch", 44100.0, 2, [] (EngineParams&) {}, 0x54d40efa3cae6214ull},
    {"pulses through the SVF, unison and glide", 48000.0, 2,
     [] (EngineParams& p)
     {
         p.osc1Type = Waveforms::square;
         p.osc2Type = Waveforms::pwm;
         p.oscMix = 0.4f;
         p.subMix = 0.5f;
         p.filterType = 2;
         p.cutoff = 2500.0f;
         p.resonance = 0.6f;
         p.unisonVoices = 3.0f;
         p.glideMs = 40.0f;
         // Three of the four matrix slots are filled; slot 3 stays free for the rows under test.
         p.mod = {{{MM::sourceVelocity, MM::destinationPulseWidth, 0.4f},
                   {MM::sourceFiltEnv, MM::destinationCutoff, 0.05f},
                   {MM::sourceKeytrack, MM::destinationPitch, 0.02f}}};
     },
     0x10e18fdac6b708e4ull},
    {"comb with noise into one channel", 96000.0, 1,
     [] (EngineParams& p)
     {
         p.osc1Type = Waveforms::noise;
         p.osc2Type = Waveforms::triangle;
         p.noiseMix = 0.2f;
         p.filterType = 3;
         p.resonance = 0.9f;
         p.ampEnvType = Envelope::TypeAhdsr;
         p.hold = 20.0f;
     },
     0x7a28dd9539f4f251ull},
    {"vocal filter without chorus, LFO 1 delayed", 22050.0, 2,
     [] (EngineParams& p)
     {
         p.osc1Type = Waveforms::sine;
         p.osc2Type = Waveforms::supersaw;
         p.filterType = 4;
         p.resonance = 0.8f;
         p.chorus = false;
         p.lfo1Rate = 5.0f;
         p.lfo1Delay = 30.0f;
         p.mod = {{{MM::sourceAmpEnv, MM::destinationCutoff, -0.1f}}};
     },
     0xbd7f32aca4b310a8ull},
    {"resonant ladder with a wide chorus", 192000.0, 2,
     [] (EngineParams& p)
     {
         p.resonance = 1.0f;
         p.cutoff = 300.0f;
         p.filterEnv = 1.0f;
         p.osc2Pitch = 7.0f;
         p.chorusDepth = 0.01f;
         p.chorusMix = 1.0f;
         p.chorusRate = 3.0f;
     },
     0x26b01f70789e9806ull},
};

// A few notes over about 30 blocks of uneven lengths, some rendered in two calls as a block split at
// its events would be; the hash covers every sample of every channel and each call's peak.
struct Played
{
    std::uint64_t hash;
    float peak;
};

Played play (const Patch& patch, const std::function<void (EngineParams&)>& control)
{
    auto engine = std::make_unique<SynthEngine>();
    engine->prepare (patch.sampleRate);
    // Patch settings go in after prepare and before any note, and the row's control after the
    // patch, so a row overrides the patch wherever both touch the same field.
    patch.set (engine->params);

    if (control)
        control (engine->params);

    // The six sizes repeat in turn, so the hash covers block lengths from 1 to 512 samples.
    const int sizes[] = {256, 37, 1, 512, 100, 480};
    EngineRig::BitHash hash;
    float peak = 0.0f;

    for (int block = 0; block < 30; ++block)
    {
        EngineRig::startBlock (*engine);

        if (block == 0)
        {
            engine->noteOn (60, 0.8f);
            engine->noteOn (64, 0.55f);
        }
        else if (block == 6)
        {
            // At block 6 a patch on filter type 4 switches to type 1 while others keep their type,
            // so the vocal patch's hash includes a filter change in the middle of notes.
            engine->params.filterType = engine->params.filterType == 4 ? 1 : engine->params.filterType;
            engine->noteOn (67, 1.0f);
        }
        else if (block == 14)
        {
            engine->noteOff (60);
            engine->noteOff (64);
        }
        else if (block == 20)
        {
            engine->noteOff (67);
        }

        const int size = sizes[block % 6];
        // Every fourth block (3, 7, 11 and so on) is rendered in two calls, its first third and
        // then the rest, so 512 splits into 170 and 342; other blocks render whole and the empty
        // second part is skipped.
        const int first = block % 4 == 3 ? size / 3 : size;

        for (int part : {first, size - first})
        {
            if (part == 0)
                continue;

            EngineRig::Output out;
            out.render (*engine, part, patch.channels);

            for (int j = 0; j < part; ++j)
            {
                // Samples are hashed left then right, one pair at a time; mono patches hash only
                // the left channel.
                hash.add (out.left[(size_t) j]);

                if (patch.channels == 2)
                    hash.add (out.right[(size_t) j]);
            }

            // Each render call's peak also goes into the hash, so the peak reading must not change
            // either.
            hash.add (engine->blockPeak);
            peak = engine->blockPeak > peak ? engine->blockPeak : peak;
        }
    }

    return {hash.value, peak};
}

struct ControlAtDefault
{
    std::string name;
    std::function<void (EngineParams&)> set;
};

// Each control at its default, stated explicitly, together with settings that must not matter while
// it is there: any LFO target at amount 0, any amount with the target "Off", a matrix slot with the
// mod wheel (at rest) or an amount of 0 aimed anywhere. The fourth slot is the one no patch uses.
std::vector<ControlAtDefault> controlsAtDefault()
{
    // The row that sets nothing checks that play itself reproduces the reference.
    std::vector<ControlAtDefault> rows;
    rows.push_back ({"nothing set", [] (EngineParams&) {}});

    // Targets 1 to 5 are each paired with amount 0 for both LFOs; the two Off rows below set only
    // the amount and rely on the default target.
    for (std::int32_t target = 1; target <= 5; ++target)
    {
        rows.push_back ({"LFO 1 amount 0, target " + std::to_string (target), [target] (EngineParams& p)
                         {
                             p.lfo1Amount = 0.0f;
                             p.lfo1Target = target;
                         }});
        rows.push_back ({"LFO 2 amount 0, target " + std::to_string (target), [target] (EngineParams& p)
                         {
                             p.lfo2Amount = 0.0f;
                             p.lfo2Target = target;
                         }});
    }

    rows.push_back ({"LFO 1 amount 1, target Off", [] (EngineParams& p) { p.lfo1Amount = 1.0f; }});
    rows.push_back ({"LFO 2 amount 1, target Off", [] (EngineParams& p) { p.lfo2Amount = 1.0f; }});
    rows.push_back ({"pulse widths 0.5", [] (EngineParams& p) { p.osc1PW = p.osc2PW = 0.5f; }});
    rows.push_back ({"filter drive 0", [] (EngineParams& p) { p.filterDrive = 0.0f; }});
    rows.push_back ({"pan 0", [] (EngineParams& p) { p.pan = 0.0f; }});
    rows.push_back ({"mono mode off", [] (EngineParams& p) { p.monoMode = false; }});

    // Every destination from pitch to filter envelope amount gets the mod wheel at full amount in
    // slot 3; with the wheel at rest the output must not move.
    for (std::int32_t dst = MM::destinationPitch; dst <= MM::destinationFiltEnvAmount; ++dst)
        rows.push_back ({"mod wheel at rest to destination " + std::to_string (dst), [dst] (EngineParams& p) {
                             p.mod[3] = {MM::sourceModWheel, dst, 1.0f};
                         }});

    // Velocity varies from note to note, so these rows use amount 0 instead.
    for (std::int32_t dst = MM::destinationOscMix; dst <= MM::destinationFiltEnvAmount; ++dst)
        rows.push_back (
            {"velocity at amount 0 to destination " + std::to_string (dst), [dst] (EngineParams& p) {
                 p.mod[3] = {MM::sourceVelocity, dst, 0.0f};
             }});

    rows.push_back ({"LFO 1 at amount 0 to the cutoff", [] (EngineParams& p) {
                         p.mod[3] = {MM::sourceLfo1, MM::destinationCutoff, 0.0f};
                     }});
    return rows;
}

TEST (ControlDefaults, EachControlAtItsDefaultKeepsTheOutputBitForBit)
{
    const auto rows = controlsAtDefault();

    for (const auto& patch : patches)
    {
        for (const auto& row : rows)
        {
            const auto played = play (patch, row.set);
            // Requiring a peak above 0.05 stops a row that silenced the engine from going
            // unnoticed.
            ASSERT_GT (played.peak, 0.05f) << patch.name << ", " << row.name;
            ASSERT_TRUE (std::isfinite (played.peak)) << patch.name << ", " << row.name;
            // Exact equality: a change of one bit in any sample or peak fails the row.
            EXPECT_EQ (played.hash, patch.reference) << patch.name << ", " << row.name;
        }
    }
}
} // namespace
