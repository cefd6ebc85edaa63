#include "SynthEngine.h"

#include <initializer_list>

namespace
{
// One output sample of a silent render: what the balance makes of a mono sum or chorus output of 0.
// A gain a hair below 0, while the pan ramps past its end, gives -0 there, as it does in the full
// render.
struct SilentSample
{
    float left;
    float right;
};

SilentSample balancedSilence (float pan) noexcept
{
    const float leftGain = pan > 0.0f ? 1.0f - pan : 1.0f;
    const float rightGain = pan < 0.0f ? 1.0f + pan : 1.0f;
    return {0.0f * leftGain, 0.0f * rightGain};
}

// One channel at a time, so that each loop is a plain vector fill or add.
void writeToChannel (float* channel, std::int32_t from, std::int32_t to, float value) noexcept
{
    for (std::int32_t j = from; j < to; ++j)
        channel[j] = value;
}

void addToChannel (float* channel, std::int32_t from, std::int32_t to, float value) noexcept
{
    for (std::int32_t j = from; j < to; ++j)
        channel[j] = channel[j] + value;
}
} // namespace

bool SynthEngine::isSilent (std::int32_t numChannels) const noexcept
{
    for (const auto& voice : voices)
        if (voice.active)
            return false;

    // Off the chorus, or on one channel, the line does not run, so a tail left in it cannot sound.
    const bool throughChorus = params.chorus && numChannels >= 2;
    return ! throughChorus || stereoChorus.isSilent();
}

void SynthEngine::renderSilence (float* const* outputs, std::int32_t numChannels,
                                 std::int32_t numSamples) noexcept
{
    const bool stereo = numChannels >= 2;
    const bool throughChorus = params.chorus && stereo;

    if (throughChorus)
        stereoChorus.skipSilence (numSamples, params.chorusRate);

    for (auto* ramp : {&driveRamp, &pulseWidth1Ramp, &pulseWidth2Ramp, &lfo1AmountRamp, &lfo2AmountRamp})
        ramp->advance (numSamples);

    // The LFOs stay where they are: only voices read them, and no voice can sound again without a
    // note-on that starts one, which restarts both (a legato move needs a voice already sounding).
    // The noise generator is drawn only by voices.

    float* const left = outputs[0];

    if (! stereo)
    {
        // One channel takes the mono sum unbalanced: 0 added, which still turns a -0 there into +0.
        addToChannel (left, 0, numSamples, 0.0f);
        panRamp.advance (numSamples);
    }
    else
    {
        float* const right = outputs[1];

        for (std::int32_t j = 0; j < numSamples;)
        {
            // While the pan moves each sample has gains of its own; once it rests they hold.
            const std::int32_t end = panRamp.isMoving() ? j + 1 : numSamples;
            const auto silence = balancedSilence (panRamp.next());

            if (throughChorus)
            {
                writeToChannel (left, j, end, silence.left);
                writeToChannel (right, j, end, silence.right);
            }
            else
            {
                addToChannel (left, j, end, silence.left);
                addToChannel (right, j, end, silence.right);
            }

            j = end;
        }
    }

    blockPeak = 0.0f;
}
