#pragma once

#include "Instrument.h"
#include "SynthEngine.h"

#include <memory>
#include <vector>

// The voice engine alone, driven the way the plug-in's processBlock drives it (the block's parameter
// snapshot, LFO rates, glide coefficient, then the render in stretches between the notes, each note
// applied at its own sample), so that beside the hosted plug-in's cost it shows what the host and
// the wrapper add.
class EngineInstrument : public Instrument
{
public:
    EngineInstrument (const Workload& workload, double sampleRate, int maxBlockSize);

    void beginBlock (const NoteEvent* begin, const NoteEvent* end, std::int64_t blockStart,
                     int numSamples) override;
    void processBlock() override;
    const float* channel (int index) const override;

private:
    std::unique_ptr<SynthEngine> engine = std::make_unique<SynthEngine>();
    EngineParams params;
    std::vector<float> left, right;
    const NoteEvent* eventsBegin = nullptr;
    const NoteEvent* eventsEnd = nullptr;
    std::int64_t blockStart = 0;
    int blockSize = 0;
};
