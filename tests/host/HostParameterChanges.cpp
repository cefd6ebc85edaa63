/*
 * Keeps a fixed pool of queues, each with a fixed pool of points, all made at construction; count
 * marks how many leading queues are open in this block. add finds the parameter's open queue, or
 * opens the next free one, through addParameterData, and then appends a point through the queue's
 * addPoint. A plug-in calling those two interface methods itself therefore takes the same path.
 * clear closes every queue at once by resetting count; a queue's points are reset only when the
 * queue is reopened.
 */
#include "HostParameterChanges.h"

namespace
{
bool isInterface (const Steinberg::TUID iid, const Steinberg::TUID own)
{
    using Steinberg::FUnknownPrivate::iidEqual;
    return iidEqual (iid, Steinberg::FUnknown::iid) || iidEqual (iid, own);
}
} // namespace

HostParameterChanges::HostParameterChanges (int numQueues, int pointsPerQueue)
    : queues (static_cast<size_t> (numQueues), Queue (pointsPerQueue))
{
}

void HostParameterChanges::clear()
{
    count = 0;
}

bool HostParameterChanges::add (Steinberg::Vst::ParamID id, Steinberg::int32 sampleOffset, double value)
{
    Steinberg::int32 index = 0, pointIndex = 0;
    auto* queue = addParameterData (id, index);
    return queue != nullptr && queue->addPoint (sampleOffset, value, pointIndex) == Steinberg::kResultOk;
}

Steinberg::int32 PLUGIN_API HostParameterChanges::getParameterCount()
{
    return count;
}

Steinberg::Vst::IParamValueQueue* PLUGIN_API HostParameterChanges::getParameterData (Steinberg::int32 index)
{
    return index >= 0 && index < count ? &queues[static_cast<size_t> (index)] : nullptr;
}

Steinberg::Vst::IParamValueQueue* PLUGIN_API
HostParameterChanges::addParameterData (const Steinberg::Vst::ParamID& id, Steinberg::int32& index)
{
    // A linear search over the open queues, so a parameter already present in this block gets its
    // existing queue and index back.
    for (index = 0; index < count; ++index)
        if (queues[static_cast<size_t> (index)].getParameterId() == id)
            return &queues[static_cast<size_t> (index)];

    // When every queue is in use the result is null, and index is left equal to count.
    if (count == static_cast<int> (queues.size()))
        return nullptr;

    index = count++;
    // open resets the reused queue's point count, dropping any points left over from an earlier
    // block.
    queues[static_cast<size_t> (index)].open (id);
    return &queues[static_cast<size_t> (index)];
}

Steinberg::tresult PLUGIN_API HostParameterChanges::queryInterface (const Steinberg::TUID requested,
                                                                    void** object)
{
    *object = isInterface (requested, Steinberg::Vst::IParameterChanges::iid) ? this : nullptr;
    return *object != nullptr ? Steinberg::kResultOk : Steinberg::kNoInterface;
}

HostParameterChanges::Queue::Queue (int capacity) : points (static_cast<size_t> (capacity)) {}

void HostParameterChanges::Queue::open (Steinberg::Vst::ParamID parameter)
{
    id = parameter;
    count = 0;
}

Steinberg::tresult PLUGIN_API HostParameterChanges::Queue::getPoint (Steinberg::int32 index,
                                                                     Steinberg::int32& sampleOffset,
                                                                     Steinberg::Vst::ParamValue& value)
{
    if (index < 0 || index >= count)
        return Steinberg::kInvalidArgument;

    sampleOffset = points[static_cast<size_t> (index)].sampleOffset;
    value = points[static_cast<size_t> (index)].value;
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API HostParameterChanges::Queue::addPoint (Steinberg::int32 sampleOffset,
                                                                     Steinberg::Vst::ParamValue value,
                                                                     Steinberg::int32& index)
{
    // Points are appended in call order, with no sorting and no check on sampleOffset; the 17th
    // point in a default queue fails.
    if (count == static_cast<int> (points.size()))
        return Steinberg::kOutOfMemory;

    index = count++;
    points[static_cast<size_t> (index)] = {sampleOffset, value};
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API HostParameterChanges::Queue::queryInterface (const Steinberg::TUID requested,
                                                                           void** object)
{
    *object = isInterface (requested, Steinberg::Vst::IParamValueQueue::iid) ? this : nullptr;
    return *object != nullptr ? Steinberg::kResultOk : Steinberg::kNoInterface;
}
