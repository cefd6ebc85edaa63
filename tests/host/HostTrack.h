#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <initializer_list>
#include <utility>
#include <vector>

// A hosted instance played block by block as a DAW's track plays it: the buffer has a channel for
// each channel of the larger of the two main buses, the input bus's channels carry a steady level,
// and the track keeps what the output bus gives back.
class HostTrack
{
public:
    HostTrack (juce::AudioPluginInstance& instance, int blockSize);

    // How a block reaches the plug-in: plainly, or through the host's bypass call (JUCE's host then
    // turns the plug-in's bypass parameter on for the block).
    enum class Route
    {
        plain,
        bypassed
    };

    // Plays one block of the given length (the block size when negative) and returns its peak over
    // the output bus's channels.
    float play (const juce::MidiBuffer& midi = {}, Route route = Route::plain, int samples = -1);

    // Plays blocks without events for about the given time; returns their peak.
    float playFor (double seconds, Route route = Route::plain);

    // The level the input bus carries in every later block.
    float inputLevel = 0.0f;

    // Every sample of the output bus's first channel so far.
    std::vector<float> recorded;

    // Whether every output sample so far was a finite number.
    bool finite = true;

    // The last block as the plug-in left it, every channel of the buffer.
    juce::AudioBuffer<float> lastBlock;

    static juce::MidiBuffer events (std::initializer_list<std::pair<juce::MidiMessage, int>> list);

private:
    juce::AudioPluginInstance& instance;
    int blockSize;
    juce::MidiBuffer midiCopy;
};
