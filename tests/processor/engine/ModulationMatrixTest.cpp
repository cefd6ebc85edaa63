/*
 * Checks that ModulationMatrix::evaluate adds each slot's source value times its amount into the
 * pitch, cutoff or pulse-width sum named by its destination. It also checks that keytrackValue is
 * linear in frequency. Every table row is evaluated against the same fixed sources from
 * voiceSources, so each expected sum can be worked out by hand.
 */
#include "ModulationMatrix.h"

#include <gtest/gtest.h>

namespace
{
using MM = ModulationMatrix;

// Each source gets a value of its own, so a slot that reads the wrong source gives a wrong sum.
// The mod wheel is left unset, and the mod-wheel row expects 0 from it.
ModulationMatrix::Sources voiceSources()
{
    MM::Sources s;
    s.lfo1 = 0.25f;
    s.lfo2 = -0.5f;
    s.ampEnv = 0.6f;
    s.filtEnv = 0.3f;
    s.velocity = 0.8f;
    s.keytrack = 1.0f;
    return s;
}

TEST (ModulationMatrix, RoutesEachSourceToItsDestinationScaledByTheAmount)
{
    struct Case
    {
        const char* name;
        // The aggregate initialiser value-initialises any slots a row does not list, and the rows
        // expect no contribution from them.
        std::array<ModSlot, 4> slots;
        float pitch, cutoff, pw;
    };

    // Worked sums: velocity 0.8 × 0.5 gives cutoff 0.4. Pulse width takes half, so amp env 0.6 ×
    // 1.0 × 0.5 gives 0.3. LFO 2 at −0.5 × −0.5 gives +0.25. In the four-slot row, cutoff is 0.8 +
    // 0.3 = 1.1, pulse width is 0.25 × 0.5 = 0.125 and pitch is 1.0 × 0.5 = 0.5.
    const Case cases[] = {
        {"velocity to cutoff", {{{MM::sourceVelocity, MM::destinationCutoff, 0.5f}}}, 0.0f, 0.4f, 0.0f},
        {"amp env to PW is halved",
         {{{MM::sourceAmpEnv, MM::destinationPulseWidth, 1.0f}}},
         0.0f,
         0.0f,
         0.3f},
        {"LFO 1 to pitch", {{{MM::sourceLfo1, MM::destinationPitch, 1.0f}}}, 0.25f, 0.0f, 0.0f},
        {"LFO 2 negative amount", {{{MM::sourceLfo2, MM::destinationCutoff, -0.5f}}}, 0.0f, 0.25f, 0.0f},
        {"filter env", {{{MM::sourceFiltEnv, MM::destinationPitch, 1.0f}}}, 0.3f, 0.0f, 0.0f},
        {"keytrack", {{{MM::sourceKeytrack, MM::destinationPitch, -1.0f}}}, -1.0f, 0.0f, 0.0f},
        {"mod wheel gives 0", {{{MM::sourceModWheel, MM::destinationPitch, 1.0f}}}, 0.0f, 0.0f, 0.0f},
        {"source off", {{{MM::sourceOff, MM::destinationPitch, 1.0f}}}, 0.0f, 0.0f, 0.0f},
        {"destination off", {{{MM::sourceVelocity, MM::destinationOff, 1.0f}}}, 0.0f, 0.0f, 0.0f},
        {"two slots on pitch add up",
         {{{MM::sourceVelocity, MM::destinationPitch, 0.5f}, {MM::sourceAmpEnv, MM::destinationPitch, 1.0f}}},
         1.0f,
         0.0f,
         0.0f},
        {"all four slots",
         {{{MM::sourceVelocity, MM::destinationCutoff, 1.0f},
           {MM::sourceLfo1, MM::destinationPulseWidth, 1.0f},
           {MM::sourceKeytrack, MM::destinationPitch, 0.5f},
           {MM::sourceFiltEnv, MM::destinationCutoff, 1.0f}}},
         0.5f,
         1.1f,
         0.125f},
        {"destinations 4 to 7 reach no sum",
         {{{MM::sourceVelocity, MM::destinationOscMix, 1.0f},
           {MM::sourceVelocity, MM::destinationResonance, 1.0f},
           {MM::sourceVelocity, MM::destinationDrive, 1.0f},
           {MM::sourceVelocity, MM::destinationFiltEnvAmount, 1.0f}}},
         0.0f,
         0.0f,
         0.0f},
    };

    for (const auto& c : cases)
    {
        const auto sums = MM::evaluate (c.slots, voiceSources());
        EXPECT_FLOAT_EQ (sums.pitchMod, c.pitch) << c.name;
        EXPECT_FLOAT_EQ (sums.cutoffMod, c.cutoff) << c.name;
        EXPECT_FLOAT_EQ (sums.pwMod, c.pw) << c.name;
    }
}

TEST (ModulationMatrix, KeytrackIsLinearInFrequency)
{
    const struct
    {
        float freqHz, value;
    } cases[] = {{440.0f, 1.0f}, {220.0f, 0.0f}, {880.0f, 3.0f}, {110.0f, -0.5f}};

    // The cases fit value = freqHz / 220 − 1: 440 Hz gives 1, 880 Hz gives 3 and 110 Hz gives
    // −0.5, with 220 Hz as the zero point.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (MM::keytrackValue (c.freqHz), c.value) << c.freqHz;
}
} // namespace
