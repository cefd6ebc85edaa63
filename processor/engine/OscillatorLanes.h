#pragma once

#include "EngineParams.h"
#include "Lanes.h"
#include "NoiseGenerator.h"
#include "Voice.h"

#include <array>
#include <cstdint>

// The oscillators of several voices at once, one voice per lane: each lane does what
// Voice::oscillatorSample does, copy after copy, in the same operations and order, so its sample is
// the scalar voice's bit for bit. The noise values a voice uses are drawn when its inputs are set,
// voice after voice in slot order and within a voice copy after copy (oscillator 1, oscillator 2,
// the noise term), so the shared sequence is drawn just as the scalar voices draw it.
// Holds the voices' phases while a render call runs: gather before, scatter after.
class OscillatorLanes
{
public:
    static constexpr int maxLanes = 16;

    // Takes every active voice, in slot order, with its phases and unison layout. laneOfSlot
    // receives each slot's lane, or -1 for a silent slot.
    void gather (const std::array<Voice, maxLanes>& voices,
                 std::array<std::int32_t, maxLanes>& laneOfSlot) noexcept;

    int size() const noexcept { return numLanes; }

    // Gives the voices their phases back.
    void scatter (std::array<Voice, maxLanes>& voices) const noexcept;

    // A gliding voice's increments, as its glide step leaves them.
    void setIncrements (int lane, const Voice& voice) noexcept
    {
        const auto at = static_cast<size_t> (lane);
        lanes.inc1[at] = voice.inc1;
        lanes.inc2[at] = voice.inc2;
        lanes.subInc[at] = voice.subInc;
    }

    // The lane's noise values for the coming sample, when any are heard (a noiseMix other than 0
    // or an oscillator on "Noise"), drawn as Voice::oscillatorSample draws them.
    void drawNoise (int lane, const EngineParams& params, NoiseGenerator& noise) noexcept;

    // The modulation of one lane, or of every lane alike: the pitch factor (Voice::pitchFactor of
    // the pitch modulation), the pulse-width modulation and the oscillator mix.
    void setModulation (int lane, float pitch, float pwMod, float oscMix) noexcept
    {
        const auto at = static_cast<size_t> (lane);
        lanes.pitch[at] = pitch;
        lanes.pwMod[at] = pwMod;
        lanes.oscMix[at] = oscMix;
        shared.modulation = false;
        laneModulation = {};
    }

    // Every lane's modulation, worked out on lanes elsewhere and read where it lies: arrays of
    // maxLanes values, in lane order, that stay put until the modulation is set again.
    void readModulationFrom (const float* pitch, const float* pwMod, const float* oscMix) noexcept
    {
        laneModulation = {pitch, pwMod, oscMix};
        shared.modulation = false;
    }

    void setModulationOfAll (float pitch, float pwMod, float oscMix) noexcept
    {
        shared.pitch = pitch;
        shared.pwMod = pwMod;
        shared.oscMix = oscMix;
        shared.modulation = true;
        laneModulation = {};
    }

    // The pulse widths' settings, the same for every voice.
    void setPulseWidths (float width1, float width2) noexcept
    {
        shared.pulseWidth1 = width1;
        shared.pulseWidth2 = width2;
    }

    // After the sample in which a voice's release ends: its lane stops.
    void endLane (int lane) noexcept { lanes.live[static_cast<size_t> (lane)] = 0; }

    // Runs one sample on every lane whose voice sounds; the others keep their phases. Per-lane values
    // change only when they have to: a value stored lane by lane and then loaded as a whole register
    // makes the processor wait for the stores.
    void process (const EngineParams& params, bool noiseHeard) noexcept;

    float output (int lane) const noexcept { return lanes.output[static_cast<size_t> (lane)]; }
    const float* outputs() const noexcept { return lanes.output.data(); }

private:
    static constexpr int maxCopies = 7;

    struct alignas (32) Arrays
    {
        using Lane = std::array<float, maxLanes>;
        Lane phase1{}, phase2{}, subPhase{}, inc1{}, inc2{}, subInc{}, pitch{}, pwMod{}, oscMix{};
        Lane spread{}, detune{}, centre{}, copies{}, output{};
        std::array<Lane, maxCopies> draw1{}, draw2{}, drawTerm{};
        std::array<std::int32_t, maxLanes> live{}, copyCount{};
    };

    template <typename F>
    void processGroup (int first, const EngineParams& params, bool noiseHeard) noexcept;
    void processFourLanes (const EngineParams& params, bool noiseHeard) noexcept;
    void processEightLanes (const EngineParams& params, bool noiseHeard) noexcept;

    // The values every lane shares.
    struct Shared
    {
        float pitch = 1.0f, pwMod = 0.0f, oscMix = 0.5f, pulseWidth1 = 0.5f, pulseWidth2 = 0.5f;
        bool modulation = false; // pitch, pwMod and oscMix are here rather than per lane
    };

    // Where readModulationFrom points, if it does.
    struct LaneModulation
    {
        const float* pitch = nullptr;
        const float* pwMod = nullptr;
        const float* oscMix = nullptr;
    };

    Arrays lanes;
    Shared shared;
    LaneModulation laneModulation;
    std::array<std::int32_t, maxLanes / 4> mostCopiesOfFour{}; // the most unison copies in lanes 4g..4g+3
    std::array<std::int32_t, maxLanes> slotOfLane{};
    int numLanes = 0;
    bool eightLanes = eightLanesAvailable();

public:
    // Eight lanes at a time where the processor has AVX2 (the default), or four.
    void allowEightLanes (bool allowed) noexcept { eightLanes = allowed && eightLanesAvailable(); }
};
