#pragma once

#include "EngineParams.h"
#include "Lfo.h"
#include "LfoRouting.h"
#include "LinearRamp.h"
#include "NoiseGenerator.h"
#include "StereoChorus.h"
#include "Voice.h"

#include <array>
#include <cstdint>

// The instrument's voice engine. Block processing copies a parameter snapshot into params, applies
// the block's notes through noteOn, noteOff and releaseAll, then calls render once. No locks: every
// operation runs on the thread that processes audio, never two at once.
class SynthEngine
{
public:
    static constexpr int numVoiceSlots = 16;

    EngineParams params;
    float sampleRate = 44100.0f;
    float blockPeak = 0.0f;     // peak output magnitude of the last rendered block
    float glideCoef = 0.0f;     // one over the glide time in samples, set every block
    std::int32_t lastNote = -1; // the note of the last note-on; -1: none, so no glide
    std::array<Voice, numVoiceSlots> voices;
    Lfo lfo1;
    Lfo lfo2;
    StereoChorus stereoChorus;
    NoiseGenerator noise; // this engine's own sequence, shared by its voices

    // The controls that every sounding note follows, each moving to a new setting over
    // controlRampSeconds: pan, filter drive, the two pulse widths and the LFOs' amounts.
    static constexpr float controlRampSeconds = 0.01f;
    LinearRamp panRamp, driveRamp, pulseWidth1Ramp, pulseWidth2Ramp, lfo1AmountRamp, lfo2AmountRamp;

    // Sizes the voices' comb lines for the default rate, so that a comb voice sounds even in blocks a
    // host processes before its first prepare. Both LFOs swing fully (depth 1): their Amount
    // controls, and the matrix slots' amounts, scale them.
    SynthEngine();

    // Takes the sample rate (44100 unless positive) and silences every voice at once. Allocates
    // (the comb and chorus lines): never call it while rendering.
    void prepare (double newSampleRate);

    // Starts a note on a free voice among the first params.maxVoices slots, or steals the quietest.
    void noteOn (std::int32_t noteNumber, float noteVelocity);

    // Releases every voice sounding the note, unless it is locked against note-offs.
    void noteOff (std::int32_t noteNumber);

    // Releases every sounding voice, locked or not, and forgets the last note.
    void releaseAll();

    // Adds one block to the first one or two channels (numChannels is capped at 2). With two
    // channels and the chorus on, the chorus writes both channels instead of adding to them.
    void render (float* const* outputs, std::int32_t numChannels, std::int32_t numSamples);

private:
    // The per-sample values that every voice of one sample shares.
    struct SampleControls
    {
        float lfo1 = 0.0f;
        float lfo2 = 0.0f;
        LfoRouting routing;
        float drive = 0.0f;
        float pulseWidth1 = 0.5f;
        float pulseWidth2 = 0.5f;
    };

    // Set by construction and prepare: the next render starts the control ramps at their settings
    // instead of moving from stale values, since nothing sounds yet.
    bool rampsStartAtSettings = true;

    std::int32_t chooseVoice() const noexcept;
    void lockSoundingVoicesForMonoNote() noexcept;
    void setControlTargets() noexcept;
    void renderVoice (Voice& voice, const SampleControls& controls, float& sum) noexcept;
};
