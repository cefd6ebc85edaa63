/*
 * Drives a SynthEngine directly with the workload's engine parameters and keeps its own full-size
 * left and right buffers. beginBlock only records the block's event range, start and length.
 * processBlock then copies the parameter snapshot and starts the block. It clears the part of both
 * buffers the block uses and renders up to each event's sample before applying that event,
 * finishing at the block's end.
 */
#include "EngineInstrument.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

EngineInstrument::EngineInstrument (const Workload& workload, double sampleRate, int maxBlockSize)
    : params (workload.engineParams()), left (static_cast<size_t> (maxBlockSize)),
      right (static_cast<size_t> (maxBlockSize))
{
    engine->prepare (sampleRate);
}

void EngineInstrument::beginBlock (const NoteEvent* begin, const NoteEvent* end, std::int64_t start,
                                  int numSamples)
{
    eventsBegin = begin;
    eventsEnd = end;
    blockStart = start;
    blockSize = numSamples;
}

void EngineInstrument::processBlock()
{
    juce::ScopedNoDenormals noDenormals;
    SynthEngine& e = *engine;
    e.params = params;
    e.startBlock();
    // Only the first blockSize samples are cleared; each render call writes into these buffers at
    // the offset already rendered.
    std::fill (left.begin(), left.begin() + blockSize, 0.0f);
    std::fill (right.begin(), right.begin() + blockSize, 0.0f);
    int rendered = 0;

    const auto renderTo = [&] (int position)
    {
        if (position > rendered)
        {
            float* outputs[] = {left.data() + rendered, right.data() + rendered};
            e.render (outputs, 2, position - rendered);
            rendered = position;
        }
    };

    // A note-on of velocity 100, as the host sends it, arrives as 100 / 127.
    for (auto* event = eventsBegin; event != eventsEnd; ++event)
    {
        // The position is clamped to [0, blockSize - 1], so an event at or past the block's end is
        // still applied before the last sample. Events sharing a sample render nothing between
        // them, because renderTo only acts when the position moves past what is rendered.
        renderTo (static_cast<int> (std::clamp<std::int64_t> (event->sample - blockStart, 0, blockSize - 1)));

        if (event->on)
            e.noteOn (event->note, 100.0f * (1.0f / 127.0f));
        else
            e.noteOff (event->note);
    }

    renderTo (blockSize);
}

const float* EngineInstrument::channel (int index) const
{
    return index == 0 ? left.data() : right.data();
}
