#pragma once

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
struct ClassInfo
{
    std::string category, name, subCategories, vendor, version, sdkVersion;
    unsigned int classFlags = 0;
};

struct FactoryInfo
{
    bool loaded = false, initialised = false, exited = false;
    std::string vendor, url, email;
    int flags = 0;
    std::vector<ClassInfo> classes;
};

FactoryInfo readFactory();

// The hosted parameter of the given parameter ID, found through its place in the host's list (a VST3
// host sees numeric IDs only); null when the list is too short.
juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance&, const char* id);

// Hands the native window messages waiting on this thread to their windows, as a host's event loop
// would between two of its own calls.
void dispatchPendingMessages();
} // namespace WindowsHost
