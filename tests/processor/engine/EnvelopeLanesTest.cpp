/*
 * Checks that EnvelopeLanes, which gathers the active voices' amplitude and filter envelopes and
 * steps them together, gives bit-identical stages, levels and hold counts to stepping each
 * Envelope on its own. A seeded generator draws settings, forced stages and note events,
 * out-of-range values included. On each render call the voices are gathered, stepped 40 times and
 * scattered back after every step, then compared against a copy stepped singly. The whole run is
 * repeated with four and with eight lanes allowed.
 */
#include "EngineRig.h"
#include "EnvelopeLanes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

namespace
{
using EngineRig::bitsOf;

using Voices = std::array<Voice, EnvelopeLanes::maxLanes>;

// Settings drawn from the corners as much as from the middle: times of 0 (a rate of 1000, a
// coefficient held at 1), times a single sample long, holds of one sample, sustains of 0 and 1, and
// type numbers the parameter never has.
struct RandomEnvelopes
{
    // A fixed seed makes every run draw the same sequence, so a failure repeats exactly.
    std::mt19937 random{20261212u};

    template <typename T, size_t n>
    T pick (const T (&values)[n])
    {
        // Picks one entry uniformly, with both ends of the array included.
        return values[std::uniform_int_distribution<size_t> (0, n - 1) (random)];
    }

    float time()
    {
        // Spans zero, sub-sample and very long times, so the lanes meet the instant rate and the
        // clamped coefficients as well as ordinary slopes.
        const float times[] = {0.0f, 0.0005f, 0.002f, 0.01f, 0.021f, 0.05f, 0.3f, 1.0f, 2.5f, 20.0f, 400.0f};
        return pick (times);
    }

    void configure (Envelope& env)
    {
        // Sustains above 1 and below 0 exercise configure's clamping alongside tiny and near-full
        // values.
        const float sustains[] = {0.0f, 1.0f, 0.5f, 0.0003f, 0.9995f, 0.25f, 1.5f, -0.2f};
        // 3, -1 and 7 match none of the named types, so the lanes must treat unknown types exactly
        // as a single envelope does.
        const std::int32_t types[] = {Envelope::TypeAdsr, Envelope::TypeAhdsr, Envelope::TypeAd, 3, -1, 7};
        const float rates[] = {48000.0f, 44100.0f, 192000.0f};
        env.configure (time(), time(), time(), pick (sustains), time(), pick (rates), pick (types));
    }

    // A stage and level to go on from: any stage, stages no envelope has too, levels past 1.
    void place (Envelope& env)
    {
        // 6 and -3 are stages no envelope reaches by itself.
        const std::int32_t stages[] = {Envelope::Idle,
                                       Envelope::Attack,
                                       Envelope::Hold,
                                       Envelope::Decay,
                                       Envelope::Sustain,
                                       Envelope::Release,
                                       6,
                                       -3};
        // A level of 1.2 starts above full.
        const float levels[] = {0.0f, 1.0f, 0.5f, 0.9999f, 0.0004f, 0.7f, 1.2f, 0.001f};
        env.stage = pick (stages);
        env.level = pick (levels);
        // Hold counts of 0 and -1 sit alongside positive ones.
        const std::int32_t holds[] = {0, 1, 2, 5, -1};
        env.holdLeft = pick (holds);
    }

    // What a note event does between render calls.
    void event (Envelope& env)
    {
        // Draws 0 to 5, so start, release and reconfigure each happen one time in six, and nothing
        // happens for the other half.
        switch (std::uniform_int_distribution<int> (0, 5) (random))
        {
            case 0:
                env.start();
                break;
            case 1:
                env.release();
                break;
            case 2:
                configure (env);
                break;
            default:
                break;
        }
    }

    // True three times in four.
    bool coin() { return std::uniform_int_distribution<int> (0, 3) (random) != 0; }
};

// Asserts stop at the first mismatch. Levels are compared by bits, so -0 against +0 or two
// different NaNs count as different.
void expectSameEnvelope (const Envelope& lanes, const Envelope& single, int step, size_t slot,
                         const char* which)
{
    ASSERT_EQ (lanes.stage, single.stage) << which << ", slot " << slot << ", step " << step;
    ASSERT_EQ (bitsOf (lanes.level), bitsOf (single.level))
        << which << ", slot " << slot << ", step " << step;
    ASSERT_EQ (lanes.holdLeft, single.holdLeft) << which << ", slot " << slot << ", step " << step;
}
} // namespace

