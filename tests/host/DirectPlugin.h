#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/base/ipluginbase.h>
#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/base/smartpointer.h>
#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/vst/ivstaudioprocessor.h>
#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/vst/ivstcomponent.h>
#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/vst/ivsteditcontroller.h>
#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/vst/ivstmessage.h>
#pragma GCC diagnostic pop

// Vexlor.vst3 reached straight through the VST3 SDK's interfaces, with no JUCE hosting in between, as
// a validator reaches it: the factory makes the component and the controller, and both are
// initialised and connected to each other as a VST3 host does. Fails the calling test when a step
// fails; isReady tells whether every step succeeded.
class DirectPlugin
{
public:
    DirectPlugin();
    ~DirectPlugin();

    DirectPlugin (const DirectPlugin&) = delete;
    DirectPlugin& operator= (const DirectPlugin&) = delete;

    bool isReady() const;

    // What a host does before its first process call: both stereo audio buses and the event input
    // on, processing set up for the rate and the largest block it announces, the plug-in active and
    // processing. False when a step fails. The destructor undoes it.
    bool startProcessing (double sampleRate, int maxBlockSize);

    Steinberg::Vst::IComponent& component() const;
    Steinberg::Vst::IAudioProcessor& audioProcessor() const;
    Steinberg::Vst::IEditController& controller() const;

private:
    bool load();

    void* library = nullptr;
    bool entered = false;
    Steinberg::IPtr<Steinberg::IPluginFactory> factory;
    Steinberg::IPtr<Steinberg::Vst::IComponent> componentPointer;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processorPointer;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controllerPointer;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> componentConnection, controllerConnection;
    bool componentInitialised = false, controllerInitialised = false, connected = false, active = false;
};
