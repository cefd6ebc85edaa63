#include "PluginHost.h"

#include "../common/ExpectedParameters.h"

#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/base/ipluginbase.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace PluginHost
{
juce::File bundle()
{
    return juce::File (VEXLOR_VST3_BUNDLE);
}

juce::PluginDescription describe()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle().getFullPathName());

    if (found.size() != 1)
    {
        ADD_FAILURE() << "scanning " << bundle().getFullPathName() << " found " << found.size()
                      << " plug-ins";
        return {};
    }

    return *found[0];
}

std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (describe(), sampleRate, blockSize, error);

    if (instance == nullptr)
        ADD_FAILURE() << "loading failed: " << error;

    return instance;
}

FactoryInfo readFactory()
{
    using namespace Steinberg;

    FactoryInfo info;
    const auto library = bundle().getChildFile ("Contents/x86_64-linux/Vexlor.so");
    void* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
        return info;

    using EntryFn = bool (*) (void*);
    using ExitFn = bool (*)();
    using FactoryFn = IPluginFactory* (*) ();

    auto entry = reinterpret_cast<EntryFn> (dlsym (handle, "ModuleEntry"));
    auto exit = reinterpret_cast<ExitFn> (dlsym (handle, "ModuleExit"));
    auto getFactory = reinterpret_cast<FactoryFn> (dlsym (handle, "GetPluginFactory"));

    if (entry != nullptr && exit != nullptr && getFactory != nullptr && entry (handle))
    {
        if (auto* factory = getFactory())
        {
            PFactoryInfo factoryInfo;
            factory->getFactoryInfo (&factoryInfo);
            info.loaded = true;
            info.vendor = factoryInfo.vendor;
            info.url = factoryInfo.url;
            info.email = factoryInfo.email;
            info.flags = factoryInfo.flags;

            IPluginFactory2* factory2 = nullptr;

            if (factory->queryInterface (IPluginFactory2::iid, (void**) &factory2) == kResultOk &&
                factory2 != nullptr)
            {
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

            factory->release();
        }

        exit();
    }

    dlclose (handle);
    return info;
}

juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& instance, const char* id)
{
    const auto& params = instance.getParameters();

    for (int i = 0; i < expected::parameterCount && i < params.size(); ++i)
        if (juce::String (expected::parameters[i].id) == id)
            return params[i];

    return nullptr;
}
} // namespace PluginHost
