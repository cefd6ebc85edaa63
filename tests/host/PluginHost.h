#pragma once

#include "../common/HostedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>
#include <vector>

// Loads the freshly built Vexlor.vst3 through JUCE's VST3 hosting, the way a DAW does.
namespace PluginHost
{
juce::File bundle();

// The library inside the bundle, the file that Linux loads.
juce::File library();

// The bundle's one plug-in as a scan describes it; fails the calling test when the scan finds none.
juce::PluginDescription describe();

std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 44100.0, int blockSize = 512);

// What the bundle's factory itself reports, read with the VST3 SDK's own interfaces and no wrapper.
struct FactoryInfo : HostedPlugin::FactoryInfo
{
    bool loaded = false;
};

FactoryInfo readFactory();

using HostedPlugin::parameter;
} // namespace PluginHost
