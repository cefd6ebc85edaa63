#pragma once

// The vector registers' state as the audio thread finds it. A plug-in that ran before Vexlor on the
// same thread may have used 256-bit AVX instructions and returned without clearing the registers'
// upper halves; the SSE code Vexlor is compiled to then pays a transition penalty on every vector
// instruction, several times its own cost. Cleaning the state on entry makes Vexlor's cost its own.
struct VectorState
{
    // Clears the upper halves of the AVX registers where the CPU has AVX; does nothing elsewhere.
    // Real-time safe: one instruction behind a flag read when the library was loaded.
    static void clean() noexcept;
};
