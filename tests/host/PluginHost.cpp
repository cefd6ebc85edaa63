/*
 * Finds the built VST3 bundle from a build-time path, and either loads it through HostedPlugin's
 * JUCE hosting or opens its Linux library directly. readFactory calls the module's entry, factory
 * and exit functions in that order. If any step fails, it returns info with loaded still false.
 */
#include "PluginHost.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace PluginHost
{
juce::File bundle()
{
    return juce::File (VEXLOR_VST3_BUNDLE);
}

juce::File library()
{
    return bundle().getChildFile ("Contents/x86_64-linux/Vexlor.so");
}

juce::PluginDescription describe()
{
    return HostedPlugin::describeFile (bundle().getFullPathName());
}

std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate, int blockSize)
{
    return HostedPlugin::instantiate (describe(), sampleRate, blockSize);
}

FactoryInfo readFactory()
{
    using namespace Steinberg;

    FactoryInfo info;
    // RTLD_NOW resolves every symbol when the library opens, so an unresolved one fails here with
    // a null handle.
    void* handle = dlopen (library().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
        return info;

    using EntryFn = bool (*) (void*);
    using ExitFn = bool (*)();
    using FactoryFn = IPluginFactory* (*) ();

    auto entry = reinterpret_cast<EntryFn> (dlsym (handle, "ModuleEntry"));
    auto exit = reinterpret_cast<ExitFn> (dlsym (handle, "ModuleExit"));
    auto getFactory = reinterpret_cast<FactoryFn> (dlsym (handle, "GetPluginFactory"));

    // ModuleEntry must succeed before the factory is asked for, and ModuleExit runs only after the
    // factory is released.
    if (entry != nullptr && exit != nullptr && getFactory != nullptr && entry (handle))
    {
        if (auto* factory = getFactory())
        {
            info.loaded = true;
            HostedPlugin::readFactory (*factory, info);
            factory->release();
        }

        exit();
    }

    dlclose (handle);
    return info;
}
} // namespace PluginHost
