#pragma once

#include <cmath>
#include <complex>
#include <vector>

// Measures the pitch of rendered audio, for the tests that play the instrument through a host.
namespace ToneAnalysis
{
inline constexpr double pi = 3.14159265358979323846;

// Magnitude of one frequency in a Hann-windowed signal, by a rotating phasor.
inline double magnitudeAt (const std::vector<float>& x, double frequency, double sampleRate)
{
    const auto step = std::polar (1.0, -2.0 * pi * frequency / sampleRate);
    std::complex<double> phasor (1.0, 0.0);
    std::complex<double> sum;
    const auto n = static_cast<double> (x.size());

    for (size_t i = 0; i < x.size(); ++i)
    {
        const double window = 0.5 - 0.5 * std::cos (2.0 * pi * static_cast<double> (i) / n);
        sum += phasor * (x[i] * window);
        phasor *= step;

        // Keep the phasor on the unit circle against rounding drift over long signals.
        if ((i & 1023) == 0)
            phasor /= std::abs (phasor);
    }

    return std::abs (sum);
}

// The strongest frequency between lo and hi: a 2 Hz grid, then a 0.05 Hz grid around its best.
inline double dominantFrequency (const std::vector<float>& x, double sampleRate, double lo, double hi)
{
    auto best = [&] (double from, double to, double step)
    {
        double bestFrequency = from;
        double bestMagnitude = -1.0;

        for (double f = from; f <= to; f += step)
        {
            const double m = magnitudeAt (x, f, sampleRate);

            if (m > bestMagnitude)
            {
                bestMagnitude = m;
                bestFrequency = f;
            }
        }

        return bestFrequency;
    };

    const double coarse = best (lo, hi, 2.0);
    return best (coarse - 2.0, coarse + 2.0, 0.05);
}
} // namespace ToneAnalysis
