/*
 * Hosts the plug-in straight through the VST3 SDK interfaces, on a library opened with dlopen.
 * load runs the bring-up steps in order, each only after the one before succeeded, and sets a flag
 * after each step that needs undoing. The destructor reads those flags and undoes exactly those
 * steps, in reverse: it stops processing, disconnects, terminates the controller and then the
 * component, drops every interface, calls ModuleExit and closes the library. The accessors
 * dereference without a check, so they need the pointers that load has made.
 */
#include "DirectPlugin.h"

#include "PluginHost.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace
{
using namespace Steinberg;

// Asks an object for another of its interfaces; null when it has none.
template <typename Interface>
IPtr<Interface> ask (FUnknown* object)
{
    Interface* found = nullptr;

    if (object == nullptr ||
        object->queryInterface (Interface::iid, reinterpret_cast<void**> (&found)) != kResultOk)
        return nullptr;

    // queryInterface has already added a reference, so owned takes that one over rather than
    // adding a second.
    return owned (found);
}

// Makes an instance of the factory's class with the given ID, as the given interface.
template <typename Interface>
IPtr<Interface> create (IPluginFactory& factory, const TUID classId)
{
    Interface* made = nullptr;

    if (factory.createInstance (classId, Interface::iid, reinterpret_cast<void**> (&made)) != kResultOk)
        return nullptr;

    return owned (made);
}
} // namespace

DirectPlugin::DirectPlugin()
{
    EXPECT_TRUE (load()) << "the plug-in's component and controller could not be made and connected";
}

bool DirectPlugin::load()
{
    // RTLD_NOW resolves every symbol when the library opens, so an unresolved one fails here;
    // RTLD_LOCAL keeps the library's symbols out of the global namespace.
    library = dlopen (PluginHost::library().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
        return false;

    using EntryFn = bool (*) (void*);
    using FactoryFn = IPluginFactory* (*) ();
    auto entry = reinterpret_cast<EntryFn> (dlsym (library, "ModuleEntry"));
    auto getFactory = reinterpret_cast<FactoryFn> (dlsym (library, "GetPluginFactory"));

    // entered records that ModuleEntry returned true; the destructor calls ModuleExit only in that
    // case.
    if (entry == nullptr || getFactory == nullptr || ! (entered = entry (library)))
        return false;

    factory = owned (getFactory());

    if (factory == nullptr)
        return false;

    // The audio module is the factory's first class (the identity tests hold it there).
    PClassInfo moduleClass;

    if (factory->getClassInfo (0, &moduleClass) != kResultOk)
        return false;

    componentPointer = create<Vst::IComponent> (*factory, moduleClass.cid);

    if (componentPointer == nullptr || componentPointer->initialize (nullptr) != kResultOk)
        return false;

    // The flag is set only after initialize succeeds, so terminate is called only on a component
    // that was initialised.
    componentInitialised = true;
    processorPointer = ask<Vst::IAudioProcessor> (componentPointer);
    // The controller's class is taken from the component, not from the factory's second class.
    TUID controllerClass;

    if (processorPointer == nullptr || componentPointer->getControllerClassId (controllerClass) != kResultOk)
        return false;

    controllerPointer = create<Vst::IEditController> (*factory, controllerClass);

    if (controllerPointer == nullptr || controllerPointer->initialize (nullptr) != kResultOk)
        return false;

    controllerInitialised = true;
    componentConnection = ask<Vst::IConnectionPoint> (componentPointer);
    controllerConnection = ask<Vst::IConnectionPoint> (controllerPointer);

    if (componentConnection == nullptr || controllerConnection == nullptr)
        return false;

    // Each side connects to the other. connected is true only when both calls succeed, and the
    // destructor disconnects only then.
    connected = componentConnection->connect (controllerConnection) == kResultOk &&
                controllerConnection->connect (componentConnection) == kResultOk;
    return connected;
}

bool DirectPlugin::startProcessing (double sampleRate, int maxBlockSize)
{
    auto& component = *componentPointer;
    Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, maxBlockSize, sampleRate};

    // The buses are activated before setupProcessing and setActive, and the chain stops at the
    // first step that fails.
    if (component.activateBus (Vst::kAudio, Vst::kInput, 0, true) != kResultTrue ||
        component.activateBus (Vst::kAudio, Vst::kOutput, 0, true) != kResultTrue ||
        component.activateBus (Vst::kEvent, Vst::kInput, 0, true) != kResultTrue ||
        processorPointer->setBusArrangements (&stereo, 1, &stereo, 1) != kResultTrue ||
        processorPointer->setupProcessing (setup) != kResultOk || component.setActive (true) != kResultOk)
        return false;

    // active is set before setProcessing, whose result is not checked, so the destructor undoes
    // both once setActive has succeeded.
    active = true;
    processorPointer->setProcessing (true);
    return true;
}

DirectPlugin::~DirectPlugin()
{
    if (active)
    {
        processorPointer->setProcessing (false);
        componentPointer->setActive (false);
    }

    if (connected)
    {
        componentConnection->disconnect (controllerConnection);
        controllerConnection->disconnect (componentConnection);
    }

    // The connections are dropped before terminate, and every interface is dropped before
    // ModuleExit and dlclose, because releasing an interface calls into the library's code.
    componentConnection = nullptr;
    controllerConnection = nullptr;

    if (controllerInitialised)
        controllerPointer->terminate();

    if (componentInitialised)
        componentPointer->terminate();

    controllerPointer = nullptr;
    processorPointer = nullptr;
    componentPointer = nullptr;
    factory = nullptr;

    if (entered)
        if (auto exit = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
            exit();

    if (library != nullptr)
        dlclose (library);
}

bool DirectPlugin::isReady() const
{
    return connected;
}

Steinberg::Vst::IComponent& DirectPlugin::component() const
{
    return *componentPointer;
}

Steinberg::Vst::IAudioProcessor& DirectPlugin::audioProcessor() const
{
    return *processorPointer;
}

Steinberg::Vst::IEditController& DirectPlugin::controller() const
{
    return *controllerPointer;
}
