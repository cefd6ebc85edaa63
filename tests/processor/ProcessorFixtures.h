#pragma once

#include "VexlorAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

// What the processor tests set up the same way: parameters set by plain value, states saved and
// restored as a host does, and a processor prepared as a host would before its first block.
namespace ProcessorFixtures
{
inline void setPlain (VexlorAudioProcessor& processor, const char* id, float plain)
{
    auto* p = processor.apvts.getParameter (id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

inline juce::MemoryBlock saveState (VexlorAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline void restoreState (VexlorAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

inline std::unique_ptr<VexlorAudioProcessor> preparedProcessor (double sampleRate = 44100.0)
{
    auto processor = std::make_unique<VexlorAudioProcessor>();
    processor->prepareToPlay (sampleRate, 512);
    return processor;
}
} // namespace ProcessorFixtures
