#include "VexlorAudioProcessor.h"

#include "../common/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

// processBlock must make no heap call: a host's audio thread cannot wait for the allocator. This
// program links HeapCallCounter, which sees every allocation and release the processor makes.
namespace
{
struct Patch
{
    const char* name;
    std::vector<std::pair<const char*, float>> plainValues;
};

void setPlain (VexlorAudioProcessor& processor, const char* id, float plain)
{
    auto* p = processor.apvts.getParameter (id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

// Processes blocks as a host's audio thread would, with the buffers prepared beforehand (as the
// plug-in wrapper does), and returns how many heap calls the blocks made. The host's MIDI brings
// notes, the mod wheel, all-notes-off and system-exclusive messages; the on-screen keyboard has
// notes waiting.
int heapCallsWhileProcessing (VexlorAudioProcessor& processor, int channels, int blocks)
{
    juce::AudioBuffer<float> buffer (channels, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    const auto sysEx = juce::MidiMessage::createSysExMessage ("a message longer than eight bytes", 32);
    int heapCalls = 0;

    for (int block = 0; block < blocks; ++block)
    {
        midi.clear();
        const int note = 36 + (block * 7) % 60;

        if (block % 3 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), block % 512);
        if (block % 5 == 4)
            midi.addEvent (juce::MidiMessage::noteOff (1, 36 + ((block - 4) * 7) % 60), 3);
        if (block % 4 == 1)
            midi.addEvent (sysEx, 100);
        if (block % 2 == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (2, 1, (block * 13) % 128), 200);
        if (block == blocks / 2)
            midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);

        // A click on the on-screen keyboard happens on the message thread, between two blocks: its
        // own heap calls are not the audio thread's.
        if (block % 4 == 2)
        {
            processor.keyboardState.noteOn (1, 48 + block % 24, 0.7f);
            processor.keyboardState.noteOff (1, 48 + (block + 12) % 24, 0.0f);
        }

        // More clicks than the keyboard's queue holds between two blocks: releases kept aside.
        if (block == 10)
        {
            for (int click = 0; click < KeyboardStateBridge::screenQueueSize; ++click)
            {
                processor.keyboardState.noteOn (3, 40 + click % 50, 0.5f);
                processor.keyboardState.noteOff (3, 40 + click % 50, 0.0f);
            }
        }

        const HeapCallCounter counter;
        processor.processBlock (buffer, midi);
        heapCalls += counter.allocations() + counter.releases();
    }

    return heapCalls;
}
} // namespace

TEST (RealTimeSafety, ProcessingNeverTouchesTheHeap)
{
    if (! HeapCallCounter::seesOperatorNew())
        GTEST_SKIP() << "this sanitizer's runtime owns the allocator: nothing can be counted";

    const Patch patches[] = {
        {"default", {}},
        {"every filter model swept by the filter envelope",
         {{"filterEnv", 1.0f}, {"fAttack", 300.0f}, {"fDecay", 400.0f}, {"fSustain", 0.0f}}},
        {"comb swept by the modulation matrix",
         {{"filterType", 3.0f},
          {"mod1Src", 3.0f},
          {"mod1Dst", 2.0f},
          {"mod1Amt", 0.5f},
          {"resonance", 1.0f}}},
        {"unison, noise and glide",
         {{"unisonVoices", 7.0f}, {"osc2Type", 6.0f}, {"noiseMix", 1.0f}, {"glideMs", 50.0f}}},
        {"mono without chorus", {{"monoMode", 1.0f}, {"chorus", 0.0f}, {"filterType", 4.0f}}},
        {"mono legato glide, mod wheel on pitch",
         {{"monoMode", 1.0f}, {"glideMs", 120.0f}, {"mod2Src", 7.0f}, {"mod2Dst", 1.0f}, {"mod2Amt", 0.5f}}},
        {"LFO routes, pulse widths, drive, pan and matrix destinations 4 to 7",
         {{"lfo1Amount", 1.0f}, {"lfo1Target", 5.0f}, {"lfo2Amount", 0.7f}, {"lfo2Target", 4.0f},
          {"osc1Type", 1.0f},   {"osc1PW", 0.2f},     {"osc2PW", 0.9f},     {"filterDrive", 0.8f},
          {"pan", -0.6f},       {"mod1Src", 5.0f},    {"mod1Dst", 6.0f},    {"mod1Amt", 0.5f},
          {"mod2Src", 1.0f},    {"mod2Dst", 5.0f},    {"mod2Amt", 1.0f},    {"mod3Src", 2.0f},
          {"mod3Dst", 4.0f},    {"mod3Amt", -0.5f},   {"mod4Src", 4.0f},    {"mod4Dst", 7.0f},
          {"mod4Amt", 1.0f}}},
    };

    for (const auto& patch : patches)
    {
        for (const double rate : {44100.0, 192000.0})
        {
            for (const int channels : {1, 2, 4})
            {
                SCOPED_TRACE (juce::String (patch.name) + ", " + juce::String (rate) + " Hz, " +
                              juce::String (channels) + " channels");
                VexlorAudioProcessor processor;

                for (const auto& [id, value] : patch.plainValues)
                    setPlain (processor, id, value);

                processor.prepareToPlay (rate, 512);
                processor.keyboardState.noteOn (1, 64, 0.8f); // the on-screen keyboard's merge too

                EXPECT_EQ (heapCallsWhileProcessing (processor, channels, 60), 0);
            }
        }
    }
}

// Once the last note and the chorus's tail have died away, blocks take the short way through the
// engine; that way, and the first note after it, touch the heap no more than the long one.
TEST (RealTimeSafety, SilentBlocksNeverTouchTheHeap)
{
    if (! HeapCallCounter::seesOperatorNew())
        GTEST_SKIP() << "this sanitizer's runtime owns the allocator: nothing can be counted";

    for (const int channels : {1, 2})
    {
        VexlorAudioProcessor processor;
        processor.prepareToPlay (48000.0, 256);
        juce::AudioBuffer<float> buffer (channels, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 100);
        processor.processBlock (buffer, midi);
        midi.clear();

        for (int block = 0; block < 2000 && processor.engine.voices[0].active; ++block)
            processor.processBlock (buffer, midi);

        ASSERT_FALSE (processor.engine.voices[0].active);
        int heapCalls = 0;

        for (int block = 0; block < 100; ++block)
        {
            midi.clear();

            if (block == 99)
            {
                EXPECT_TRUE (processor.engine.stereoChorus.isSilent()) << channels;
                midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 10);
            }

            const HeapCallCounter counter;
            processor.processBlock (buffer, midi);
            heapCalls += counter.allocations() + counter.releases();
        }

        EXPECT_EQ (heapCalls, 0) << channels;
    }
}

