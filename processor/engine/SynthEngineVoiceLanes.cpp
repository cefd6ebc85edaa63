/*
 * Runs the voices on shared envelope lanes during a render. This path is used when no voice is
 * gliding, which voicesGlide checks, and when the voices are not all steady. startLaneVoices
 * gathers the envelopes into lanes and, when the matrix is in use, starts its lanes from them.
 * Each sample, startLaneVoicesSample steps every envelope at once and draws or counts noise. It
 * then hands the filter-envelope and amplitude levels to a single ladder in bulk, or voice by
 * voice, and records the rendered slots. Voices whose envelopes have ended are then removed by
 * endLaneVoices, and renderVoicesAt ends their lanes once the sample has run.
 */
#include "SynthEngine.h"

bool SynthEngine::voicesGlide() const noexcept
{
    for (const auto& voice : voices)
        if (voice.active && voice.glideRemaining > 0.0f)
            return true;

    return false;
}

void SynthEngine::startLaneVoices() noexcept
{
    // The envelope lanes must be gathered first, because startMatrixLanes(true) reads its levels
    // from them.
    envelopeLanes.gather (voices);

    if (matrixInUse)
        startMatrixLanes (true);
}

void SynthEngine::startLaneVoicesSample (StretchSample& sample, const SampleControls& controls) noexcept
{
    const bool ending = envelopeLanes.step (controls.routing.ampScale);
    lastPulseWidth1 = controls.pulseWidth1;
    lastPulseWidth2 = controls.pulseWidth2;

    // When no noise is heard, the draws are only counted; finishVoices skips the generator by that
    // total, so its sequence stays where it would have been.
    if (noiseHeard)
        for (std::int32_t i = 0; i < numSounding; ++i)
            oscillatorLanes.drawNoise (
                oscillatorLaneOfSlot[static_cast<size_t> (soundingSlots[static_cast<size_t> (i)])], params,
                noise);
    else
        skippedNoiseDraws += soundingNoiseDraws;

    if (matrixInUse)
        evaluateMatrixLanes (controls);

    // soundingLadder is set only when every sounding voice sits on that one ladder, so that
    // ladder's lanes line up with the envelope lanes.
    if (soundingLadder >= 0)
    {
        ladders[static_cast<size_t> (soundingLadder)].setEnvelopesOfAll (envelopeLanes.filterLevels(),
                                                                     envelopeLanes.levels());
    }
    else
    {
        // Voices on different ladders, or filtering on their own: their lanes differ from the
        // envelope lanes, and each takes its values lane by lane.
        for (std::int32_t i = 0; i < numSounding; ++i)
        {
            const auto slot = static_cast<size_t> (soundingSlots[static_cast<size_t> (i)]);
            const auto lane = static_cast<size_t> (oscillatorLaneOfSlot[slot]);
            const float filterEnvLevel = envelopeLanes.filterLevels()[lane];
            const float level = envelopeLanes.levels()[lane];
            const std::int32_t model = ladderOfSlot[slot];
            FilterModulation filter = sharedModulation.filter;
            float cutoffMod = sharedModulation.cutoffMod;

            if (matrixInUse)
            {
                cutoffMod = matrixLanes.cutoffMod[lane];
                filter.drive = matrixLanes.drive[lane];
                filter.resonanceMod = matrixLanes.resonanceMod[lane];
                filter.envAmountMod = matrixLanes.envAmountMod[lane];
                filter.envAmountScale = matrixLanes.envAmountScale[lane];
            }

            if (model >= 0)
            {
                LadderLanes& ladder = ladders[static_cast<size_t> (model)];

                // Without the matrix, setModulationOfAll has already given every ladder lane the
                // shared modulation.
                if (matrixInUse)
                    ladder.setModulation (ladderLaneOfSlot[slot], cutoffMod, filter);

                ladder.setEnvelopes (ladderLaneOfSlot[slot], filterEnvLevel, level);
            }
            else
            {
                // Voices with no ladder keep their values here for filterVoiceSample to read.
                VoiceSample& voiceSample = voiceSamples[slot];
                voiceSample.cutoffMod = cutoffMod;
                voiceSample.filterModulation = filter;
                voiceSample.filterEnvLevel = filterEnvLevel;
                voiceSample.level = level;
            }
        }
    }

    // The rendered list is set before endLaneVoices shortens soundingSlots, so the voices ending
    // now still add their zero-level part in this sample.
    sample.rendered = soundingSlots;
    sample.numRendered = numSounding;

    if (ending)
        endLaneVoices (controls);
}

void SynthEngine::endLaneVoices (const SampleControls& controls) noexcept
{
    // The voices whose amplitude envelope reached Idle in this sample's step: their part here is
    // y x 0, and their lanes stop once this sample has run.
    std::int32_t kept = 0;

    // The list is compacted in place, and kept never passes i, so the slot order is kept.
    for (std::int32_t i = 0; i < numSounding; ++i)
    {
        const std::int32_t slot = soundingSlots[static_cast<size_t> (i)];
        Voice& voice = voices[static_cast<size_t> (slot)];
        const std::int32_t lane = oscillatorLaneOfSlot[static_cast<size_t> (slot)];

        if (envelopeLanes.ended (lane))
        {
            envelopeLanes.endLane (lane);
            voice.active = false;
            // Pulse widths are stored here because finishVoices writes them back only to voices
            // that are still sounding.
            voice.pulseWidth1 = controls.pulseWidth1;
            voice.pulseWidth2 = controls.pulseWidth2;
            // The count of skipped draws per sample shrinks with the voices that are leaving.
            soundingNoiseDraws -= static_cast<std::uint64_t> (voice.unisonCopies());
            // renderVoicesAt ends these voices' oscillator and ladder lanes after the sample and
            // then resets numEnding.
            endingSlots[static_cast<size_t> (numEnding++)] = slot;
        }
        else
        {
            soundingSlots[static_cast<size_t> (kept++)] = slot;
        }
    }

    numSounding = kept;
}
