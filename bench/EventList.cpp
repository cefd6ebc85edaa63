/*
 * Holds Event values by copy in a vector: addEvent appends, getEvent copies one out by index, and
 * queryInterface answers only for IEventList and FUnknown.
 */
#include "EventList.h"

EventList::EventList (int expectedEvents)
{
    events.reserve (static_cast<size_t> (expectedEvents));
}

Steinberg::int32 PLUGIN_API EventList::getEventCount()
{
    return static_cast<Steinberg::int32> (events.size());
}

Steinberg::tresult PLUGIN_API EventList::getEvent (Steinberg::int32 index, Steinberg::Vst::Event& event)
{
    // A negative or past-the-end index returns kInvalidArgument and leaves the caller's event
    // untouched.
    if (index < 0 || static_cast<size_t> (index) >= events.size())
        return Steinberg::kInvalidArgument;

    event = events[static_cast<size_t> (index)];
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API EventList::addEvent (Steinberg::Vst::Event& event)
{
    events.push_back (event);
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API EventList::queryInterface (const Steinberg::TUID queried, void** object)
{
    using namespace Steinberg;

    if (FUnknownPrivate::iidEqual (queried, Vst::IEventList_iid) ||
        FUnknownPrivate::iidEqual (queried, FUnknown_iid))
    {
        *object = static_cast<Vst::IEventList*> (this);
        return kResultOk;
    }

    *object = nullptr;
    // Any other interface id sets object to null.
    return kNoInterface;
}
