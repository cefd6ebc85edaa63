#pragma once

#include "EngineParams.h"
#include "EnvelopeLanes.h"
#include "HeldKeys.h"
#include "LadderLanes.h"
#include "Lfo.h"
#include "LfoRouting.h"
#include "LinearRamp.h"
#include "MatrixLanes.h"
#include "ModulationMatrix.h"
#include "NoiseGenerator.h"
#include "OscillatorLanes.h"
#include "StereoChorus.h"
#include "Voice.h"

#include <array>
#include <cstdint>

// The instrument's voice engine. Block processing copies a parameter snapshot into params, then
// renders the block in stretches between its events, applying each event (noteOn, noteOff,
// releaseAll, modWheel) where it stands. No locks: every operation runs on the thread that
// processes audio, never two at once.
class SynthEngine
{
public:
    static constexpr int numVoiceSlots = 16;

    EngineParams params;
    float sampleRate = 44100.0f;
    float blockPeak = 0.0f;     // peak output magnitude of the last render call, then of the whole block
    float glideCoef = 0.0f;     // one over the glide time in samples, set every block
    std::int32_t lastNote = -1; // the note of the last note-on; -1: none, so no glide
    float modWheel = 0.0f;      // controller 1, 0..1: the matrix source "ModWheel"
    HeldKeys heldKeys;          // the keys down now, in both modes, so mono mode can return to one
    std::array<Voice, numVoiceSlots> voices;
    Lfo lfo1;
    Lfo lfo2;
    StereoChorus stereoChorus;
    NoiseGenerator noise; // this engine's own sequence, shared by its voices

    // The controls that every sounding note follows, each moving to a new setting over
    // controlRampSeconds: pan, filter drive, the two pulse widths and the LFOs' amounts.
    static constexpr float controlRampSeconds = 0.01f;
    LinearRamp panRamp, driveRamp, pulseWidth1Ramp, pulseWidth2Ramp, lfo1AmountRamp, lfo2AmountRamp;

    // Once no voice sounds and the chorus line has fallen silent, render skips the per-sample work and
    // leaves exactly the output and state the full render would. Cleared only to hold the skip to
    // the full render.
    bool skipsSilence = true;

    // Voices that all hold at their sustain start each sample in one pass, with exactly the output
    // and state of the voice-by-voice start. Cleared only to hold the pass to the voice-by-voice one.
    bool groupsSteadyVoices = true;

    // Unless a voice glides, every voice's envelopes, matrix and levels start each sample on lanes,
    // with exactly the output and state of the voice-by-voice start. Cleared only to hold the lanes
    // to the voice-by-voice start.
    bool startsVoicesOnLanes = true;

    // Sizes the voices' comb lines for the default rate, so that a comb voice sounds even in blocks a
    // host processes before its first prepare. Both LFOs swing fully (depth 1): their Amount
    // controls, and the matrix slots' amounts, scale them.
    SynthEngine();

    // Takes the sample rate (44100 unless positive), silences every voice at once, forgets the held
    // keys and puts the mod wheel back to 0. Allocates (the comb and chorus lines): never call it
    // while rendering.
    void prepare (double newSampleRate);

    // Poly mode: starts the note on a free voice among the first params.maxVoices slots, or steals
    // the quietest. Mono mode: while another key is held, moves the sounding voice to the note
    // without restarting its envelopes (legato), else starts the note as in poly mode; then
    // releases every other voice, so that one voice sounds.
    void noteOn (std::int32_t noteNumber, float noteVelocity);

    // Poly mode: releases every voice sounding the note. Mono mode: when the note is the sounding one
    // and other keys are still held, the voice returns to the most recent of them (legato);
    // otherwise the voices sounding the note are released.
    void noteOff (std::int32_t noteNumber);

    // Releases every sounding voice and forgets the last note and the held keys.
    void releaseAll();

    // What every block does once params holds its snapshot, before its events: the LFOs' rates and
    // onset delays and the glide coefficient follow the new settings.
    void startBlock() noexcept;

    // Adds the next numSamples samples to the first one or two channels (numChannels is capped at 2). With
    // two channels and the chorus on, the chorus writes both channels instead of adding to them.
    void render (float* const* outputs, std::int32_t numChannels, std::int32_t numSamples);

