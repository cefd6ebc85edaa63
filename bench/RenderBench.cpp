#include "SynthEngine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Eight held notes on one filter model with the given unison copies, rendered in 512-sample blocks
// through the chorus at 44.1 kHz. Items processed are output samples.
void renderBlocks (benchmark::State& state)
{
    constexpr int blockSize = 512;
    auto engine = std::make_unique<SynthEngine>();
    engine->prepare (44100.0);
    engine->params.filterType = static_cast<std::int32_t> (state.range (0));
    engine->params.unisonVoices = static_cast<float> (state.range (1));
    engine->params.sustain = 1.0f;

    for (int note : {48, 52, 55, 59, 62, 65, 69, 72})
        engine->noteOn (note, 0.8f);

    std::vector<float> left (blockSize), right (blockSize);
    float* outputs[] = {left.data(), right.data()};

    for (auto _ : state)
    {
        engine->render (outputs, 2, blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK (renderBlocks)->ArgNames ({"filter", "unison"})->ArgsProduct ({{0, 1, 2, 3, 4}, {1, 7}});
