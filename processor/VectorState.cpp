#include "VectorState.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

namespace
{
// Read once when the library loads, so the audio thread never asks the CPU. The check covers the
// operating system's support for the AVX state too, not only the instruction set.
const bool cpuHasAvx = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
}();

// Compiled for AVX on its own, so the rest of the plug-in still runs on an x86-64 CPU without it:
// this function is only ever called where the CPU has AVX.
__attribute__ ((target ("avx"), noinline)) void zeroUpperHalves() noexcept
{
    _mm256_zeroupper();
}
} // namespace

void VectorState::clean() noexcept
{
    if (cpuHasAvx)
        zeroUpperHalves();
}

#else

void VectorState::clean() noexcept {}

#endif
