#include "ModulationMatrix.h"
#include "SynthEngine.h"

SynthEngine::VoiceModulation SynthEngine::modulationOf (const ModulationMatrix::Sums& mod,
                                                        const SampleControls& controls) const noexcept
{
    // The LFOs' own routes add to the matrix's sums, so a vibrato moves the sub as well.
    const LfoRouting& routing = controls.routing;
    VoiceModulation m;
    m.pitchMod = mod.pitchMod + routing.pitchMod;
    m.pwMod = mod.pwMod + routing.pwMod;
    m.cutoffMod = mod.cutoffMod + routing.cutoffMod;
    m.oscMix = ModulationMatrix::modulated (params.oscMix, mod.oscMixMod);
    m.filter.drive = ModulationMatrix::modulated (controls.drive, mod.driveMod);
    m.filter.resonanceMod = mod.resonanceMod;
    m.filter.envAmountMod = mod.filtEnvAmountMod;
    m.filter.envAmountScale = routing.filtEnvScale;
    return m;
}

void SynthEngine::setModulationOfAll (const SampleControls& controls) noexcept
{
    sharedModulation = modulationOf (ModulationMatrix::Sums{}, controls);
    oscillatorLanes.setModulationOfAll (pitchFactorMemo (sharedModulation.pitchMod, Voice::pitchFactor),
                                        sharedModulation.pwMod, sharedModulation.oscMix);
    ladderLanes.setModulationOfAll (sharedModulation.cutoffMod, sharedModulation.filter);
}

void SynthEngine::startVoiceSample (std::int32_t slot, const SampleControls& controls,
                                    bool matrixInUse) noexcept
{
    Voice& voice = voices[static_cast<size_t> (slot)];

    if (voice.glideRemaining > 0.0f)
        voice.glideStep (glideCoef);

    voice.ampEnv.step();
    const float a = voice.ampEnv.level;
    voice.filtEnv.step();
    const float fe = voice.filtEnv.level;

    voice.pulseWidth1 = controls.pulseWidth1;
    voice.pulseWidth2 = controls.pulseWidth2;
    const std::int32_t oscillatorLane = oscillatorLaneOfSlot[static_cast<size_t> (slot)];
    oscillatorLanes.setVoice (oscillatorLane, voice, params, noiseHeard, noise);

    if (! noiseHeard)
        skippedNoiseDraws += static_cast<std::uint64_t> (voice.unisonCopies());

    // Without the matrix every voice has the same modulation, set on all lanes once per sample.
    const std::int32_t lane = laneOfSlot[static_cast<size_t> (slot)];
    VoiceSample& sample = voiceSamples[static_cast<size_t> (slot)];

    if (matrixInUse)
    {
        ModulationMatrix::Sources sources;
        sources.lfo1 = controls.lfo1;
        sources.lfo2 = controls.lfo2;
        sources.ampEnv = a;
        sources.filtEnv = fe;
        sources.velocity = voice.velocity;
        sources.keytrack = ModulationMatrix::keytrackValue (voice.freqHz);
        sources.modWheel = modWheel;
        const VoiceModulation m = modulationOf (ModulationMatrix::evaluate (params.mod, sources), controls);
        oscillatorLanes.setModulation (oscillatorLane, pitchFactorMemo (m.pitchMod, Voice::pitchFactor),
                                       m.pwMod, m.oscMix);

        if (lane >= 0)
        {
            ladderLanes.setModulation (lane, m.cutoffMod, m.filter);
        }
        else
        {
            sample.cutoffMod = m.cutoffMod;
            sample.filterModulation = m.filter;
        }
    }
    else if (lane < 0)
    {
        sample.cutoffMod = sharedModulation.cutoffMod;
        sample.filterModulation = sharedModulation.filter;
    }

    const float level = a * controls.routing.ampScale;

    if (lane >= 0)
    {
        ladderLanes.setEnvelopes (lane, fe, level);
    }
    else
    {
        sample.filterEnvLevel = fe;
        sample.level = level;
    }

    // The release has reached 0 in this sample's step: the voice's part here will be y x 0.
    if (voice.ampEnv.stage == Envelope::Idle)
        voice.active = false;
}

void SynthEngine::filterVoiceSample (std::int32_t slot) noexcept
{
    Voice& voice = voices[static_cast<size_t> (slot)];
    const float x = oscillatorLanes.output (oscillatorLaneOfSlot[static_cast<size_t> (slot)]);
    const std::int32_t lane = laneOfSlot[static_cast<size_t> (slot)];

    if (lane >= 0)
    {
        ladderLanes.setInput (lane, x);
        return;
    }

    const VoiceSample& sample = voiceSamples[static_cast<size_t> (slot)];
    const float y =
        voice.filterSample (x, sample.filterEnvLevel, sample.cutoffMod, sampleRate, sample.filterModulation);
    partOfSlot[static_cast<size_t> (slot)] = y * sample.level * voice.velocity * params.gain;
}