// The block's own event buffer holds a host's 4096 short events and all that the on-screen keyboard
// can add to one block, so that the densest such block does not grow it.
TEST (RealTimeSafety, TheDensestBlockNeverTouchesTheHeap)
{
    if (! HeapCallCounter::seesOperatorNew())
        GTEST_SKIP() << "this sanitizer's runtime owns the allocator: nothing can be counted";

    VexlorAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int event = 0; event < 4096; ++event)
    {
        const int channel = 1 + event % 16;
        const int position = event / 8;

        if (event % 3 == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (channel, 1, event % 128), position);
        else if (event % 3 == 1)
            midi.addEvent (juce::MidiMessage::noteOn (channel, event % 128, (juce::uint8) 100), position);
        else
            midi.addEvent (juce::MidiMessage::noteOff (channel, (event - 1) % 128), position);
    }

    // On screen, every key of every channel pressed and let go between two blocks: the queue fills
    // with the first presses, and every release is kept aside.
    for (const bool press : {true, false})
        for (int channel = 1; channel <= 16; ++channel)
            for (int note = 0; note < 128; ++note)
                press ? processor.keyboardState.noteOn (channel, note, 0.5f)
                      : processor.keyboardState.noteOff (channel, note, 0.0f);

    int heapCalls = 0;
    {
        const HeapCallCounter counter;
        processor.processBlock (buffer, midi);
        heapCalls = counter.allocations() + counter.releases();
    }

    EXPECT_EQ (heapCalls, 0);

    // Every release reached the engine: no voice is left held.
    for (const auto& voice : processor.engine.voices)
        EXPECT_TRUE (! voice.active || voice.ampEnv.stage == Envelope::Release) << voice.note;
}

