#pragma once

#include "Lanes.h"
#include "LfoRouting.h"
#include "ModSlot.h"

#include <array>
#include <cstdint>

// The modulation matrix and the LFOs' routes for several voices at once, one voice per lane: each
// lane computes what ModulationMatrix::evaluate and the render's per-voice modulation give, in the
// same operations and order, so every value is the single voice's bit for bit.
class MatrixLanes
{
public:
    static constexpr int maxLanes = 16;

    // The lanes' voices and their sources that hold still for a render call (the envelopes' levels
    // only for voices at their sustain); lanes from numVoices on take sources of 0, and their
    // results go unused.
    void clear (int numVoices) noexcept;
    void setVoice (int lane, float ampEnv, float filtEnv, float velocity, float keytrack) noexcept
    {
        const auto at = static_cast<size_t> (lane);
        ampEnv_[at] = ampEnv;
        filtEnv_[at] = filtEnv;
        velocity_[at] = velocity;
        keytrack_[at] = keytrack;
    }

    // Envelope levels that move from sample to sample, read where they lie (arrays of maxLanes values
    // in lane order) in place of those setVoice gave, until the next clear.
    void readEnvelopesFrom (const float* ampEnv, const float* filtEnv) noexcept
    {
        ampEnvFrom = ampEnv;
        filtEnvFrom = filtEnv;
    }

    // What is the same for every voice in one sample.
    struct Shared
    {
        float lfo1 = 0.0f;
        float lfo2 = 0.0f;
        float modWheel = 0.0f;
        LfoRouting routing;
        float oscMix = 0.5f; // the setting
        float drive = 0.0f;  // the ramped setting
    };

    // One sample's modulation on every lane, into the arrays below.
    void evaluate (const std::array<ModSlot, 4>& slots, const Shared& shared) noexcept;

    using Lane = std::array<float, maxLanes>;
    alignas (32) Lane pitchMod{}, pwMod{}, cutoffMod{}, oscMix{}, drive{}, resonanceMod{}, envAmountMod{},
        envAmountScale{};

private:
    template <typename F>
    void evaluateGroup (int first, const std::array<ModSlot, 4>& slots, const Shared& shared) noexcept;
    void evaluateFourLanes (const std::array<ModSlot, 4>& slots, const Shared& shared) noexcept;
    void evaluateEightLanes (const std::array<ModSlot, 4>& slots, const Shared& shared) noexcept;

    alignas (32) Lane ampEnv_{}, filtEnv_{}, velocity_{}, keytrack_{};
    const float* ampEnvFrom = nullptr;
    const float* filtEnvFrom = nullptr;
    int numLanes = 0;
    bool eightLanes = eightLanesAvailable();

public:
    // Eight lanes at a time where the processor has AVX2 (the default), or four.
    void allowEightLanes (bool allowed) noexcept { eightLanes = allowed && eightLanesAvailable(); }
};
