#include "../common/ExpectedParameters.h"
#include "../common/HeapCallCounter.h"
#include "DirectPlugin.h"
#include "HostEventList.h"
#include "HostParameterChanges.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/vst/ivstmidicontrollers.h>
#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/vst/ivstprocesscontext.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <dlfcn.h>
#include <thread>
#include <vector>

// This program replaces the allocator of its process and exports the replacements to the plug-in it
// loads (see CMakeLists.txt), so the counter sees every heap call the plug-in makes, through the
// VST3 wrapper, the processor and the engine, on the thread that calls process.
namespace
{
using namespace Steinberg;

// The parameters a host automates: Vexlor's own, listed first in their order, and the bypass.
std::vector<Vst::ParamID> automatedParameters (Vst::IEditController& controller)
{
    std::vector<Vst::ParamID> ids;

    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Vst::ParameterInfo info{};

        if (controller.getParameterInfo (i, info) == kResultOk &&
            (i < expected::parameterCount || (info.flags & Vst::ParameterInfo::kIsBypass) != 0))
            ids.push_back (info.id);
    }

    return ids;
}

struct Controller
{
    int16 channel;
    Vst::CtrlNumber number;
    Vst::ParamID id;
};

// The parameters that stand for MIDI controllers in VST3, as the controller maps them.
std::vector<Controller> midiControllers (Vst::IEditController& controller)
{
    std::vector<Controller> found;
    Vst::IMidiMapping* mapping = nullptr;

    if (controller.queryInterface (Vst::IMidiMapping::iid, reinterpret_cast<void**> (&mapping)) != kResultOk)
        return found;

    const Controller wanted[] = {
        {0, Vst::kCtrlModWheel, 0},    {2, Vst::kCtrlModWheel, 0}, {0, Vst::kCtrlSustainOnOff, 0},
        {0, Vst::kCtrlAllNotesOff, 0}, {9, Vst::kPitchBend, 0},
    };

    for (auto c : wanted)
        if (mapping->getMidiControllerAssignment (0, c.channel, c.number, c.id) == kResultOk)
            found.push_back (c);

    mapping->release();
    return found;
}

Vst::Event noteOn (int32 offset, int16 pitch, float velocity)
{
    Vst::Event e{};
    e.type = Vst::Event::kNoteOnEvent;
    e.sampleOffset = offset;
    e.noteOn.pitch = pitch;
    e.noteOn.velocity = velocity;
    e.noteOn.noteId = -1;
    return e;
}

Vst::Event noteOff (int32 offset, int16 pitch)
{
    Vst::Event e{};
    e.type = Vst::Event::kNoteOffEvent;
    e.sampleOffset = offset;
    e.noteOff.pitch = pitch;
    e.noteOff.noteId = -1;
    return e;
}

Vst::Event systemExclusive (int32 offset, const uint8* bytes, uint32 size)
{
    Vst::Event e{};
    e.type = Vst::Event::kDataEvent;
    e.sampleOffset = offset;
    e.data.type = Vst::DataEvent::kMidiSysEx;
    e.data.bytes = bytes;
    e.data.size = size;
    return e;
}

struct Totals
{
    int firstCallAllocations = 0, firstCallReleases = 0;
    int allocations = 0, releases = 0, firstBlockWithHeapCall = -1, failedCalls = 0;
    float peak = 0.0f;
};

// What each block carries.
enum class Traffic
{
    // Notes, controllers, system-exclusive messages and parameter changes, a few of each.
    mixed,
    // As many short MIDI events as a block may carry without a heap call: 2048 notes and 2048
    // points of the MIDI-controller parameters, which become events too.
    dense
};

constexpr int denseEvents = 4096;