    // The voices run several at a time on lanes: eight where the processor has AVX2 (the default),
    // or four with the SSE2 that every x86-64 processor has. Both give the same output, bit for bit.
    void allowEightLanes (bool allowed) noexcept
    {
        oscillatorLanes.allowEightLanes (allowed);
        matrixLanes.allowEightLanes (allowed);
        envelopeLanes.allowEightLanes (allowed);
        for (auto& ladder : ladders)
            ladder.allowEightLanes (allowed);
    }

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
    void startVoice (std::int32_t slot, std::int32_t noteNumber, float noteVelocity) noexcept;
    void tuneVoice (std::int32_t slot, std::int32_t noteNumber) noexcept;
    void moveVoiceToNote (std::int32_t slot, std::int32_t noteNumber) noexcept;
    std::int32_t soundingMonoVoice() const noexcept;
    void monoNoteOn (std::int32_t noteNumber, float noteVelocity) noexcept;
    void monoNoteOff (std::int32_t noteNumber) noexcept;
    void releaseVoicesOf (std::int32_t noteNumber) noexcept;
    void releaseAllBut (std::int32_t slot) noexcept;
    void setControlTargets() noexcept;
    bool isSilent (std::int32_t numChannels) const noexcept;
    void renderSilence (float* const* outputs, std::int32_t numChannels, std::int32_t numSamples) noexcept;

    // A render call runs in stretches of samples. For each sample, every sounding voice takes its
    // glide, envelopes and modulation, then the oscillators run on lanes, several voices at a time,
    // and the four-stage ladders' inputs are prepared on lanes too (other filter models run voice by
    // voice). Each ladder feedback runs one sample behind, alongside the next sample's voices. Once a
    // stretch is through, the voices' parts are added up in slot order and written out.
    void startVoices() noexcept;
    void renderVoicesAt (std::int32_t step) noexcept;
    float voiceSumAt (std::int32_t step) const noexcept;
    void finishVoices() noexcept;

    // One sample of one voice in two halves: first its glide, envelopes and modulation, then (once
    // the oscillator lanes have run) its filter and its part in the mix, unless the ladder lanes
    // take those.
    void startVoiceSample (std::int32_t slot, const SampleControls& controls) noexcept;
    void filterVoiceSample (std::int32_t step, std::int32_t slot) noexcept;

    // A held chord spends most of its time with every envelope at its sustain level, no glide and no
    // noise: then a voice's sample start only passes its unchanged levels on, with the matrix's sums
    // of the sample's LFOs, and one pass for all of them does what startVoiceSample would do for each.
    struct StretchSample;
    bool voicesHoldSteady() const noexcept;
    void startSteadyVoicesSample (StretchSample& sample, const SampleControls& controls) noexcept;
    void listSoundingVoices() noexcept;

    // With the matrix: its lanes set up for the sounding voices, their levels from the voices
    // (holding steady) or from the envelope lanes, and the oscillator and ladder lanes reading it.
    void startMatrixLanes (bool levelsFromEnvelopeLanes) noexcept;

    // One sample of the matrix and the LFOs' routes on its lanes, and the pitch factors they give.
    void evaluateMatrixLanes (const SampleControls& controls) noexcept;

    // Outside the steady hold, while no voice glides, the voices' envelopes step on lanes, the matrix
    // runs on lanes from their levels, and the levels pass to the ladders a register at a time where
    // every voice is on one ladder. What stays voice by voice (the noise draws, the voices filtering
    // on their own, the ending voices) runs in slot order, as the voice-by-voice start has it.
    bool voicesGlide() const noexcept;
    void startLaneVoices() noexcept;
    void startLaneVoicesSample (StretchSample& sample, const SampleControls& controls) noexcept;
    void endLaneVoices (const SampleControls& controls) noexcept;

    // What the matrix's sums and the LFOs' routes do to one voice in one sample.
    struct VoiceModulation
    {
        float pitchMod = 0.0f;
        float pwMod = 0.0f;
        float cutoffMod = 0.0f;
        float oscMix = 0.0f;
        FilterModulation filter;
    };

    VoiceModulation modulationOf (const ModulationMatrix::Sums& mod,
                                  const SampleControls& controls) const noexcept;

    // Without the matrix every voice has the same modulation: set on every lane once per sample.
    void setModulationOfAll (const SampleControls& controls) noexcept;

