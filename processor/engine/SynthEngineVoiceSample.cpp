#include "ModulationMatrix.h"
#include "SynthEngine.h"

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

    ModulationMatrix::Sums mod;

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
        mod = ModulationMatrix::evaluate (params.mod, sources);
    }

    // The LFOs' own routes add to the matrix's sums, so a vibrato moves the sub as well.
    const LfoRouting& routing = controls.routing;
    const float pitchMod = mod.pitchMod + routing.pitchMod;
    const float pwMod = mod.pwMod + routing.pwMod;
    const float cutoffMod = mod.cutoffMod + routing.cutoffMod;

    voice.pulseWidth1 = controls.pulseWidth1;
    voice.pulseWidth2 = controls.pulseWidth2;
    const float oscMix = ModulationMatrix::modulated (params.oscMix, mod.oscMixMod);
    const float pitch = pitchFactorMemo (pitchMod, Voice::pitchFactor);
    oscillatorLanes.setInputs (oscillatorLaneOfSlot[static_cast<size_t> (slot)], voice, pitch, pwMod, oscMix,
                               params, noiseHeard, noise);

    if (! noiseHeard)
        skippedNoiseDraws += static_cast<std::uint64_t> (voice.unisonCopies());

    FilterModulation filterModulation;
    filterModulation.drive = ModulationMatrix::modulated (controls.drive, mod.driveMod);
    filterModulation.resonanceMod = mod.resonanceMod;
    filterModulation.envAmountMod = mod.filtEnvAmountMod;
    filterModulation.envAmountScale = routing.filtEnvScale;
    const float level = a * routing.ampScale;
    const std::int32_t lane = laneOfSlot[static_cast<size_t> (slot)];

    if (lane >= 0)
    {
        ladderLanes.setModulation (lane, fe, cutoffMod, filterModulation, level);
    }
    else
    {
        VoiceSample& sample = voiceSamples[static_cast<size_t> (slot)];
        sample.filterEnvLevel = fe;
        sample.cutoffMod = cutoffMod;
        sample.filterModulation = filterModulation;
        sample.level = level;
    }

    // The release has reached 0 in this sample's step: the voice's part here will be y x 0.
    if (voice.ampEnv.stage == Envelope::Idle)
        voice.active = false;
}

void SynthEngine::filterVoiceSample (std::int32_t slot) noexcept
{
    Voice& voice = voices[static_cast<size_t> (slot)];
    const VoiceSample& sample = voiceSamples[static_cast<size_t> (slot)];
    const float x = oscillatorLanes.output (oscillatorLaneOfSlot[static_cast<size_t> (slot)]);
    const std::int32_t lane = laneOfSlot[static_cast<size_t> (slot)];

    if (lane >= 0)
    {
        ladderLanes.setInput (lane, x);
    }
    else
    {
        const float y = voice.filterSample (x, sample.filterEnvLevel, sample.cutoffMod, sampleRate,
                                            sample.filterModulation);
        partOfSlot[static_cast<size_t> (slot)] = y * sample.level * voice.velocity * params.gain;
    }
}
