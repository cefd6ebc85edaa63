#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>
#include <vector>

// Loads the freshly built Vexlor.vst3 through JUCE's VST3 hosting, the way a DAW does.
namespace PluginHost
{
juce::File bundle();

// The bundle's one plug-in as a scan describes it; fails the calling test when the scan finds none.
juce::PluginDescription describe();

std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 44100.0, int blockSize = 512);

// What the bundle's factory itself reports, read with the VST3 SDK's own interfaces and no wrapper.
struct ClassInfo
{
    std::string category, name, subCategories, vendor, version, sdkVersion;
    unsigned int classFlags = 0;
};

struct FactoryInfo
{
    bool loaded = false;
    std::string vendor, url, email;
    int flags = 0;
    std::vector<ClassInfo> classes;
};

FactoryInfo readFactory();

// The hosted parameter of the given parameter ID, found through its place in the host's list (a VST3
// host sees numeric IDs only); null when the list is too short.
juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance&, const char* id);
} // namespace PluginHost
