/*
 * Tests the matrix destinations for osc mix, resonance, drive and filter envelope amount. It
 * checks the sums from MM::evaluate and the clamping in MM::modulated, then checks the same moves
 * in rendered notes. The renders compare a velocity-driven slot against a static patch holding the
 * setting the slot should reach, and an LFO on resonance is judged by harmonics near the filter's
 * ring. Each render calls EngineRig::steadyEngine anew.
 */
#include "EngineRig.h"
#include "ModulationMatrix.h"
#include "Waveforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
using MM = ModulationMatrix;

// Each slot adds amount × source: osc mix -0.25 × velocity 0.5 = -0.125, resonance 1 × 0.5 = 0.5,
// drive 0.5 × amp envelope 0.6 = 0.3, and filter env amount -0.5 × keytrack 1 = -0.5.
TEST (MatrixDestinations, EachOfFourToSevenAddsToItsSettingWithinZeroToOne)
{
    const struct
    {
        const char* name;
        ModSlot slot;
        float oscMix, resonance, drive, filtEnvAmount;
    } cases[] = {
        {"osc mix", {MM::sourceVelocity, MM::destinationOscMix, -0.25f}, -0.125f, 0.0f, 0.0f, 0.0f},
        {"resonance", {MM::sourceVelocity, MM::destinationResonance, 1.0f}, 0.0f, 0.5f, 0.0f, 0.0f},
        {"drive", {MM::sourceAmpEnv, MM::destinationDrive, 0.5f}, 0.0f, 0.0f, 0.3f, 0.0f},
        {"filter env amount",
         {MM::sourceKeytrack, MM::destinationFiltEnvAmount, -0.5f},
         0.0f,
         0.0f,
         0.0f,
         -0.5f},
    };

    MM::Sources sources;
    sources.velocity = 0.5f;
    sources.ampEnv = 0.6f;
    sources.keytrack = 1.0f;

    for (const auto& c : cases)
    {
        const auto sums = MM::evaluate ({{c.slot, c.slot}}, sources); // two slots on one destination add up
        EXPECT_FLOAT_EQ (sums.oscMixMod, 2.0f * c.oscMix) << c.name;
        EXPECT_FLOAT_EQ (sums.resonanceMod, 2.0f * c.resonance) << c.name;
        EXPECT_FLOAT_EQ (sums.driveMod, 2.0f * c.drive) << c.name;
        EXPECT_FLOAT_EQ (sums.filtEnvAmountMod, 2.0f * c.filtEnvAmount) << c.name;
        // Slots on destinations 4 to 7 leave the pitch, cutoff and pulse-width sums at 0.
        EXPECT_EQ (sums.pitchMod + sums.cutoffMod + sums.pwMod, 0.0f) << c.name;
    }

    // modulated adds the sum and clamps the result to 0 to 1: 0.5 + 0.8 gives 1, and 0.2 - 0.7
    // gives 0.
    const struct
    {
        float setting, sum, expected;
    } moved[] = {{0.5f, 0.0f, 0.5f},
                 {0.5f, 0.25f, 0.75f},
                 {0.5f, 0.8f, 1.0f},
                 {0.2f, -0.7f, 0.0f},
                 {1.0f, -1.0f, 0.0f}};

    for (const auto& m : moved)
        EXPECT_EQ (MM::modulated (m.setting, m.sum), m.expected) << m.setting << " + " << m.sum;
}

