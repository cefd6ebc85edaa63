#pragma once

#include "Voice.h"

#include <array>
#include <cstdint>

// The four-stage ladder ("Ladder 24dB") of several voices at once, one voice per lane: each lane
// does what Voice::filterSample does for the model, the drive, the coefficient and the ladder, in
// the same operations and order, so the output is the scalar voice's bit for bit. The render hands
// each sample's inputs over lane by lane, runs the lanes, and takes each voice's part of the mix.
// Holds the voices' ladder states while a render call runs: gather before, scatter after.
class LadderLanes
{
public:
    static constexpr int maxLanes = 16;

    // Takes the ladder voices among the active ones, in slot order, with their filter states.
    // laneOfSlot receives each slot's lane, or -1 for a voice that does not run here.
    void gather (std::array<Voice, maxLanes>& voices,
                 std::array<std::int32_t, maxLanes>& laneOfSlot) noexcept;

    // Gives the voices their filter states back.
    void scatter (std::array<Voice, maxLanes>& voices) const noexcept;

    int size() const noexcept { return numLanes; }

    // One lane's inputs for the coming sample, worked out from the voice as Voice::filterSample
    // would: the oscillators' sample, the filter envelope's level, the cutoff modulation and what
    // the modulation does to drive, resonance and envelope amount; then the voice's level
    // (its amplitude envelope times the LFO's amplitude route) and velocity for its part in the mix.
    void setInputs (int lane, Voice& voice, float x, float filterEnvLevel, float cutoffMod, float sampleRate,
                    const FilterModulation& modulation, float level) noexcept;

    // Runs one sample on every lane that has inputs, and leaves the others as they were. Each lane's
    // part in the mix, y x level x velocity x gain, is in output afterwards.
    void process (float sampleRate, float gain) noexcept;

    float output (int lane) const noexcept { return lanes.output[static_cast<size_t> (lane)]; }

private:
    // Sixteen lanes of each quantity, so whole registers of four or eight load and store at once.
    struct alignas (32) Arrays
    {
        using Lane = std::array<float, maxLanes>;
        Lane x{}, drive{}, driveGain{}, drivePower{}, cutoff{}, k{}, limit{}, level{}, velocity{};
        Lane s1{}, s2{}, s3{}, s4{}, g{}, angle{}, tangent{}, output{};
        std::array<std::int32_t, maxLanes> live{};
    };

    template <typename F>
    void processGroup (int first, float sampleRate, float gain) noexcept;
    void processFourLanes (float sampleRate, float gain) noexcept;
    void processEightLanes (float sampleRate, float gain) noexcept;

    Arrays lanes;
    std::array<std::int32_t, maxLanes> slotOfLane{};
    std::array<RememberedCall, maxLanes> drivePowerOfSlot; // the drive gain to the power -0.3
    int numLanes = 0;
    bool eightLanes = __builtin_cpu_supports ("avx2");
};