// Plays blocks through the plug-in's process, on a thread of its own as a host's audio thread does.
// Every event and change is set up before the call; only the call itself is counted.
class AudioThreadSession
{
public:
    AudioThreadSession (DirectPlugin& pluginToPlay, double sampleRate, int samplesPerBlock, Traffic kind)
        : plugin (pluginToPlay), rate (sampleRate), blockSize (samplesPerBlock), traffic (kind),
          inputs (4, std::vector<float> (static_cast<size_t> (samplesPerBlock), 0.0f)), events (denseEvents),
          changes (128, denseEvents / 2), changesBack (128, 16),
          parameters (automatedParameters (plugin.controller())),
          controllers (midiControllers (plugin.controller()))
    {
        for (size_t i = 0; i < 2; ++i)
        {
            inputPointers[i] = inputs[i].data();
            outputPointers[i] = inputs[i + 2].data();
        }

        inputBus.numChannels = outputBus.numChannels = 2;
        inputBus.channelBuffers32 = inputPointers.data();
        outputBus.channelBuffers32 = outputPointers.data();

        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.inputEvents = &events;
        data.inputParameterChanges = &changes;
        data.outputParameterChanges = &changesBack;
        data.processContext = &context;

        context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid;
        context.sampleRate = rate;
        context.tempo = 120.0;

        for (size_t i = 0; i < sysex.size(); ++i)
            sysex[i] = static_cast<uint8> (i == 0 ? 0x7D : i % 0x80); // the non-commercial ID first
    }

    bool sees59ParametersAnd5Controllers() const
    {
        return parameters.size() == expected::parameterCount + 1 && controllers.size() == 5;
    }

    Totals play (int blocks)
    {
        Totals totals;
        std::thread ([&] { run (blocks, totals); }).join();
        return totals;
    }

private:
    void run (int blocks, Totals& totals)
    {
        // The first touch of the plug-in's thread-local storage from a thread makes the C library
        // allocate the library's block of it for that thread (a library loaded at run time gets its
        // block lazily), once per thread. Hosts flush parameters with an empty process call, and
        // that call touches it first here; it is counted apart from the blocks that follow.
        events.clear();
        changes.clear();
        changes.add (parameters.front(), 0, 0.25);
        data.numSamples = data.numInputs = data.numOutputs = 0;
        {
            const HeapCallCounter counter;
            plugin.audioProcessor().process (data);
            totals.firstCallAllocations = counter.allocations();
            totals.firstCallReleases = counter.releases();
        }
        data.numInputs = data.numOutputs = 1;

        juce::Random random (1234);

        for (int block = 0; block < blocks; ++block)
        {
            if (traffic == Traffic::dense)
                fillDense (block, random);
            else
                fill (block, random);

            int allocations = 0, releases = 0;
            tresult result = kResultOk;
            {
                const HeapCallCounter counter;
                result = plugin.audioProcessor().process (data);
                allocations = counter.allocations();
                releases = counter.releases();
            }

            totals.allocations += allocations;
            totals.releases += releases;

            if (totals.firstBlockWithHeapCall < 0 && allocations + releases > 0)
                totals.firstBlockWithHeapCall = block;

            if (result != kResultOk)
                ++totals.failedCalls;

            for (size_t ch = 0; ch < 2; ++ch)
                for (const float sample : inputs[ch + 2])
                    totals.peak = std::max (totals.peak, std::abs (sample));

            context.projectTimeSamples += blockSize;
        }
    }

