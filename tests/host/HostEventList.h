#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/vst/ivstevents.h>
#pragma GCC diagnostic pop

#include <vector>

// The events of one block as a host hands them to process: a list of fixed capacity that the host
// fills before the call, so that nothing on the host's side allocates during it. It lives on the
// host's side for the whole session; the plug-in never owns it, so counting references is moot.
class HostEventList : public Steinberg::Vst::IEventList
{
public:
    explicit HostEventList (int capacity = 64);

    void clear();

    // False when the list is full.
    bool add (const Steinberg::Vst::Event& event);

    Steinberg::int32 PLUGIN_API getEventCount() override;
    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index, Steinberg::Vst::Event& event) override;
    Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event& event) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<Steinberg::Vst::Event> events;
    int count = 0;
};
