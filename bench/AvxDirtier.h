#pragma once

// Leaves the upper halves of the AVX registers dirty, as a plug-in does that runs 256-bit AVX code
// and returns without vzeroupper: what the next plug-in on the same thread may find.
struct AvxDirtier
{
    static bool available() noexcept;
    static void dirty() noexcept;
};
