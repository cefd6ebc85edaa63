/*
 * Backs the event list with a vector sized once, at construction; count marks how many leading
 * slots hold this block's events. clear only resets count, add copies an event into the next slot,
 * and getEvent hands out copies, so nothing allocates after construction.
 */
#include "HostEventList.h"

HostEventList::HostEventList (int capacity) : events (static_cast<size_t> (capacity)) {}

void HostEventList::clear()
{
    count = 0;
}

bool HostEventList::add (const Steinberg::Vst::Event& event)
{
    // With the default capacity of 64, the 65th add fails and leaves the list unchanged.
    if (count == static_cast<int> (events.size()))
        return false;

    events[static_cast<size_t> (count++)] = event;
    return true;
}

Steinberg::int32 PLUGIN_API HostEventList::getEventCount()
{
    return count;
}

Steinberg::tresult PLUGIN_API HostEventList::getEvent (Steinberg::int32 index, Steinberg::Vst::Event& event)
{
    if (index < 0 || index >= count)
        return Steinberg::kInvalidArgument;

    event = events[static_cast<size_t> (index)];
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API HostEventList::addEvent (Steinberg::Vst::Event& event)
{
    // A plug-in adding to a full list gets kOutOfMemory.
    return add (event) ? Steinberg::kResultOk : Steinberg::kOutOfMemory;
}

Steinberg::tresult PLUGIN_API HostEventList::queryInterface (const Steinberg::TUID requested, void** object)
{
    using Steinberg::FUnknownPrivate::iidEqual;
    // Only FUnknown and IEventList are answered, and no reference is added, since addRef does
    // nothing.
    const bool known = iidEqual (requested, Steinberg::FUnknown::iid) ||
                       iidEqual (requested, Steinberg::Vst::IEventList::iid);
    *object = known ? this : nullptr;
    return known ? Steinberg::kResultOk : Steinberg::kNoInterface;
}
