#pragma once

#include "ExpectedParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/base/ipluginbase.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// What every host test reads of the plug-in, whichever platform loads the library.
namespace HostedPlugin
{
// One class as the factory reports it.
struct ClassInfo
{
    std::string category, name, subCategories, vendor, version, sdkVersion;
    unsigned int classFlags = 0;
};

// The factory's own info and its classes, read with the VST3 SDK's interfaces and no wrapper.
struct FactoryInfo
{
    std::string vendor, url, email;
    int flags = 0;
    std::vector<ClassInfo> classes;
};

inline void readFactory (Steinberg::IPluginFactory& factory, FactoryInfo& info)
{
    using namespace Steinberg;

    PFactoryInfo factoryInfo;
    factory.getFactoryInfo (&factoryInfo);
    info.vendor = factoryInfo.vendor;
    info.url = factoryInfo.url;
    info.email = factoryInfo.email;
    info.flags = factoryInfo.flags;

    IPluginFactory2* factory2 = nullptr;

    if (factory.queryInterface (IPluginFactory2::iid, (void**) &factory2) != kResultOk || factory2 == nullptr)
        return;

    for (int32 i = 0; i < factory2->countClasses(); ++i)
    {
        PClassInfo2 classInfo;

        if (factory2->getClassInfo2 (i, &classInfo) == kResultOk)
            info.classes.push_back ({classInfo.category, classInfo.name, classInfo.subCategories,
                                     classInfo.vendor, classInfo.version, classInfo.sdkVersion,
                                     classInfo.classFlags});
    }

    factory2->release();
}

// The one plug-in a scan of the given file finds; fails the calling test when it finds another number.
inline juce::PluginDescription describeFile (const juce::String& file)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, file);

    if (found.size() != 1)
    {
        ADD_FAILURE() << "scanning " << file << " found " << found.size() << " plug-ins";
        return {};
    }

    return *found[0];
}

// An instance of the described plug-in, as a host creates it; fails the calling test when none.
inline std::unique_ptr<juce::AudioPluginInstance> instantiate (const juce::PluginDescription& description,
                                                               double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (description, sampleRate, blockSize, error);

    if (instance == nullptr)
        ADD_FAILURE() << "loading failed: " << error;

    return instance;
}

// The hosted parameter of the given parameter ID, found through its place in the host's list (a VST3
// host sees numeric IDs only); null when the list is too short.
inline juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& instance, const char* id)
{
    const auto& params = instance.getParameters();

    for (int i = 0; i < expected::parameterCount && i < params.size(); ++i)
        if (juce::String (expected::parameters[i].id) == id)
            return params[i];

    return nullptr;
}
} // namespace HostedPlugin
