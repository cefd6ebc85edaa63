#pragma once

#include "../common/HostedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>
#include <vector>

// Loads the cross-built Vexlor.vst3 through JUCE's Windows VST3 hosting, as a DAW on Windows does.
namespace WindowsHost
{
juce::File bundle();

// The DLL inside the bundle, the file that Windows loads.
juce::File library();

// The bundle's one plug-in as a host's scan of its folder describes it; fails the calling test when
// the scan finds none.
juce::PluginDescription describe();

std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 44100.0, int blockSize = 512);

// What the DLL itself reports through its exported entry points, read with the VST3 SDK's own
// interfaces and no wrapper.
struct FactoryInfo : HostedPlugin::FactoryInfo
{
    bool loaded = false, initialised = false, exited = false;
};

FactoryInfo readFactory();

using HostedPlugin::parameter;

// Hands the native window messages waiting on this thread to their windows, as a host's event loop
// would between two of its own calls.
void dispatchPendingMessages();
} // namespace WindowsHost
