/*
 * Drives a hosted plug-in one block at a time and keeps what comes back. play sizes a reused
 * buffer to the wider main bus and fills the input channels with inputLevel. It then passes a copy
 * of the MIDI through either the plain or the bypassed process call, and scans the output channels
 * for their peak and for non-finite samples, appending channel 0 to recorded. playFor repeats play
 * with no events, and events builds a MidiBuffer from message and position pairs.
 */
#include "HostTrack.h"

#include <cmath>

HostTrack::HostTrack (juce::AudioPluginInstance& hosted, int samplesPerBlock)
    : instance (hosted), blockSize (samplesPerBlock)
{
}

float HostTrack::play (const juce::MidiBuffer& midi, Route route, int samples)
{
    const int length = samples < 0 ? blockSize : samples;
    const int inputs = instance.getMainBusNumInputChannels();
    const int outputs = instance.getMainBusNumOutputChannels();
    // jmax with 1 keeps one channel even when both main buses have none; the final true lets
    // setSize reuse the existing memory between blocks.
    lastBlock.setSize (juce::jmax (inputs, outputs, 1), length, false, false, true);
    lastBlock.clear();

    for (int ch = 0; ch < inputs; ++ch)
        juce::FloatVectorOperations::fill (lastBlock.getWritePointer (ch), inputLevel, length);

    // processBlock may change the events it is given, so it gets a member copy and the caller's
    // buffer can stay const.
    midiCopy = midi;

    if (route == Route::bypassed)
        instance.processBlockBypassed (lastBlock, midiCopy);
    else
        instance.processBlock (lastBlock, midiCopy);

    float peak = 0.0f;

    for (int ch = 0; ch < outputs; ++ch)
    {
        for (int i = 0; i < length; ++i)
        {
            const float sample = lastBlock.getSample (ch, i);
            // Once any sample is not finite, finite stays false for the rest of the track's life.
            finite = finite && std::isfinite (sample);
            peak = juce::jmax (peak, std::abs (sample));

            if (ch == 0)
                recorded.push_back (sample);
        }
    }

    return peak;
}

float HostTrack::playFor (double seconds, Route route)
{
    // Example: 1 s at 44100 Hz in 512-sample blocks gives 86.13, truncated to 86, plus 1 makes 87
    // blocks, so at least the asked time is played.
    const int blocks = static_cast<int> (seconds * instance.getSampleRate() / blockSize) + 1;
    float peak = 0.0f;

    for (int block = 0; block < blocks; ++block)
        peak = juce::jmax (peak, play ({}, route));

    return peak;
}

juce::MidiBuffer HostTrack::events (std::initializer_list<std::pair<juce::MidiMessage, int>> list)
{
    juce::MidiBuffer midi;

    for (const auto& [message, position] : list)
        midi.addEvent (message, position);

    return midi;
}
