#pragma once

#include "FilterModulation.h"
#include "Lanes.h"
#include "Voice.h"

#include <array>
#include <cstdint>

// A ladder model, the four-stage "Ladder 24dB" or the two-stage "Ladder 12dB", on several voices at
// once, one voice per lane: each lane does what Voice::filterSample does for the model, the drive,
// the cutoff, the coefficient and the ladder, in the same operations and order, so the output is the
// scalar voice's bit for bit. The
// costly library calls (the cutoff's power, the tangent, the drive's power and the coefficient
// limit) are made for a lane only when their argument changed since its last sample.
// Holds the voices' ladder states while a render call runs: gather before, scatter after.
class LadderLanes
{
public:
    static constexpr int maxLanes = 16;

    // stages: 4 for "Ladder 24dB" (and any model number the engine does not know, as the voice's
    // own filter takes it), 2 for "Ladder 12dB".
    explicit LadderLanes (int stages) noexcept : stageCount (stages) {}

    // Takes the voices of this model among the active ones, in slot order, with their filter states
    // and the filter settings their notes captured. laneOfSlot receives each slot's lane, or -1 for a
    // voice that does not run here. Their inputs come from the oscillator lanes given by
    // oscillatorLaneOfSlot.
    void gather (std::array<Voice, maxLanes>& voices, std::array<std::int32_t, maxLanes>& laneOfSlot,
                 const std::array<std::int32_t, maxLanes>& oscillatorLaneOfSlot) noexcept;

    // Gives the voices their filter states back.
    void scatter (std::array<Voice, maxLanes>& voices) const noexcept;

    int size() const noexcept { return numLanes; }

    // One lane's envelope inputs for the coming sample, as Voice::filterSample takes them, and the
    // voice's level (its amplitude envelope times the LFOs' amplitude route) for its part in the mix.
    // Per-lane values are stored only when they change: a value stored lane by lane and then loaded
    // as a whole register makes the processor wait for the stores.
    void setEnvelopes (int lane, float filterEnvLevel, float level) noexcept
    {
        const auto at = static_cast<size_t> (lane);
        storeIfChanged (lanes.filterEnvLevel[at], filterEnvLevel);
        storeIfChanged (lanes.level[at], level);
    }

    // Every lane's envelope inputs and level at once, from arrays of maxLanes values in this ladder's
    // lane order, worked out on lanes elsewhere: copied as whole registers.
    void setEnvelopesOfAll (const float* filterEnvLevels, const float* levels) noexcept
    {
        __builtin_memcpy (lanes.filterEnvLevel.data(), filterEnvLevels, sizeof lanes.filterEnvLevel);
        __builtin_memcpy (lanes.level.data(), levels, sizeof lanes.level);
    }

    // The modulation of one lane, or of every lane alike, as Voice::filterSample takes it.
    void setModulation (int lane, float cutoffMod, const FilterModulation& modulation) noexcept
    {
        const auto at = static_cast<size_t> (lane);
        storeIfChanged (lanes.cutoffMod[at], cutoffMod);
        storeIfChanged (lanes.drive[at], modulation.drive);
        storeIfChanged (lanes.resonanceMod[at], modulation.resonanceMod);
        storeIfChanged (lanes.envAmountMod[at], modulation.envAmountMod);
        storeIfChanged (lanes.envAmountScale[at], modulation.envAmountScale);
        shared.modulation = false;
        laneModulation = {};
    }

    // Every lane's modulation, worked out on lanes elsewhere and read where it lies: arrays of
    // maxLanes values, in lane order, that stay put until the modulation is set again.
    struct LaneModulation
    {
        const float* cutoffMod = nullptr;
        const float* drive = nullptr;
        const float* resonanceMod = nullptr;
        const float* envAmountMod = nullptr;
        const float* envAmountScale = nullptr;
    };

    void readModulationFrom (const LaneModulation& modulation) noexcept
    {
        laneModulation = modulation;
        shared.modulation = false;
    }

    void setModulationOfAll (float cutoffMod, const FilterModulation& modulation) noexcept
    {
        shared.cutoffMod = cutoffMod;
        shared.filter = modulation;
        shared.modulation = true;
        laneModulation = {};
    }

