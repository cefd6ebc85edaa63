#pragma once

#include "Vst3Interfaces.h"

#include <vector>

// The block's incoming events, handed to a VST3 plug-in's process call the way a DAW's engine hands
// them over. Owned by the caller, not reference counted: it outlives every call that sees it. Filled
// outside the timed call, so it may grow there; the plug-in only reads it.
class EventList : public Steinberg::Vst::IEventList
{
public:
    explicit EventList (int expectedEvents);

    void clear() { events.clear(); }

    Steinberg::int32 PLUGIN_API getEventCount() override;
    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index, Steinberg::Vst::Event& event) override;
    Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event& event) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queried, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<Steinberg::Vst::Event> events;
};