// Random envelopes of every stage, type and extreme rate stepped on lanes and one by one, compared
// bit for bit after every step; voices end when their amplitude envelope does, and stay put after.
TEST (EnvelopeLanes, StepAsEachEnvelopeStepsOnItsOwn)
{
    // The draw is rebuilt inside the loop, so both lane widths see the same random sequence.
    for (const bool eightLanes : {false, true})
    {
        SCOPED_TRACE (eightLanes ? "eight lanes" : "four lanes");
        RandomEnvelopes draw;
        Voices voices;

        for (auto& voice : voices)
        {
            draw.configure (voice.ampEnv);
            draw.configure (voice.filtEnv);
        }

        int steps = 0;

        // Stops drawing new calls once anything has failed.
        for (int call = 0; call < 600 && ! ::testing::Test::HasFailure(); ++call)
        {
            for (auto& voice : voices)
            {
                // Inactive voices are not gathered, so each call sees a different set of lanes.
                voice.active = draw.coin();

                // Every fifth call forces stage, level and hold; the other calls apply a note
                // event.
                if (call % 5 == 0)
                {
                    draw.place (voice.ampEnv);
                    draw.place (voice.filtEnv);
                }
                else
                {
                    draw.event (voice.ampEnv);
                    draw.event (voice.filtEnv);
                }
            }

            // The copy is taken before any step and becomes the reference the lanes must match.
            Voices single = voices;
            EnvelopeLanes lanes;
            lanes.allowEightLanes (eightLanes);
            lanes.gather (voices);
            // Every third call is unscaled; otherwise the scale runs from 0.37 to 0.86, for
            // example 0.44 on call 7.
            const float ampScale = call % 3 == 0 ? 1.0f : 0.37f + 0.01f * static_cast<float> (call % 50);

            for (int i = 0; i < 40 && ! ::testing::Test::HasFailure(); ++i, ++steps)
            {
                const bool ending = lanes.step (ampScale);
                lanes.scatter (voices);
                bool anyEnded = false;
                int lane = 0;

                for (size_t slot = 0; slot < voices.size(); ++slot)
                {
                    Voice& one = single[slot];

                    // Lanes are numbered in slot order over active voices only, so the lane
                    // counter advances just for those.
                    if (! voices[slot].active)
                        continue;

                    const int thisLane = lane++;

                    // Once a voice has ended within this call, its lane must stay frozen: the
                    // envelopes are compared without stepping the copy.
                    if (! one.active)
                    {
                        EXPECT_FALSE (lanes.ended (thisLane));
                        expectSameEnvelope (voices[slot].ampEnv, one.ampEnv, steps, slot, "ended amp");
                        expectSameEnvelope (voices[slot].filtEnv, one.filtEnv, steps, slot, "ended filter");
                        continue;
                    }

                    // The copy steps here, in the same step as the lanes.
                    one.ampEnv.step();
                    one.filtEnv.step();
                    expectSameEnvelope (voices[slot].ampEnv, one.ampEnv, steps, slot, "amp");
                    expectSameEnvelope (voices[slot].filtEnv, one.filtEnv, steps, slot, "filter");
                    ASSERT_EQ (bitsOf (lanes.ampLevels()[thisLane]), bitsOf (one.ampEnv.level));
                    ASSERT_EQ (bitsOf (lanes.filterLevels()[thisLane]), bitsOf (one.filtEnv.level));
                    // levels() must equal the amplitude level times ampScale, bit for bit, using
                    // the same float product.
                    ASSERT_EQ (bitsOf (lanes.levels()[thisLane]), bitsOf (one.ampEnv.level * ampScale));

                    // A voice ends when its amplitude envelope reaches Idle; the filter envelope
                    // plays no part.
                    const bool ends = one.ampEnv.stage == Envelope::Idle;
                    ASSERT_EQ (lanes.ended (thisLane), ends) << "slot " << slot << ", step " << steps;
                    anyEnded = anyEnded || ends;

                    if (ends)
                    {
                        one.active = false;
                        // Tells the lanes the lane has ended, so it stays put in the remaining
                        // steps of this call.
                        lanes.endLane (thisLane);
                    }
                }

                // step's return value must report whether any lane ended on this step.
                ASSERT_EQ (ending, anyEnded) << "step " << steps;
            }
        }

        // 600 calls of 40 steps give 24000 steps per width, so this guards against the loops
        // stopping early.
        EXPECT_GT (steps, 20000);
    }
}
