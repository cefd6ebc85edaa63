#pragma once

#include "EngineParams.h"

#include <cstdint>
#include <string>
#include <vector>

// One parameter setting of a workload's patch, given both ways the benchmark plays the patch: by the
// parameter's name and text, as a host sets it, and straight into the engine's parameters.
struct PatchSetting
{
    const char* parameterName; // as the host lists it
    const char* text;          // a plain value or a choice's text, parsed by the plug-in itself
    void (*applyToEngine) (EngineParams&);
};

// A note-on or note-off at a sample position from the start of the run.
struct NoteEvent
{
    std::int64_t sample = 0;
    std::int32_t note = 60;
    bool on = true;
};

// A fixed patch and the notes played on it for the length of one run.
struct Workload
{
    std::string name;
    std::vector<PatchSetting> patch;
    std::vector<NoteEvent> events; // ordered by sample
    double voices = 0.0;           // sounding voices, for the per-voice figures (0: not per voice)
    bool peersToo = false;         // played on the peers' own default patches as well

    EngineParams engineParams() const;

    // Every workload, its events laid over numSamples at the given rate; always the same notes.
    static std::vector<Workload> all (double sampleRate, std::int64_t numSamples);
};