namespace
{
// Called through volatile pointers, and their results kept in one, so that the compiler can neither
// pair an allocation with its release nor drop the two.
void* (*volatile mallocCall) (std::size_t) = std::malloc;
void* (*volatile callocCall) (std::size_t, std::size_t) = std::calloc;
void* (*volatile reallocCall) (void*, std::size_t) = std::realloc;
void* (*volatile alignedAllocCall) (std::size_t, std::size_t) = std::aligned_alloc;
int (*volatile posixMemalignCall) (void**, std::size_t, std::size_t) = posix_memalign;
void (*volatile freeCall) (void*) = std::free;
void* (*volatile newCall) (std::size_t) = ::operator new;
void (*volatile deleteCall) (void*) noexcept = ::operator delete;
void* volatile kept = nullptr;
} // namespace

TEST (RealTimeSafety, TheCounterSeesAnAllocation)
{
    if (! HeapCallCounter::seesOperatorNew())
        GTEST_SKIP() << "this sanitizer's runtime owns the allocator: nothing can be counted";

    // Guards the test above against a counter that misses a form of allocation.
    struct Case
    {
        const char* name;
        void (*heapCalls)();
        bool mallocFamily;
    };

    const Case cases[] = {
        {"malloc and free", [] { freeCall (mallocCall (24)); }, true},
        {"calloc and free", [] { freeCall (callocCall (3, 8)); }, true},
        {"realloc and free", [] { freeCall (reallocCall (nullptr, 24)); }, true},
        {"aligned_alloc and free", [] { freeCall (alignedAllocCall (64, 128)); }, true},
        {"posix_memalign and free",
         []
         {
             void* p = nullptr;
             posixMemalignCall (&p, 64, 128);
             freeCall (p);
         },
         true},
        {"operator new and delete", [] { deleteCall (newCall (24)); }, false},
        {"new and delete of an int",
         []
         {
             {
                 auto* p = new int (3);
                 kept = p;
                 delete p;
             }
         },
         false},
        {"new[] and delete[]",
         []
         {
             {
                 auto* p = new char[40];
                 kept = p;
                 delete[] p;
             }
         },
         false},
        {"nothrow new and delete",
         []
         {
             {
                 auto* p = new (std::nothrow) int (3);
                 kept = p;
                 delete p;
             }
         },
         false},
        {"aligned new and delete",
         []
         {
             struct alignas (64) Wide
             {
                 float lanes[16];
             };
             auto* p = new Wide();
             kept = p;
             delete p;
         },
         false},
        {"aligned new[] and delete[]",
         []
         {
             struct alignas (64) Wide
             {
                 float lanes[16];
             };
             auto* p = new Wide[3];
             kept = p;
             delete[] p;
         },
         false},
        {"a growing vector",
         []
         {
             std::vector<int> grown (100);
             grown.push_back (1);
             kept = grown.data(); // a vector nothing reads may be left out altogether (clang does)
         },
         false},
        {"a MIDI message longer than eight bytes",
         [] { juce::MidiMessage::createSysExMessage ("0123456789abcdef", 16); }, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (c.mallocFamily && ! HeapCallCounter::seesMallocFamily())
            continue;

        int allocations = 0, releases = 0;
        {
            const HeapCallCounter counter;
            c.heapCalls();
            allocations = counter.allocations();
            releases = counter.releases();
        }

        EXPECT_GE (allocations, 1);
        EXPECT_EQ (allocations, releases);
    }
}