    void fill (int block, juce::Random& random)
    {
        events.clear();
        changes.clear();
        changesBack.clear();
        data.numSamples = blockSize;

        const auto offset = [&] { return static_cast<int32> (random.nextInt (blockSize)); };

        if (block % 2 == 0)
            events.add (noteOn (offset(), static_cast<int16> (36 + (block * 7) % 60),
                                0.3f + 0.7f * random.nextFloat()));
        if (block % 2 == 1)
            events.add (noteOff (offset(), static_cast<int16> (36 + ((block - 5) * 7) % 60)));

        // System-exclusive messages of 6 bytes, just over the 8 bytes a MIDI message keeps in place
        // once framed, and far over.
        static constexpr uint32 sysexSizes[] = {6, 16, 200};
        if (block % 3 == 0)
            events.add (systemExclusive (offset(), sysex.data(), sysexSizes[(block / 3) % 3]));

        for (const auto& c : controllers)
        {
            // All notes off now and then only, so that voices keep sounding in between.
            if (c.number == Vst::kCtrlAllNotesOff && block % 25 != 24)
                continue;

            changes.add (c.id, offset(), random.nextDouble());
        }

        // Three parameters a block, in turn, each moved twice within the block; the bypass too.
        for (int k = 0; k < 3; ++k)
        {
            const auto id =
                parameters[static_cast<size_t> ((block * 3 + k) % static_cast<int> (parameters.size()))];
            const bool bypass = id == parameters.back();
            changes.add (id, 0, bypass ? 0.0 : random.nextDouble());
            changes.add (id, blockSize / 2, bypass ? (block % 40 == 0 ? 1.0 : 0.0) : random.nextDouble());
        }

        for (size_t ch = 0; ch < 2; ++ch)
            for (auto& sample : inputs[ch])
                sample = 0.25f * (random.nextFloat() - 0.5f);
    }

    void fillDense (int block, juce::Random& random)
    {
        events.clear();
        changes.clear();
        changesBack.clear();
        data.numSamples = blockSize;

        // Spread over the block in order, as the format wants them. The first block starts a chord
        // that sounds throughout; every other note event releases a key that is not held.
        constexpr int notes = denseEvents / 2;
        for (int i = 0; i < notes; ++i)
        {
            const auto offset = static_cast<int32> (i * blockSize / notes);
            events.add (block == 0 && i < 8 ? noteOn (offset, static_cast<int16> (48 + 3 * i), 0.6f)
                                            : noteOff (offset, static_cast<int16> (100 + i % 20)));
        }

        // All notes off stays out, so that the chord keeps sounding.
        std::vector<Vst::ParamID> moving;
        for (const auto& c : controllers)
            if (c.number != Vst::kCtrlAllNotesOff)
                moving.push_back (c.id);

        constexpr int points = denseEvents - notes;
        for (int k = 0; k < points; ++k)
            changes.add (moving[static_cast<size_t> (k) % moving.size()],
                         static_cast<int32> (k * blockSize / points), random.nextDouble());
    }

    DirectPlugin& plugin;
    double rate;
    int blockSize;
    Traffic traffic;
    std::vector<std::vector<float>> inputs; // two inputs, then two outputs
    std::array<float*, 2> inputPointers{}, outputPointers{};
    Vst::AudioBusBuffers inputBus{}, outputBus{};
    HostEventList events;
    HostParameterChanges changes, changesBack;
    Vst::ProcessContext context{};
    Vst::ProcessData data;
    std::array<uint8, 200> sysex{};
    std::vector<Vst::ParamID> parameters;
    std::vector<Controller> controllers;
};
} // namespace

namespace
{
// Sets the plug-in up as a host does, announcing blocks of blockSize, plays the blocks (of callSize
// samples, blockSize when not given) on a thread of their own and checks that their process calls
// made no heap call.
void expectNoHeapCall (double sampleRate, int blockSize, Traffic traffic, int blocks, int callSize = 0)
{
    DirectPlugin plugin;
    ASSERT_TRUE (plugin.isReady());

    ASSERT_TRUE (plugin.startProcessing (sampleRate, blockSize));

    AudioThreadSession session (plugin, sampleRate, callSize > 0 ? callSize : blockSize, traffic);
    ASSERT_TRUE (session.sees59ParametersAnd5Controllers());
    const auto totals = session.play (blocks);

    EXPECT_LE (totals.firstCallAllocations, 1) << "beyond the thread's block of thread-local storage";
    EXPECT_EQ (totals.firstCallReleases, 0);
    EXPECT_EQ (totals.allocations, 0) << "first in block " << totals.firstBlockWithHeapCall;
    EXPECT_EQ (totals.releases, 0) << "first in block " << totals.firstBlockWithHeapCall;
    EXPECT_EQ (totals.failedCalls, 0);
    EXPECT_GT (totals.peak, 0.01f) << "the blocks played no sound: was anything processed?";
    EXPECT_TRUE (std::isfinite (totals.peak));
}
} // namespace