    // Adds one frame of the voices' sum, panned, to the channels (right is null for one channel);
    // returns its magnitude, for the peak.
    float writeFrame (float s, float pan, float* left, float* right, std::int32_t j) noexcept;

    // Writes one frame of the chorus's two sides, panned, over the channels; returns its magnitude.
    static float writePanned (float l, float r, float pan, float* left, float* right, std::int32_t j) noexcept;

    // Set for each render call: whether the matrix acts at all and whether it takes either LFO;
    // whether the noise generator's values reach the sound (when they do not, the draws are only
    // counted, and the sequence moves on by that count at the end); each voice's "Keytrack" source.
    bool matrixInUse = false;
    bool matrixTakesLfo1 = false;
    bool matrixTakesLfo2 = false;
    bool noiseHeard = true;
    std::uint64_t skippedNoiseDraws = 0;

    // Set for each render call: the voices sounding, in slot order (the lane path drops those whose
    // release ends), the noise draws they skip per sample, and the ladder they are all on, if they are
    // on one (its lanes then are the oscillators' lanes); the pulse widths of the last sample, which
    // the voices take once the render ends, when they start together.
    std::int32_t numSounding = 0;
    std::array<std::int32_t, numVoiceSlots> soundingSlots{};
    std::uint64_t soundingNoiseDraws = 0;
    std::int32_t soundingLadder = -1;
    float lastPulseWidth1 = 0.5f;
    float lastPulseWidth2 = 0.5f;

    // Set when every sounding voice holds steady (voicesHoldSteady), with the amplitude route their
    // levels last took (once the first sample has set them).
    bool steadyVoices = false;
    bool steadyLevelsSet = false;
    float steadyAmpScale = 0.0f;

    // With the matrix, the steady or lane voices' modulation on lanes, and their pitch factors.
    MatrixLanes matrixLanes;
    alignas (32) std::array<float, numVoiceSlots> matrixPitch{};

    // Set when the voices start on lanes, whose envelopes these are.
    bool laneVoices = false;
    EnvelopeLanes envelopeLanes;

    // Whether any sounding voice filters on its own, off the ladder lanes.
    bool voicesFilterOnTheirOwn = true;
    std::array<float, numVoiceSlots> keytrackOfSlot{};

    static_assert (LadderLanes::maxLanes == numVoiceSlots && OscillatorLanes::maxLanes == numVoiceSlots);
    OscillatorLanes oscillatorLanes;
    std::array<LadderLanes, 2> ladders{LadderLanes{4}, LadderLanes{2}}; // "Ladder 24dB", "Ladder 12dB"
    std::array<std::int32_t, numVoiceSlots> oscillatorLaneOfSlot{};
    std::array<std::int32_t, numVoiceSlots> ladderOfSlot{}; // the index in ladders; -1: filters on its own
    std::array<std::int32_t, numVoiceSlots> ladderLaneOfSlot{};
    VoiceModulation sharedModulation;

    // What the lanes' shared modulation was last set from in this render call, if it was.
    bool sharedModulationSet = false;
    LfoRouting sharedRouting;
    float sharedDrive = 0.0f;
    RememberedCall pitchFactorMemo; // the LFOs' pitch routes are the same for every voice

    // What the first half of a voice's sample leaves for the second, for a voice filtering on its own.
    struct VoiceSample
    {
        float filterEnvLevel = 0.0f;
        float cutoffMod = 0.0f;
        FilterModulation filterModulation;
        float level = 0.0f; // the amplitude envelope times the LFOs' amplitude route
    };

    std::array<VoiceSample, numVoiceSlots> voiceSamples{};

    // What each sample of a stretch keeps until the voices' parts are added up.
    struct StretchSample
    {
        float pan = 0.0f;
        std::int32_t numRendered = 0;
        std::array<std::int32_t, numVoiceSlots> rendered{}; // the voices that sounded, in slot order
        std::array<float, numVoiceSlots> partOfSlot{};      // the parts of voices filtering on their own
    };

    std::array<StretchSample, LadderLanes::maxStretch> stretchSamples{};

    // A stretch's mix of the voices, and the chorus's two sides of it.
    std::array<float, LadderLanes::maxStretch> stretchMix{}, chorusLeft{}, chorusRight{};

    // The voices whose release ended in the current sample: their lanes stop after it.
    std::array<std::int32_t, numVoiceSlots> endingSlots{};
    std::int32_t numEnding = 0;
};
