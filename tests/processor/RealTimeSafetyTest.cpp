#include "VexlorAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Every allocation and release of this test program passes through here; while a thread has
// counting switched on, each one is counted. processBlock must make none: a host's audio thread
// cannot wait for the allocator. The C allocator is counted too, since JUCE's containers and
// messages allocate through it, and the operators below reach it as well.
namespace
{
thread_local bool counting = false;
std::atomic<int> heapCalls{0};

void* allocate (std::size_t size)
{
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    std::free (p);
}
} // namespace

extern "C"
{
    void* __libc_malloc (std::size_t size);
    void* __libc_calloc (std::size_t count, std::size_t size);
    void* __libc_realloc (void* p, std::size_t size);
    void __libc_free (void* p);

    void* malloc (std::size_t size) noexcept
    {
        if (counting)
            ++heapCalls;

        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        if (counting)
            ++heapCalls;

        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size) noexcept
    {
        if (counting)
            ++heapCalls;

        return __libc_realloc (p, size);
    }

    void free (void* p) noexcept
    {
        if (counting && p != nullptr)
            ++heapCalls;

        __libc_free (p);
    }
}

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void operator delete (void* p) noexcept
{
    release (p);
}
void operator delete[] (void* p) noexcept
{
    release (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    release (p);
}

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
// notes, the mod wheel and system-exclusive messages; the on-screen keyboard has notes waiting.
int heapCallsWhileProcessing (VexlorAudioProcessor& processor, int channels, int blocks)
{
    juce::AudioBuffer<float> buffer (channels, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    const auto sysEx = juce::MidiMessage::createSysExMessage ("a message longer than eight bytes", 32);

    heapCalls = 0;
    counting = true;

    for (int block = 0; block < blocks; ++block)
    {
        midi.clear();
        const int note = 36 + (block * 7) % 60;

        if (block % 3 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), block % 512);
        if (block % 5 == 4)
            midi.addEvent (juce::MidiMessage::noteOff (1, 36 + ((block - 4) * 7) % 60), 3);
        if (block == blocks / 2)
            midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        if (block % 4 == 1)
            midi.addEvent (sysEx, 100);
        if (block % 2 == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (2, 1, (block * 13) % 128), 200);

        // A click on the on-screen keyboard happens on the message thread: its own allocation is
        // not the audio thread's.
        if (block % 4 == 2)
        {
            counting = false;
            processor.keyboardState.noteOn (1, 48 + block % 24, 0.7f);
            processor.keyboardState.noteOff (1, 48 + (block + 12) % 24, 0.0f);
            counting = true;
        }

        processor.processBlock (buffer, midi);
    }

    counting = false;
    return heapCalls.load();
}
} // namespace

TEST (RealTimeSafety, ProcessingNeverTouchesTheHeap)
{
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
        heapCalls = 0;
        counting = true;

        for (int block = 0; block < 100; ++block)
        {
            midi.clear();

            if (block == 99)
            {
                EXPECT_TRUE (processor.engine.stereoChorus.isSilent()) << channels;
                midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 10);
            }

            processor.processBlock (buffer, midi);
        }

        counting = false;
        EXPECT_EQ (heapCalls.load(), 0) << channels;
    }
}

TEST (RealTimeSafety, TheCounterSeesAnAllocation)
{
    // Guards the test above against a counter that never counts.
    heapCalls = 0;
    counting = true;
    auto* p = new int (3);
    delete p;
    counting = false;
    EXPECT_EQ (heapCalls.load(), 2);

    // And the C allocator, through which JUCE copies a long message.
    heapCalls = 0;
    counting = true;
    {
        const auto longMessage = juce::MidiMessage::createSysExMessage ("0123456789abcdef", 16);
    }
    counting = false;
    EXPECT_GE (heapCalls.load(), 2);
}
