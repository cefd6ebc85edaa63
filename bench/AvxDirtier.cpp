#include "AvxDirtier.h"

bool AvxDirtier::available() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
}

// Written in assembly in a function not compiled for AVX: GCC ends AVX-compiled functions with a
// vzeroupper, which would undo the point. Only called where available() holds.
__attribute__ ((noinline)) void AvxDirtier::dirty() noexcept
{
    asm volatile("vcmptrueps %%ymm15, %%ymm15, %%ymm15\n\t"
                 "vaddps %%ymm15, %%ymm15, %%ymm14\n\t"
                 "vmovaps %%ymm14, %%ymm13" ::
                     : "xmm13", "xmm14", "xmm15");
}