// A slot aimed at one of the destinations 4 to 7 sounds like the setting it moves to, and unlike the
// setting it starts from. The source is the velocity, so the moved setting is known.
TEST (MatrixDestinations, EachSoundsLikeTheSettingItMovesTo)
{
    // Saw and square through filter model 0 at 800 Hz, with resonance, envelope amount and mix set
    // away from both ends of their ranges.
    auto patch = [] (EngineParams& p)
    {
        p.osc1Type = Waveforms::saw;
        p.osc2Type = Waveforms::square;
        p.filterType = 0;
        p.cutoff = 800.0f;
        p.resonance = 0.3f;
        p.filterEnv = 0.5f;
        p.fSustain = 0.6f;
        p.oscMix = 0.5f;
    };

    using Set = std::function<void (EngineParams&)>;
    const Set asIs = [] (EngineParams&) {};

    // At velocity 0.8 each slot adds 0.8 × amount: -0.5 takes the osc mix from 0.5 to 0.1, and 1
    // adds 0.8, which clamps the mix at 1. 0.75 takes resonance from 0.3 to 0.9, and -1 pulls
    // drive 0.7 below 0, where it is held.
    const struct
    {
        const char* name;
        Set start;
        ModSlot slot;
        Set moved;
    } cases[] = {
        {"osc mix 0.5 - 0.4",
         asIs,
         {MM::sourceVelocity, MM::destinationOscMix, -0.5f},
         [] (EngineParams& p) { p.oscMix = 0.1f; }},
        {"osc mix held at 1",
         asIs,
         {MM::sourceVelocity, MM::destinationOscMix, 1.0f},
         [] (EngineParams& p) { p.oscMix = 1.0f; }},
        {"resonance 0.3 + 0.6",
         asIs,
         {MM::sourceVelocity, MM::destinationResonance, 0.75f},
         [] (EngineParams& p) { p.resonance = 0.9f; }},
        {"drive 0 + 0.4",
         asIs,
         {MM::sourceVelocity, MM::destinationDrive, 0.5f},
         [] (EngineParams& p) { p.filterDrive = 0.4f; }},
        {"drive 0.7 held at 0",
         [] (EngineParams& p) { p.filterDrive = 0.7f; },
         {MM::sourceVelocity, MM::destinationDrive, -1.0f},
         [] (EngineParams& p) { p.filterDrive = 0.0f; }},
        {"filter env amount 0.5 - 0.4",
         asIs,
         {MM::sourceVelocity, MM::destinationFiltEnvAmount, -0.5f},
         [] (EngineParams& p) { p.filterEnv = 0.1f; }},
    };

    // Every render lasts 0.2 s of note 48 at velocity 0.8 and keeps the left channel, so all
    // renders share one duration, as largestDifference needs.
    auto render = [&] (const Set& set)
    {
        auto engine = EngineRig::steadyEngine (48000.0,
                                               [&] (EngineParams& p)
                                               {
                                                   patch (p);
                                                   set (p);
                                               });
        engine->noteOn (48, 0.8f);
        return EngineRig::play (*engine, 0.2).left;
    };

    // Largest sample-by-sample gap; b is read at a's indices, so it must be at least as long as a.
    auto largestDifference = [] (const std::vector<float>& a, const std::vector<float>& b)
    {
        float largest = 0.0f;

        for (size_t j = 0; j < a.size(); ++j)
            largest = std::max (largest, std::fabs (a[j] - b[j]));

        return largest;
    };

    for (const auto& c : cases)
    {
        const auto unmoved = render (c.start);
        const auto modulated = render (
            [&c] (EngineParams& p)
            {
                c.start (p);
                p.mod[1] = c.slot;
            });
        const auto expected = render (c.moved);

        // The modulated render must match the static target closely and also differ audibly from
        // where it started.
        EXPECT_LT (largestDifference (modulated, expected), 1e-4f) << c.name;
        EXPECT_GT (largestDifference (modulated, unmoved), 0.01f) << c.name << " changes nothing audible";
        // A silent target would let the first check pass on two quiet renders.
        EXPECT_GT (EngineRig::rms (expected, 0, expected.size()), 0.01f) << c.name;
    }
}

// The resonance a note captured moves with the matrix per sample: an LFO on it makes the resonant
// peak come and go while the note sounds, and the filter stays finite across the whole range.
TEST (MatrixDestinations, ResonanceFollowsAnLfoWithinItsRange)
{
    // A 110 Hz saw through filter model 2 at 1210 Hz. LFO 2 at 1 Hz with amount 1 swings resonance
    // 0.5 by up to 1 each way, and the sums 1.5 and -0.5 clamp to 1 and 0, as in the first test's
    // table.
    auto engine = EngineRig::steadyEngine (44100.0,
                                           [] (EngineParams& p)
                                           {
                                               p.osc1Type = Waveforms::saw;
                                               p.filterType = 2;
                                               p.cutoff = 1210.0f;
                                               p.resonance = 0.5f;
                                               p.lfo2Rate = 1.0f;
                                               p.mod[0] = {MM::sourceLfo2, MM::destinationResonance, 1.0f};
                                           });
    engine->noteOn (45, 1.0f);
    const auto out = EngineRig::play (*engine, 1.0);

    // LFO 2's peak at 0.25 s carries the resonance to 1, its trough at 0.75 s to 0. The explicit
    // state-variable steps ring near half the nominal cutoff: the 5th and 6th harmonics against the
    // fundamental.
    auto ringAt = [&out] (double at)
    {
        // 1100 samples either side, about 25 ms at 44.1 kHz, so at 0.25 s the window runs from
        // 9925 to 12125.
        const auto from = (size_t) (at * 44100.0) - 1100;
        const auto to = from + 2200;
        auto m = [&] (double hz) { return EngineRig::magnitudeAt (out.left, from, to, hz, 44100.0); };
        // Half the 1210 Hz cutoff is 605 Hz, between the 5th harmonic at 550 Hz and the 6th at 660
        // Hz.
        return (m (550.0) + m (660.0)) / m (110.0);
    };

    // At full resonance those harmonics must stand at least three times stronger, relative to the
    // fundamental, than at resonance 0.
    EXPECT_GT (ringAt (0.25), 3.0f * ringAt (0.75));

    for (const float y : out.left)
        ASSERT_TRUE (std::isfinite (y));
}
} // namespace
