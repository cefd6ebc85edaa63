/*
 * Finds the plug-in bundle at the path the build defines and hosts it as a Windows DAW would.
 * describe runs JUCE's VST3 folder scan, and load instantiates what the scan found through the
 * shared HostedPlugin helpers. readFactory skips JUCE: it loads the DLL itself and calls its
 * exports in the order InitDll, GetPluginFactory, ExitDll. dispatchPendingMessages empties the
 * calling thread's message queue, so that window work the editor has queued can run.
 */
#include "WindowsHost.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace WindowsHost
{
juce::File bundle()
{
    return juce::File (VEXLOR_VST3_BUNDLE);
}

juce::File library()
{
    return bundle().getChildFile ("Contents/x86_64-win/Vexlor.vst3");
}

juce::PluginDescription describe()
{
    // As a DAW scans its VST3 folder: the search walks into the bundle folder and reports the DLL.
    juce::VST3PluginFormat format;
    // The search starts at the bundle's parent folder and is recursive, so the scan has to step
    // into the bundle folder itself to find the DLL.
    const juce::FileSearchPath folder (bundle().getParentDirectory().getFullPathName());
    const auto files = format.searchPathsForPlugins (folder, true, false);

    if (files.size() != 1)
    {
        ADD_FAILURE() << "searching " << folder.toString() << " found " << files.size() << " plug-in files";
        return {};
    }

    return HostedPlugin::describeFile (files[0]);
}

std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate, int blockSize)
{
    return HostedPlugin::instantiate (describe(), sampleRate, blockSize);
}

FactoryInfo readFactory()
{
    using namespace Steinberg;

    FactoryInfo info;
    HMODULE module = LoadLibraryW (library().getFullPathName().toWideCharPointer());

    if (module == nullptr)
        return info;

    info.loaded = true;

    using EntryFn = bool (*)();
    using FactoryFn = IPluginFactory* (*) ();

    auto initDll = reinterpret_cast<EntryFn> (reinterpret_cast<void*> (GetProcAddress (module, "InitDll")));
    auto exitDll = reinterpret_cast<EntryFn> (reinterpret_cast<void*> (GetProcAddress (module, "ExitDll")));
    auto getFactory =
        reinterpret_cast<FactoryFn> (reinterpret_cast<void*> (GetProcAddress (module, "GetPluginFactory")));

    // GetPluginFactory is called only after InitDll succeeds, and ExitDll runs only in that case;
    // FreeLibrary runs on every path once the module has loaded.
    if (initDll != nullptr && exitDll != nullptr && getFactory != nullptr && initDll())
    {
        info.initialised = true;

        if (auto* factory = getFactory())
        {
            HostedPlugin::readFactory (*factory, info);
            // The factory's reference is released before ExitDll, so no reference is still held
            // when the DLL shuts down.
            factory->release();
        }

        info.exited = exitDll();
    }

    FreeLibrary (module);
    return info;
}

void dispatchPendingMessages()
{
    MSG message;

    while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage (&message);
        DispatchMessageW (&message);
    }
}
} // namespace WindowsHost
