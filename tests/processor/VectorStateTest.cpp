#include "VectorState.h"
#include "VexlorAudioProcessor.h"

#include <gtest/gtest.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>

namespace
{
// XGETBV with ECX = 1 reports which register states are in use; bit 2 is set while the upper
// halves of the AVX registers are dirty, the state that makes SSE code after it slow.
bool canObserveUpperState()
{
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;

    if (! __builtin_cpu_supports ("avx") || ! __get_cpuid_count (0xd, 1, &eax, &ebx, &ecx, &edx))
        return false;

    return (eax & (1u << 2)) != 0;
}

bool upperStateDirty()
{
    unsigned int low = 0, high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & (1u << 2)) != 0;
}

// What a plug-in that ran before may leave: 256-bit AVX code with no vzeroupper after it.
void dirtyUpperState()
{
    asm volatile("vcmptrueps %%ymm15, %%ymm15, %%ymm15" ::: "xmm15");
}
} // namespace

TEST (VectorState, CleaningClearsUpperHalvesThatAnotherPluginLeftDirty)
{
    if (! canObserveUpperState())
        GTEST_SKIP() << "this CPU cannot report the AVX upper state";

    dirtyUpperState();
    ASSERT_TRUE (upperStateDirty());
    VectorState::clean();
    EXPECT_FALSE (upperStateDirty());
}

TEST (VectorState, ProcessBlockStartsFromACleanStateWhateverItFinds)
{
    if (! canObserveUpperState())
        GTEST_SKIP() << "this CPU cannot report the AVX upper state";

    VexlorAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);

    // Vexlor's own code runs no 256-bit instruction, so a clean state after the block means it was
    // cleaned on the way in.
    for (int block = 0; block < 4; ++block)
    {
        dirtyUpperState();
        ASSERT_TRUE (upperStateDirty());
        processor.processBlock (buffer, midi);
        EXPECT_FALSE (upperStateDirty()) << "block " << block;
        midi.clear();
    }
}

#endif