TEST (HostRealTime, ProcessCallsMakeNoHeapCall)
{
    if (! HeapCallCounter::seesOperatorNew())
        GTEST_SKIP() << "this sanitizer's runtime owns the allocator: nothing can be counted";

    struct Case
    {
        double sampleRate;
        int blockSize;
    };

    for (const auto c : {Case{44100.0, 512}, Case{48000.0, 64}, Case{192000.0, 1024}})
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, blocks of " << c.blockSize);
        expectNoHeapCall (c.sampleRate, c.blockSize, Traffic::mixed, 400);
    }
}

TEST (HostRealTime, BlocksOf4096NotesAndControllersMakeNoHeapCall)
{
    if (! HeapCallCounter::seesOperatorNew())
        GTEST_SKIP() << "this sanitizer's runtime owns the allocator: nothing can be counted";

    for (const int blockSize : {64, 1024})
    {
        SCOPED_TRACE (testing::Message() << "blocks of " << blockSize);
        expectNoHeapCall (48000.0, blockSize, Traffic::dense, 20);
    }
}

// A host that hands over more than it announced has the call played in pieces of the announced size,
// each with its events: that takes no heap call either.
TEST (HostRealTime, CallsLongerThanAnnouncedMakeNoHeapCall)
{
    if (! HeapCallCounter::seesOperatorNew())
        GTEST_SKIP() << "this sanitizer's runtime owns the allocator: nothing can be counted";

    expectNoHeapCall (48000.0, 64, Traffic::mixed, 40, 1000);
    expectNoHeapCall (48000.0, 64, Traffic::dense, 5, 1000);
}

TEST (HostRealTime, TheCounterSeesThePlugInsOwnHeapCalls)
{
    if (! HeapCallCounter::seesOperatorNew())
        GTEST_SKIP() << "this sanitizer's runtime owns the allocator: nothing can be counted";

    // Guards the test above against a plug-in whose heap calls bypass this program's allocator: the
    // program exports every replaced function, and a call that runs in the plug-in's code alone (a
    // value text, built in a string of the plug-in's own JUCE) is seen.
    Dl_info program{};
    ASSERT_NE (dladdr (reinterpret_cast<void*> (&automatedParameters), &program), 0);
    const bool mallocFamily = HeapCallCounter::seesMallocFamily();

    for (const char* name :
         {"malloc", "calloc", "realloc", "free", "aligned_alloc", "posix_memalign", "_Znwm", "_Znam",
          "_ZnwmSt11align_val_t", "_ZdlPv", "_ZdlPvm", "_ZdaPv", "_ZdlPvSt11align_val_t"})
    {
        if (name[0] != '_' && ! mallocFamily)
            continue;

        Dl_info resolved{};
        ASSERT_NE (dladdr (dlsym (RTLD_DEFAULT, name), &resolved), 0) << name;
        EXPECT_EQ (resolved.dli_fbase, program.dli_fbase) << name << " resolves to " << resolved.dli_fname;
    }

    DirectPlugin plugin;
    ASSERT_TRUE (plugin.isReady());
    Vst::ParameterInfo cutoff{};
    ASSERT_EQ (plugin.controller().getParameterInfo (14, cutoff), kResultOk);

    Vst::String128 text{};
    int allocations = 0;
    {
        const HeapCallCounter counter;
        plugin.controller().getParamStringByValue (cutoff.id, 0.5, text);
        allocations = counter.allocations();
    }

    EXPECT_GT (allocations, 0);
}
