#include "EngineRig.h"
#include "LfoRouting.h"
#include "Waveforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
// A knob turned between two blocks reaches its new value over 10 ms in even steps: the right
// channel of a pan to the far left fades out along a straight line instead of stopping at once.
TEST (ControlRamps, APanMoveFadesOverTenMilliseconds)
{
    for (const double rate : {44100.0, 96000.0})
    {
        auto play = [rate] (float laterPan)
        {
            SynthEngine engine;
            engine.prepare (rate);
            engine.noteOn (60, 1.0f);
            auto out = EngineRig::play (engine, 0.05);
            engine.params.pan = laterPan;
            const auto later = EngineRig::play (engine, 0.05);
            out.right.insert (out.right.end(), later.right.begin(), later.right.end());
            return out.right;
        };

        const auto centre = play (0.0f);
        const auto panned = play (-1.0f);
        const auto change = (size_t) (0.05 * rate);
        const auto rampLength = (size_t) (0.01f * (float) rate);

        for (size_t j = 0; j < change; ++j)
            ASSERT_EQ (panned[j], centre[j]) << j;

        for (size_t k = 0; k < rampLength; ++k)
        {
            if (std::fabs (centre[change + k]) < 0.01f)
                continue;

            const float gain = panned[change + k] / centre[change + k];
            const float expected = 1.0f - (float) (k + 1) / (float) rampLength;
            ASSERT_NEAR (gain, expected, 1e-3f) << rate << " Hz, sample " << k << " of the ramp";
        }

        for (size_t j = change + rampLength; j < panned.size(); ++j)
            ASSERT_EQ (panned[j], 0.0f) << j;
    }
}

// However a block is cut into render calls (as happens between the MIDI events of a block), the ramps
// run on from call to call, and the sound is the same bit for bit.
TEST (ControlRamps, ABlockRenderedInPiecesSoundsTheSameAsInOne)
{
    auto play = [] (const std::vector<int>& pieces)
    {
        SynthEngine engine;
        engine.prepare (48000.0);
        engine.params.osc1Type = Waveforms::pwm;
        engine.params.lfo1Target = LfoRouting::targetAmp;
        engine.params.lfo2Target = LfoRouting::targetCutoff;
        engine.noteOn (57, 1.0f);
        engine.noteOn (64, 0.7f);
        EngineRig::Output out;

        for (int block = 0; block < 12; ++block)
        {
            // Every control moves at the start of every other block.
            auto& p = engine.params;
            const float swing = block % 4 < 2 ? 1.0f : 0.0f;
            p.pan = -0.8f * swing;
            p.filterDrive = swing;
            p.osc1PW = 0.5f - 0.4f * swing;
            p.osc2PW = 0.2f + 0.6f * swing;
            p.lfo1Amount = swing;
            p.lfo2Amount = 1.0f - swing;
            EngineRig::startBlock (engine);

            for (const int piece : pieces)
                out.render (engine, piece);
        }

        return out;
    };

    const auto whole = play ({512});
    const auto cut = play ({1, 100, 37, 374});
    EXPECT_EQ (cut.left, whole.left);
    EXPECT_EQ (cut.right, whole.right);
}
} // namespace