    // After the sample in which a voice's release ends: its lane stops.
    void endLane (int lane) noexcept { lanes.live[static_cast<size_t> (lane)] = 0; }

    // A sample's inputs are first prepared: everything that does not depend on the ladders' state
    // (the drive, the cutoff, the coefficient, the input's tanh). Its feedback runs one sample
    // later, together with the next sample's preparation, so the processor works on both at once
    // instead of waiting for the feedback's long chain of dependent steps. Prepared samples are kept
    // for a stretch of up to maxStretch samples.
    static constexpr int maxStretch = 64;

    // Runs the feedback of the sample before `step` (from step 1 on), then takes the inputs set for
    // the sample at `step` of the stretch, on every lane whose voice sounds, with the oscillator
    // lanes' samples (OscillatorLanes::outputs). Lanes without inputs keep their state. Each lane's
    // part in the mix, y x level x velocity x gain, is in output afterwards.
    void prepare (int step, float sampleRate, const float* oscillators, float gain) noexcept;

    // Runs the feedback of the stretch's last sample, numSteps - 1.
    void finishStretch (int numSteps, float gain) noexcept;

    float output (int step, int lane) const noexcept
    {
        return outputs[static_cast<size_t> (step)][static_cast<size_t> (lane)];
    }

private:
    // Sixteen lanes of each quantity, so whole registers of four or eight load and store at once.
    struct alignas (32) Arrays
    {
        using Lane = std::array<float, maxLanes>;

        // Captured by the note.
        Lane cutoff{}, resonance{}, envAmount{}, keyOctaves{}, keyTrack{}, velocity{};

        // Each sample's inputs.
        Lane x{}, filterEnvLevel{}, cutoffMod{}, drive{}, resonanceMod{}, envAmountMod{}, envAmountScale{},
            level{};

        // The ladder's state, and the last argument and result of each costly call.
        Lane s1{}, s2{}, s3{}, s4{}, g{}, k{};
        Lane exponent{}, power{}, tangent{}, limitK{}, limit{}, driveGain{}, drivePower{};
        std::array<std::int32_t, maxLanes> live{};
    };

    // One prepared sample: the ladder's input after the drive and its tanh, the coefficient, the
    // feedback gain and the level, on the lanes marked live.
    struct alignas (32) Step
    {
        Arrays::Lane input{}, g{}, k{}, level{};
        std::array<std::int32_t, maxLanes> live{};
    };

    // The values every lane shares.
    struct Shared
    {
        float cutoffMod = 0.0f;
        FilterModulation filter;
        bool modulation = false; // cutoffMod and filter are here rather than per lane
    };

    static void storeIfChanged (float& stored, float value) noexcept
    {
        if (__builtin_memcmp (&stored, &value, sizeof value) != 0)
            stored = value;
    }

    template <typename F, int stages>
    void prepareGroup (int step, int first, float sampleRate, const float* oscillators) noexcept;
    template <typename F, int stages>
    void feedbackGroup (int step, int first, float gain) noexcept;
    template <typename F, int stages>
    void run (int feedbackStep, int prepareStep, float sampleRate, const float* oscillators,
              float gain) noexcept;
    void runFourLanes (int feedbackStep, int prepareStep, float sampleRate, const float* oscillators,
                       float gain) noexcept;
    void runEightLanes (int feedbackStep, int prepareStep, float sampleRate, const float* oscillators,
                        float gain) noexcept;

    int stageCount;
    Arrays lanes;
    Shared shared;
    LaneModulation laneModulation;
    std::array<std::int32_t, maxLanes> oscillatorLaneOfLane{};
    bool oscillatorsInPlace = true; // each lane's oscillators in the oscillator lane of the same index
    std::array<Step, maxStretch> steps;
    alignas (32) std::array<Arrays::Lane, maxStretch> outputs;
    std::array<std::int32_t, maxLanes> slotOfLane{};
    int numLanes = 0;
    bool eightLanes = eightLanesAvailable();

public:
    // Eight lanes at a time where the processor has AVX2 (the default), or four.
    void allowEightLanes (bool allowed) noexcept { eightLanes = allowed && eightLanesAvailable(); }
};
