#pragma once

#include "EngineParams.h"

#include <cstdint>
#include <string>
#include <vector>

// The engine's output over a sweep of patches, the yardstick that work on the engine's speed is held
// to: every filter model, unison 1 and 7, every waveform on both oscillators, matrix routes from every
// source to every destination, LFO routes, drive, pan, glide, mono, stealing and the chorus.
struct ReferenceSweep
{
    static constexpr double sampleRate = 48000.0;
    static constexpr std::int32_t blockSize = 256;
    static constexpr std::int32_t numFrames = 48000;

    struct Note
    {
        std::int32_t note = 60;
        std::int32_t onFrame = 0;
        std::int32_t offFrame = -1; // -1: held to the end
        float velocity = 0.8f;
    };

    struct Case
    {
        std::string name;
        EngineParams params;
        std::vector<Note> notes;
    };

    static std::vector<Case> cases();

    // Left then right, numFrames each: the engine driven block by block as the plug-in drives it,
    // every note event applied at the start of the block that holds it.
    static std::vector<float> render (const Case& sweepCase);
};
