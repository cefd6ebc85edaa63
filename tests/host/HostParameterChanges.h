#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/vst/ivstparameterchanges.h>
#pragma GCC diagnostic pop

#include <vector>

// The parameter changes of one block, one queue of points per parameter, as a host hands them to
// process (or takes them back from it): fixed capacity, so that nothing on the host's side allocates
// during the call. It lives on the host's side for the whole session; the plug-in never owns it or
// its queues, so counting references is moot.
class HostParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
    explicit HostParameterChanges (int numQueues = 128, int pointsPerQueue = 16);

    void clear();

    // Adds a point to the parameter's queue, opening the queue with the parameter's first point;
    // false when the queues or the queue are full.
    bool add (Steinberg::Vst::ParamID id, Steinberg::int32 sampleOffset, double value);

    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id,
                                                                   Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    class Queue final : public Steinberg::Vst::IParamValueQueue
    {
    public:
        explicit Queue (int capacity = 16);

        void open (Steinberg::Vst::ParamID parameter);

        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        Steinberg::int32 PLUGIN_API getPointCount() override { return count; }
        Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                                Steinberg::Vst::ParamValue& value) override;
        Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 sampleOffset,
                                                Steinberg::Vst::ParamValue value,
                                                Steinberg::int32& index) override;

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested,
                                                      void** object) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

    private:
        struct Point
        {
            Steinberg::int32 sampleOffset;
            Steinberg::Vst::ParamValue value;
        };

        Steinberg::Vst::ParamID id = 0;
        std::vector<Point> points;
        int count = 0;
    };

    std::vector<Queue> queues;
    int count = 0;
};
