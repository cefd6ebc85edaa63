#pragma once

#include "Envelope.h"
#include "Lanes.h"
#include "Voice.h"

#include <array>
#include <cstdint>

// Both envelopes of several voices at once, one voice per lane in the oscillator lanes' order (the
// active voices in slot order): each lane steps as Envelope::step does, in the same operations and
// order, with the stage changes made by selects, so every level, stage and hold count is the single
// envelope's bit for bit. Holds the envelopes while a render call runs: gather before, scatter after.
class EnvelopeLanes
{
public:
    static constexpr int maxLanes = 16;

    // Takes both envelopes of every active voice, in slot order.
    void gather (const std::array<Voice, maxLanes>& voices) noexcept;

    // Gives the voices their envelopes' stages, levels and hold counts back.
    void scatter (std::array<Voice, maxLanes>& voices) const noexcept;

    int size() const noexcept { return numLanes; }

    // Steps both envelopes of every lane whose voice sounds, and sets each lane's level: its amplitude
    // envelope times ampScale (the LFOs' amplitude route). Returns whether the amplitude envelope of
    // any of those lanes is Idle afterwards: its voice ends with this sample.
    bool step (float ampScale) noexcept;

    bool ended (int lane) const noexcept
    {
        const auto at = static_cast<size_t> (lane);
        return live[at] != 0 && amp.stage[at] == Envelope::Idle;
    }

    // After the sample in which a voice's amplitude envelope ends: its lane stops.
    void endLane (int lane) noexcept { live[static_cast<size_t> (lane)] = 0; }

    // Each lane's values after the last step, in arrays of maxLanes values.
    const float* ampLevels() const noexcept { return amp.level.data(); }
    const float* filterLevels() const noexcept { return filter.level.data(); }
    const float* levels() const noexcept { return level.data(); }

private:
    using Lane = std::array<float, maxLanes>;
    using IntLane = std::array<std::int32_t, maxLanes>;

    // One envelope of every lane; hasHold is all ones where true.
    struct alignas (32) Arrays
    {
        Lane level{}, attackInc{}, decayCoef{}, releaseCoef{}, sustain{};
        IntLane stage{}, type{}, hasHold{}, holdSamples{}, holdLeft{};
    };

    static void gatherOne (Arrays& lanes, size_t lane, const Envelope& envelope) noexcept;
    static void scatterOne (const Arrays& lanes, size_t lane, Envelope& envelope) noexcept;

    template <typename F>
    bool stepGroup (int first, float ampScale) noexcept;
    bool stepFourLanes (float ampScale) noexcept;
    bool stepEightLanes (float ampScale) noexcept;

    Arrays amp, filter;
    alignas (32) Lane level{};
    alignas (32) IntLane live{};
    std::array<std::int32_t, maxLanes> slotOfLane{};
    int numLanes = 0;
    bool eightLanes = eightLanesAvailable();

public:
    // Eight lanes at a time where the processor has AVX2 (the default), or four.
    void allowEightLanes (bool allowed) noexcept { eightLanes = allowed && eightLanesAvailable(); }
};
