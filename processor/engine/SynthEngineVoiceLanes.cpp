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
    envelopeLanes.gather (voices);
    numLaneVoices = 0;
    laneNoiseDraws = 0;

    for (std::int32_t slot = 0; slot < numVoiceSlots; ++slot)
    {
        const Voice& voice = voices[static_cast<size_t> (slot)];

        if (voice.active)
        {
            laneSlots[static_cast<size_t> (numLaneVoices++)] = slot;
            laneNoiseDraws += static_cast<std::uint64_t> (voice.unisonCopies());
        }
    }

    laneLadder = -1;

    if (numLaneVoices > 0)
    {
        const std::int32_t firstLadder = ladderOfSlot[static_cast<size_t> (laneSlots[0])];

        if (firstLadder >= 0 && ladders[static_cast<size_t> (firstLadder)].size() == numLaneVoices)
            laneLadder = firstLadder;
    }

    if (! matrixInUse)
        return;

    // The envelope lanes are the oscillator lanes, so the matrix's lanes are too.
    matrixLanes.clear (numLaneVoices);
    matrixPitch.fill (1.0f);

    for (std::int32_t lane = 0; lane < numLaneVoices; ++lane)
    {
        const auto slot = static_cast<size_t> (laneSlots[static_cast<size_t> (lane)]);
        matrixLanes.setVoice (lane, 0.0f, 0.0f, voices[slot].velocity, keytrackOfSlot[slot]);
    }

    matrixLanes.readEnvelopesFrom (envelopeLanes.ampLevels(), envelopeLanes.filterLevels());
    oscillatorLanes.readModulationFrom (matrixPitch.data(), matrixLanes.pwMod.data(),
                                        matrixLanes.oscMix.data());

    if (laneLadder >= 0)
    {
        LadderLanes::LaneModulation filter;
        filter.cutoffMod = matrixLanes.cutoffMod.data();
        filter.drive = matrixLanes.drive.data();
        filter.resonanceMod = matrixLanes.resonanceMod.data();
        filter.envAmountMod = matrixLanes.envAmountMod.data();
        filter.envAmountScale = matrixLanes.envAmountScale.data();
        ladders[static_cast<size_t> (laneLadder)].readModulationFrom (filter);
    }
}

void SynthEngine::startLaneVoicesSample (StretchSample& sample, const SampleControls& controls) noexcept
{
    const bool ending = envelopeLanes.step (controls.routing.ampScale);
    lanePulseWidth1 = controls.pulseWidth1;
    lanePulseWidth2 = controls.pulseWidth2;

    if (noiseHeard)
        for (std::int32_t i = 0; i < numLaneVoices; ++i)
            oscillatorLanes.drawNoise (
                oscillatorLaneOfSlot[static_cast<size_t> (laneSlots[static_cast<size_t> (i)])], params,
                noise);
    else
        skippedNoiseDraws += laneNoiseDraws;

    if (matrixInUse)
    {
        MatrixLanes::Shared shared;
        shared.lfo1 = controls.lfo1;
        shared.lfo2 = controls.lfo2;
        shared.modWheel = modWheel;
        shared.routing = controls.routing;
        shared.oscMix = params.oscMix;
        shared.drive = controls.drive;
        matrixLanes.evaluate (params.mod, shared);

        for (std::int32_t i = 0; i < numLaneVoices; ++i)
        {
            const auto lane = static_cast<size_t> (
                oscillatorLaneOfSlot[static_cast<size_t> (laneSlots[static_cast<size_t> (i)])]);
            matrixPitch[lane] = pitchFactorMemo (matrixLanes.pitchMod[lane], Voice::pitchFactor);
        }
    }

    if (laneLadder >= 0)
    {
        ladders[static_cast<size_t> (laneLadder)].setEnvelopesOfAll (envelopeLanes.filterLevels(),
                                                                     envelopeLanes.levels());
    }
    else
    {
        // Voices on different ladders, or filtering on their own: their lanes differ from the
        // envelope lanes, and each takes its values lane by lane.
        for (std::int32_t i = 0; i < numLaneVoices; ++i)
        {
            const auto slot = static_cast<size_t> (laneSlots[static_cast<size_t> (i)]);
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

                if (matrixInUse)
                    ladder.setModulation (ladderLaneOfSlot[slot], cutoffMod, filter);

                ladder.setEnvelopes (ladderLaneOfSlot[slot], filterEnvLevel, level);
            }
            else
            {
                VoiceSample& voiceSample = voiceSamples[slot];
                voiceSample.cutoffMod = cutoffMod;
                voiceSample.filterModulation = filter;
                voiceSample.filterEnvLevel = filterEnvLevel;
                voiceSample.level = level;
            }
        }
    }

    sample.rendered = laneSlots;
    sample.numRendered = numLaneVoices;

    if (ending)
        endLaneVoices (controls);
}

void SynthEngine::endLaneVoices (const SampleControls& controls) noexcept
{
    // The voices whose amplitude envelope reached Idle in this sample's step: their part here is
    // y x 0, and their lanes stop once this sample has run.
    std::int32_t kept = 0;

    for (std::int32_t i = 0; i < numLaneVoices; ++i)
    {
        const std::int32_t slot = laneSlots[static_cast<size_t> (i)];
        Voice& voice = voices[static_cast<size_t> (slot)];
        const std::int32_t lane = oscillatorLaneOfSlot[static_cast<size_t> (slot)];

        if (envelopeLanes.ended (lane))
        {
            envelopeLanes.endLane (lane);
            voice.active = false;
            voice.pulseWidth1 = controls.pulseWidth1;
            voice.pulseWidth2 = controls.pulseWidth2;
            laneNoiseDraws -= static_cast<std::uint64_t> (voice.unisonCopies());
            endingSlots[static_cast<size_t> (numEnding++)] = slot;
        }
        else
        {
            laneSlots[static_cast<size_t> (kept++)] = slot;
        }
    }

    numLaneVoices = kept;
}
