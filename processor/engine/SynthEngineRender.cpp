/*
 * Renders one block of synth output into the host's channel buffers. It clears each voice's
 * justStarted flag and sets the control ramps' targets. When skipping is enabled and nothing can
 * sound, it hands off to renderSilence. Otherwise it runs startVoices, works through the block in
 * stretches of at most LadderLanes::maxStretch samples, then runs finishVoices. In each stretch
 * every sample's voices are prepared, the ladders finish the stretch, and the voice sum is written
 * either through the stereo chorus or straight to the outputs. The largest written magnitude
 * becomes blockPeak.
 */
#include "ModulationMatrix.h"
#include "OutputCeiling.h"
#include "SynthEngine.h"
#include "Waveforms.h"

#include <cmath>

void SynthEngine::render (float* const* outputs, std::int32_t numChannels, std::int32_t numSamples)
{
    // The note-ons at this sample position have all been applied by now; later ones may steal
    // these voices.
    for (auto& voice : voices)
        voice.justStarted = false;

    if (numSamples < 1 || numChannels < 1)
        return;

    // Targets are set before the silence check so that the ramps keep moving towards new settings
    // during a silent block as well.
    setControlTargets();

    if (skipsSilence && isSilent (numChannels))
    {
        renderSilence (outputs, numChannels, numSamples);
        return;
    }

    // Only the first two channels are written; any further channels are left as the host gave
    // them.
    const std::int32_t channels = numChannels < 2 ? numChannels : 2;
    const bool throughChorus = params.chorus && channels == 2;
    float* const left = outputs[0];
    float* const right = channels == 2 ? outputs[1] : nullptr;
    float peak = 0.0f;
    startVoices();

    for (std::int32_t start = 0; start < numSamples; start += LadderLanes::maxStretch)
    {
        // Every stretch is full length except the last, which takes whatever remains of the block.
        const std::int32_t stretch =
            numSamples - start < LadderLanes::maxStretch ? numSamples - start : LadderLanes::maxStretch;

        // Each sample's ladder feedback runs with the next sample's preparation, alongside it.
        for (std::int32_t step = 0; step < stretch; ++step)
            renderVoicesAt (step);

        // Ladders with no lanes are skipped; finishStretch runs only after every sample of the
        // stretch has been prepared.
        for (auto& ladder : ladders)
            if (ladder.size() > 0)
                ladder.finishStretch (stretch, params.gain);

        if (throughChorus)
        {
            for (std::int32_t step = 0; step < stretch; ++step)
                stretchMix[static_cast<size_t> (step)] = OutputCeiling::apply (voiceSumAt (step));

            // The chorus reads the ceiling-limited mono sums in stretchMix and fills chorusLeft
            // and chorusRight for the same stretch.
            stereoChorus.processStretch (stretchMix.data(), stretch, params.chorusRate, params.chorusDepth,
                                         params.chorusMix, chorusLeft.data(), chorusRight.data());

            for (std::int32_t step = 0; step < stretch; ++step)
            {
                const auto at = static_cast<size_t> (step);
                // writePanned overwrites the outputs, whereas writeFrame adds to what the buffers
                // already hold.
                const float magnitude =
                    writePanned (chorusLeft[at], chorusRight[at], stretchSamples[at].pan, left, right, start + step);

                if (magnitude > peak)
                    peak = magnitude;
            }
        }
        else
        {
            for (std::int32_t step = 0; step < stretch; ++step)
            {
                const float magnitude = writeFrame (OutputCeiling::apply (voiceSumAt (step)),
                                                    stretchSamples[static_cast<size_t> (step)].pan, left, right,
                                                    start + step);

                if (magnitude > peak)
                    peak = magnitude;
            }
        }
    }

    finishVoices();
    blockPeak = peak;
}

// Example: with pan 0.25, leftGain is 0.75 and rightGain is 1, so only the left side is lowered.
// The larger of the two written magnitudes is returned for the peak.
float SynthEngine::writePanned (float l, float r, float pan, float* left, float* right, std::int32_t j) noexcept
{
    // A balance: the side the pan leans to keeps its level, the other falls to silence at the end.
    const float leftGain = pan > 0.0f ? 1.0f - pan : 1.0f;
    const float rightGain = pan < 0.0f ? 1.0f + pan : 1.0f;
    l = l * leftGain;
    r = r * rightGain;
    left[j] = l;
    right[j] = r;
    return std::fabs (l) > std::fabs (r) ? std::fabs (l) : std::fabs (r);
}

float SynthEngine::writeFrame (float s, float pan, float* left, float* right, std::int32_t j) noexcept
{
    // right is null only when the host gave a single channel.
    if (right == nullptr)
    {
        // A single channel carries the whole sound: there is nothing to balance against.
        left[j] = left[j] + s;
        return std::fabs (s);
    }

    const float leftGain = pan > 0.0f ? 1.0f - pan : 1.0f;
    const float rightGain = pan < 0.0f ? 1.0f + pan : 1.0f;
    const float l = s * leftGain;
    const float r = s * rightGain;
    left[j] = left[j] + l;
    right[j] = right[j] + r;
    return std::fabs (l) > std::fabs (r) ? std::fabs (l) : std::fabs (r);
}

void SynthEngine::setControlTargets() noexcept
{
    struct
    {
        LinearRamp& ramp;
        float setting;
    } const controls[] = {{panRamp, params.pan},
                          {driveRamp, params.filterDrive},
                          {pulseWidth1Ramp, params.osc1PW},
                          {pulseWidth2Ramp, params.osc2PW},
                          {lfo1AmountRamp, params.lfo1Amount},
                          {lfo2AmountRamp, params.lfo2Amount}};

    // The ramp length is truncated to whole samples; for example, 0.01 s at 48000 Hz gives 480
    // samples.
    const auto rampSamples = static_cast<std::int32_t> (controlRampSeconds * sampleRate);

    for (const auto& control : controls)
    {
        // On the first call the ramps jump straight to their settings, since there is no earlier
        // value to glide from. Clearing the flag afterwards makes later changes glide.
        if (rampsStartAtSettings)
            control.ramp.reset (control.setting);
        else
            control.ramp.setTarget (control.setting, rampSamples);
    }

    rampsStartAtSettings = false;
}
