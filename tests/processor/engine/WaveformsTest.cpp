#include "Waveforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace Waveforms;

namespace
{
constexpr double pi = 3.14159265358979323846;

float radians (float cycles)
{
    return cycles * twoPi;
}

TEST (PolyBlep, CorrectsOnlyWithinOneWidthOfTheStep)
{
    struct Case
    {
        float t, dt, expected;
    };

    const Case cases[] = {
        {0.0f, 0.1f, -1.0f},   // at the step: half its height
        {0.05f, 0.1f, -0.25f}, // x = 0.5: (0.5 + 0.5 - 0.25) - 1
        {0.95f, 0.1f, 0.25f},  // x = -0.5: ((0.25 - 0.5) - 0.5) + 1
        {0.5f, 0.1f, 0.0f},    // far from the step
        {0.1f, 0.1f, 0.0f},    // t = dt is outside (strict)
        {0.0f, 0.0f, 0.0f},    // no width, no correction
        {0.3f, -0.2f, 0.0f},   // negative width, no correction
    };

    for (const auto& c : cases)
        EXPECT_NEAR (polyBlep (c.t, c.dt), c.expected, 1e-6f) << "t " << c.t << " dt " << c.dt;
}

TEST (PolyBlamp, IsTheCubicOfTheDistanceToTheCorner)
{
    struct Case
    {
        float t, dt, expected;
    };

    const Case cases[] = {
        {0.0f, 0.1f, 1.0f / 6.0f}, {0.05f, 0.1f, 0.125f / 6.0f}, {0.95f, 0.1f, 0.125f / 6.0f},
        {0.5f, 0.1f, 0.0f},        {0.2f, 0.0f, 0.0f},
    };

    for (const auto& c : cases)
        EXPECT_NEAR (polyBlamp (c.t, c.dt), c.expected, 1e-7f) << "t " << c.t << " dt " << c.dt;
}

TEST (Waveforms, FirstSampleOfACycle)
{
    const float inc = 0.0626894f; // note 69 at 44.1 kHz
    const float dt = inc * cyclesPerRadian;

    EXPECT_FLOAT_EQ (polyBlepSaw (0.0f, inc), 0.0f);
    EXPECT_FLOAT_EQ (polyBlepPulse (0.0f, inc, 0.5f), 0.0f);
    // The top corner of the triangle is rounded off by the integrated correction.
    EXPECT_FLOAT_EQ (polyBlampTriangle (0.0f, inc), 1.0f - (8.0f * dt) / 6.0f);
}

TEST (Waveforms, NaiveShapeAwayFromTheSteps)
{
    const float inc = 0.01f;

    for (float t : {0.1f, 0.3f, 0.45f, 0.55f, 0.7f, 0.9f})
    {
        const float p = radians (t);
        const float tn = p * cyclesPerRadian;
        EXPECT_FLOAT_EQ (polyBlepSaw (p, inc), (tn + tn) - 1.0f) << t;
        EXPECT_FLOAT_EQ (polyBlepPulse (p, inc, 0.5f), tn < 0.5f ? 1.0f : -1.0f) << t;
        EXPECT_FLOAT_EQ (polyBlampTriangle (p, inc), std::fabs (tn - 0.5f) * 4.0f - 1.0f) << t;
    }
}

TEST (Waveforms, SupersawBankOfOneIsTheSaw)
{
    for (float p = 0.0f; p < twoPi; p += 0.037f)
        for (float inc : {0.001f, 0.0626894f, 0.9f, 3.0f})
            EXPECT_EQ (polyBlepSawBank (p, inc, 0.0f, 0.0f, 1), polyBlepSaw (p, inc)) << p << " " << inc;
}

TEST (Waveforms, PulseWidthIsHeldWithinZeroAndOne)
{
    const float inc = 0.05f;

    for (float p = 0.0f; p < twoPi; p += 0.1f)
    {
        // Width 1: both corrections land on the one step and cancel; the pulse is +1 throughout.
        EXPECT_NEAR (polyBlepPulse (p, inc, 1.0f), 1.0f, 1e-6f) << p;
        EXPECT_EQ (polyBlepPulse (p, inc, 1.7f), polyBlepPulse (p, inc, 1.0f)) << p;
        EXPECT_NEAR (polyBlepPulse (p, inc, 0.0f), -1.0f, 1e-6f) << p;
        EXPECT_EQ (polyBlepPulse (p, inc, -0.4f), polyBlepPulse (p, inc, 0.0f)) << p;
    }
}

TEST (Waveforms, PhasesBeyondOneCycleWrap)
{
    struct Case
    {
        float phase;
        float inCycle;
    };

    // A copy's offset past 2 pi, a stored phase left beyond 2 pi by a whole-cycle increment, and
    // several cycles beyond.
    const Case cases[] = {
        {twoPi + 0.06f, 0.06f},
        {twoPi, 0.0f},
        {2.0f * twoPi + 1.0f, 1.0f},
        {5.0f * twoPi + 3.0f, 3.0f},
    };

    for (const auto& c : cases)
    {
        const float t = normalisedPhase (c.phase);
        EXPECT_GE (t, 0.0f);
        EXPECT_LT (t, 1.0f);
        EXPECT_NEAR (t, c.inCycle * cyclesPerRadian, 1e-5f) << c.phase;

        for (float inc : {0.02f, 0.5f})
        {
            EXPECT_NEAR (polyBlepSaw (c.phase, inc), polyBlepSaw (c.inCycle, inc), 2e-4f) << c.phase;
            EXPECT_NEAR (polyBlepPulse (c.phase, inc, 0.3f), polyBlepPulse (c.inCycle, inc, 0.3f), 2e-4f);
            EXPECT_NEAR (polyBlampTriangle (c.phase, inc), polyBlampTriangle (c.inCycle, inc), 2e-4f);
        }
    }
}

TEST (Waveforms, TriangleStaysWithinItsRangeAtEveryWidth)
{
    // From deep bass up to increments of a whole cycle and more, as wide unison copies reach.
    for (float inc : {1e-4f, 0.01f, 0.3f, 1.0f, 2.0f, 3.1f, 4.0f, 6.3f, 12.0f, 25.0f})
        for (float p = 0.0f; p < twoPi + 0.06f; p += 0.0013f)
        {
            const float y = polyBlampTriangle (p, inc);
            ASSERT_GE (y, -1.0f) << "phase " << p << " inc " << inc;
            ASSERT_LE (y, 1.0f) << "phase " << p << " inc " << inc;
        }
}

// Share of a waveform's energy that lies off its harmonics, i.e. aliasing, with the oscillator at
// m cycles per 4096 samples: m odd keeps every alias of the first harmonics off the harmonic bins.
double aliasedShare (const std::function<float (float, float)>& wave, int m)
{
    constexpr int n = 4096;
    const auto inc = static_cast<float> (2.0 * pi * m / n);
    std::vector<double> x (n);
    float phase = 0.0f;
    double mean = 0.0;

    for (auto& sample : x)
    {
        sample = wave (phase, inc);
        mean += sample;
        phase += inc;

        if (phase > twoPi)
            phase -= twoPi;
    }

    mean /= n;
    double total = 0.0;

    for (auto& sample : x)
    {
        sample -= mean;
        total += sample * sample;
    }

    double harmonics = 0.0;

    for (int k = 1; k * m < n / 2; ++k)
    {
        double re = 0.0;
        double im = 0.0;

        for (int i = 0; i < n; ++i)
        {
            const double w = 2.0 * pi * k * m * i / n;
            re += x[(size_t) i] * std::cos (w);
            im += x[(size_t) i] * std::sin (w);
        }

        harmonics += 2.0 * (re * re + im * im) / n;
    }

    return (total - harmonics) / total;
}

TEST (Waveforms, CorrectionsCutTheAliasing)
{
    struct Case
    {
        const char* name;
        std::function<float (float, float)> corrected;
        std::function<float (float, float)> naive;
    };

    const Case cases[] = {
        {"saw", [] (float p, float inc) { return polyBlepSaw (p, inc); },
         [] (float p, float)
         {
             const float t = p * cyclesPerRadian;
             return (t + t) - 1.0f;
         }},
        {"square", [] (float p, float inc) { return polyBlepPulse (p, inc, 0.5f); },
         [] (float p, float) { return p * cyclesPerRadian < 0.5f ? 1.0f : -1.0f; }},
        {"triangle", [] (float p, float inc) { return polyBlampTriangle (p, inc); },
         [] (float p, float) { return std::fabs (p * cyclesPerRadian - 0.5f) * 4.0f - 1.0f; }},
    };

    // About 1 kHz, 3.2 kHz and 6.5 kHz at 44.1 kHz.
    for (const auto& c : cases)
        for (int m : {97, 301, 603})
            EXPECT_LT (aliasedShare (c.corrected, m), 0.2 * aliasedShare (c.naive, m))
                << c.name << " m " << m;
}
} // namespace
