#include "ModulationMatrix.h"
#include "SynthEngine.h"
#include "Waveforms.h"

#include <cstring>

void SynthEngine::startVoices() noexcept
{
    matrixInUse = ModulationMatrix::inUse (params.mod);
    matrixTakesLfo1 = matrixInUse && ModulationMatrix::takes (params.mod, ModulationMatrix::sourceLfo1);
    matrixTakesLfo2 = matrixInUse && ModulationMatrix::takes (params.mod, ModulationMatrix::sourceLfo2);
    noiseHeard = ! (params.noiseMix == 0.0f) || params.osc1Type == Waveforms::noise ||
                 params.osc2Type == Waveforms::noise;
    // A note's pitch holds still within a render call (only a note event moves it), and so does its key.
    for (size_t slot = 0; slot < voices.size(); ++slot)
        keytrackOfSlot[slot] = ModulationMatrix::keytrackValue (voices[slot].freqHz);

    oscillatorLanes.gather (voices, oscillatorLaneOfSlot);
    sharedModulationSet = false;
    // Each voice's ladder lanes and lane there, if its model runs on lanes.
    std::array<std::array<std::int32_t, numVoiceSlots>, 2> laneOfSlot;

    for (size_t model = 0; model < ladders.size(); ++model)
        ladders[model].gather (voices, laneOfSlot[model], oscillatorLaneOfSlot);

    voicesFilterOnTheirOwn = false;

    for (size_t slot = 0; slot < voices.size(); ++slot)
    {
        const size_t model = laneOfSlot[0][slot] >= 0 ? 0 : 1;
        ladderLaneOfSlot[slot] = laneOfSlot[model][slot];
        ladderOfSlot[slot] = ladderLaneOfSlot[slot] >= 0 ? static_cast<std::int32_t> (model) : -1;
        voicesFilterOnTheirOwn = voicesFilterOnTheirOwn || (voices[slot].active && ladderOfSlot[slot] < 0);
    }

    listSoundingVoices();

    // Nothing within a render call moves a voice out of its sustain: only note events do.
    steadyVoices = voicesHoldSteady();

    if (steadyVoices)
    {
        steadyLevelsSet = false;

        if (matrixInUse)
            startMatrixLanes (false);
    }

    laneVoices = ! steadyVoices && startsVoicesOnLanes && ! voicesGlide();

    if (laneVoices)
        startLaneVoices();
}

void SynthEngine::listSoundingVoices() noexcept
{
    numSounding = 0;
    soundingNoiseDraws = 0;

    for (std::int32_t slot = 0; slot < numVoiceSlots; ++slot)
    {
        const Voice& voice = voices[static_cast<size_t> (slot)];

        if (voice.active)
        {
            soundingSlots[static_cast<size_t> (numSounding++)] = slot;
            soundingNoiseDraws += static_cast<std::uint64_t> (voice.unisonCopies());
        }
    }

    soundingLadder = -1;

    if (numSounding > 0)
    {
        const std::int32_t firstLadder = ladderOfSlot[static_cast<size_t> (soundingSlots[0])];

        if (firstLadder >= 0 && ladders[static_cast<size_t> (firstLadder)].size() == numSounding)
            soundingLadder = firstLadder;
    }
}

void SynthEngine::startMatrixLanes (bool levelsFromEnvelopeLanes) noexcept
{
    // The oscillator lanes hold the sounding voices in slot order, and so do the matrix's lanes.
    matrixLanes.clear (numSounding);
    matrixPitch.fill (1.0f);

    for (std::int32_t lane = 0; lane < numSounding; ++lane)
    {
        const auto slot = static_cast<size_t> (soundingSlots[static_cast<size_t> (lane)]);
        const Voice& voice = voices[slot];
        matrixLanes.setVoice (lane, levelsFromEnvelopeLanes ? 0.0f : voice.ampEnv.level,
                              levelsFromEnvelopeLanes ? 0.0f : voice.filtEnv.level, voice.velocity,
                              keytrackOfSlot[slot]);
    }

    if (levelsFromEnvelopeLanes)
        matrixLanes.readEnvelopesFrom (envelopeLanes.ampLevels(), envelopeLanes.filterLevels());

    oscillatorLanes.readModulationFrom (matrixPitch.data(), matrixLanes.pwMod.data(), matrixLanes.oscMix.data());

    // Voices on both ladders take the matrix voice by voice (the steady pass never sees them).
    if (soundingLadder >= 0)
    {
        LadderLanes::LaneModulation filter;
        filter.cutoffMod = matrixLanes.cutoffMod.data();
        filter.drive = matrixLanes.drive.data();
        filter.resonanceMod = matrixLanes.resonanceMod.data();
        filter.envAmountMod = matrixLanes.envAmountMod.data();
        filter.envAmountScale = matrixLanes.envAmountScale.data();
        ladders[static_cast<size_t> (soundingLadder)].readModulationFrom (filter);
    }
}

void SynthEngine::evaluateMatrixLanes (const SampleControls& controls) noexcept
{
    MatrixLanes::Shared shared;
    shared.lfo1 = controls.lfo1;
    shared.lfo2 = controls.lfo2;
    shared.modWheel = modWheel;
    shared.routing = controls.routing;
    shared.oscMix = params.oscMix;
    shared.drive = controls.drive;
    matrixLanes.evaluate (params.mod, shared);

    // Each sounding voice's pitch factor at its lane; the lanes of voices whose release has ended
    // in this render call keep theirs.
    for (std::int32_t i = 0; i < numSounding; ++i)
    {
        const auto lane = static_cast<size_t> (
            oscillatorLaneOfSlot[static_cast<size_t> (soundingSlots[static_cast<size_t> (i)])]);
        matrixPitch[lane] = pitchFactorMemo (matrixLanes.pitchMod[lane], Voice::pitchFactor);
    }
}

bool SynthEngine::voicesHoldSteady() const noexcept
{
    if (! groupsSteadyVoices || noiseHeard)
        return false;

    std::int32_t model = -1;

    for (size_t slot = 0; slot < voices.size(); ++slot)
    {
        const Voice& voice = voices[slot];

        if (! voice.active)
            continue;

        if (voice.ampEnv.stage != Envelope::Sustain || voice.filtEnv.stage != Envelope::Sustain
            || voice.glideRemaining > 0.0f || ladderOfSlot[slot] < 0)
            return false;

        // The matrix's lanes are the oscillators' and one ladder's alike only if every voice is on
        // that ladder.
        if (matrixInUse && model >= 0 && ladderOfSlot[slot] != model)
            return false;

        model = ladderOfSlot[slot];
    }

    // With no voice sounding there is nothing to start.
    return model >= 0;
}

void SynthEngine::startSteadyVoicesSample (StretchSample& sample, const SampleControls& controls) noexcept
{
    skippedNoiseDraws += soundingNoiseDraws;
    lastPulseWidth1 = controls.pulseWidth1;
    lastPulseWidth2 = controls.pulseWidth2;

    if (matrixInUse)
        evaluateMatrixLanes (controls);

    // The levels change only with the LFOs' amplitude route.
    if (! steadyLevelsSet || std::memcmp (&steadyAmpScale, &controls.routing.ampScale, sizeof steadyAmpScale) != 0)
    {
        steadyLevelsSet = true;
        steadyAmpScale = controls.routing.ampScale;

        for (std::int32_t i = 0; i < numSounding; ++i)
        {
            const auto slot = static_cast<size_t> (soundingSlots[static_cast<size_t> (i)]);
            const Voice& voice = voices[slot];
            ladders[static_cast<size_t> (ladderOfSlot[slot])].setEnvelopes (
                ladderLaneOfSlot[slot], voice.filtEnv.level, voice.ampEnv.level * controls.routing.ampScale);
        }
    }

    sample.rendered = soundingSlots;
    sample.numRendered = numSounding;
}

void SynthEngine::finishVoices() noexcept
{
    if (steadyVoices || laneVoices)
    {
        for (std::int32_t i = 0; i < numSounding; ++i)
        {
            Voice& voice = voices[static_cast<size_t> (soundingSlots[static_cast<size_t> (i)])];
            voice.pulseWidth1 = lastPulseWidth1;
            voice.pulseWidth2 = lastPulseWidth2;
        }
    }

    if (laneVoices)
        envelopeLanes.scatter (voices);

    oscillatorLanes.scatter (voices);
    for (auto& ladder : ladders)
        ladder.scatter (voices);
    noise.skip (skippedNoiseDraws);
    skippedNoiseDraws = 0;
}

void SynthEngine::renderVoicesAt (std::int32_t step) noexcept
{
    // An LFO whose value nothing takes in this sample only moves on.
    SampleControls controls;
    const float lfo1Amount = lfo1AmountRamp.next();
    const float lfo2Amount = lfo2AmountRamp.next();
    controls.lfo1 = lfo1Amount != 0.0f || matrixTakesLfo1 ? lfo1.step() : (lfo1.skip(), 0.0f);
    controls.lfo2 = lfo2Amount != 0.0f || matrixTakesLfo2 ? lfo2.step() : (lfo2.skip(), 0.0f);
    controls.routing.add (params.lfo1Target, lfo1Amount, controls.lfo1);
    controls.routing.add (params.lfo2Target, lfo2Amount, controls.lfo2);
    controls.drive = driveRamp.next();
    controls.pulseWidth1 = pulseWidth1Ramp.next();
    controls.pulseWidth2 = pulseWidth2Ramp.next();

    StretchSample& sample = stretchSamples[static_cast<size_t> (step)];
    sample.pan = panRamp.next();
    sample.numRendered = 0;

    // With no voice sounding, the LFOs and the ramps move on and nothing else runs.
    if (oscillatorLanes.size() == 0)
        return;

    oscillatorLanes.setPulseWidths (controls.pulseWidth1, controls.pulseWidth2);

    if (! matrixInUse)
        setModulationOfAll (controls);

    if (steadyVoices)
    {
        startSteadyVoicesSample (sample, controls);
    }
    else if (laneVoices)
    {
        startLaneVoicesSample (sample, controls);
    }
    else
    {
        for (std::int32_t slot = 0; slot < numVoiceSlots; ++slot)
        {
            if (voices[static_cast<size_t> (slot)].active)
            {
                startVoiceSample (slot, controls);
                sample.rendered[static_cast<size_t> (sample.numRendered++)] = slot;
            }
        }
    }

    oscillatorLanes.process (params, noiseHeard);

    if (voicesFilterOnTheirOwn)
        for (std::int32_t i = 0; i < sample.numRendered; ++i)
            filterVoiceSample (step, sample.rendered[static_cast<size_t> (i)]);

    for (auto& ladder : ladders)
        if (ladder.size() > 0)
            ladder.prepare (step, sampleRate, oscillatorLanes.outputs(), params.gain);

    for (std::int32_t i = 0; i < numEnding; ++i)
    {
        const auto slot = static_cast<size_t> (endingSlots[static_cast<size_t> (i)]);
        oscillatorLanes.endLane (oscillatorLaneOfSlot[slot]);

        if (ladderOfSlot[slot] >= 0)
            ladders[static_cast<size_t> (ladderOfSlot[slot])].endLane (ladderLaneOfSlot[slot]);
    }

    numEnding = 0;
}

float SynthEngine::voiceSumAt (std::int32_t step) const noexcept
{
    float s = 0.0f;

    // Steady voices all on one ladder hold its lanes in slot order, none of them ending.
    if (steadyVoices && soundingLadder >= 0)
    {
        const LadderLanes& ladder = ladders[static_cast<size_t> (soundingLadder)];

        for (std::int32_t lane = 0; lane < numSounding; ++lane)
            s = s + ladder.output (step, lane);

        return s;
    }

    // The voices' parts added up in slot order.
    const StretchSample& sample = stretchSamples[static_cast<size_t> (step)];

    for (std::int32_t i = 0; i < sample.numRendered; ++i)
    {
        const auto slot = static_cast<size_t> (sample.rendered[static_cast<size_t> (i)]);
        const std::int32_t model = ladderOfSlot[slot];
        s = s + (model >= 0 ? ladders[static_cast<size_t> (model)].output (step, ladderLaneOfSlot[slot])
                            : sample.partOfSlot[slot]);
    }

    return s;
}

// Inlined where the sums are worked out, so they pass in registers rather than through memory.
__attribute__ ((always_inline)) inline SynthEngine::VoiceModulation
SynthEngine::modulationOf (const ModulationMatrix::Sums& mod, const SampleControls& controls) const noexcept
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
    // Without LFO routes or a moving drive this is the last sample's modulation again.
    if (sharedModulationSet && std::memcmp (&sharedRouting, &controls.routing, sizeof sharedRouting) == 0
        && std::memcmp (&sharedDrive, &controls.drive, sizeof sharedDrive) == 0)
        return;

    sharedModulationSet = true;
    sharedRouting = controls.routing;
    sharedDrive = controls.drive;
    sharedModulation = modulationOf (ModulationMatrix::Sums{}, controls);
    oscillatorLanes.setModulationOfAll (pitchFactorMemo (sharedModulation.pitchMod, Voice::pitchFactor),
                                        sharedModulation.pwMod, sharedModulation.oscMix);
    for (auto& ladder : ladders)
        ladder.setModulationOfAll (sharedModulation.cutoffMod, sharedModulation.filter);
}

void SynthEngine::startVoiceSample (std::int32_t slot, const SampleControls& controls) noexcept
{
    Voice& voice = voices[static_cast<size_t> (slot)];

    const std::int32_t oscillatorLane = oscillatorLaneOfSlot[static_cast<size_t> (slot)];

    if (voice.glideRemaining > 0.0f)
    {
        voice.glideStep (glideCoef);
        oscillatorLanes.setIncrements (oscillatorLane, voice);
    }

    voice.ampEnv.step();
    const float a = voice.ampEnv.level;
    voice.filtEnv.step();
    const float fe = voice.filtEnv.level;

    voice.pulseWidth1 = controls.pulseWidth1;
    voice.pulseWidth2 = controls.pulseWidth2;

    if (noiseHeard)
        oscillatorLanes.drawNoise (oscillatorLane, params, noise);
    else
        skippedNoiseDraws += static_cast<std::uint64_t> (voice.unisonCopies());

    // Without the matrix every voice has the same modulation, set on all lanes once per sample.
    const std::int32_t model = ladderOfSlot[static_cast<size_t> (slot)];
    LadderLanes* const ladder = model >= 0 ? &ladders[static_cast<size_t> (model)] : nullptr;
    const std::int32_t lane = ladderLaneOfSlot[static_cast<size_t> (slot)];
    VoiceSample& sample = voiceSamples[static_cast<size_t> (slot)];

    if (matrixInUse)
    {
        ModulationMatrix::Sources sources;
        sources.lfo1 = controls.lfo1;
        sources.lfo2 = controls.lfo2;
        sources.ampEnv = a;
        sources.filtEnv = fe;
        sources.velocity = voice.velocity;
        sources.keytrack = keytrackOfSlot[static_cast<size_t> (slot)];
        sources.modWheel = modWheel;
        const VoiceModulation m = modulationOf (ModulationMatrix::evaluate (params.mod, sources), controls);
        oscillatorLanes.setModulation (oscillatorLane, pitchFactorMemo (m.pitchMod, Voice::pitchFactor),
                                       m.pwMod, m.oscMix);

        if (ladder != nullptr)
        {
            ladder->setModulation (lane, m.cutoffMod, m.filter);
        }
        else
        {
            sample.cutoffMod = m.cutoffMod;
            sample.filterModulation = m.filter;
        }
    }
    else if (ladder == nullptr)
    {
        sample.cutoffMod = sharedModulation.cutoffMod;
        sample.filterModulation = sharedModulation.filter;
    }

    const float level = a * controls.routing.ampScale;

    if (ladder != nullptr)
    {
        ladder->setEnvelopes (lane, fe, level);
    }
    else
    {
        sample.filterEnvLevel = fe;
        sample.level = level;
    }

    // The release has reached 0 in this sample's step: the voice's part here will be y x 0, and its
    // lanes stop once this sample has run.
    if (voice.ampEnv.stage == Envelope::Idle)
    {
        voice.active = false;
        endingSlots[static_cast<size_t> (numEnding++)] = slot;
    }
}

void SynthEngine::filterVoiceSample (std::int32_t step, std::int32_t slot) noexcept
{
    Voice& voice = voices[static_cast<size_t> (slot)];
    const float x = oscillatorLanes.output (oscillatorLaneOfSlot[static_cast<size_t> (slot)]);
    if (ladderOfSlot[static_cast<size_t> (slot)] >= 0)
        return; // the ladder lanes take the oscillators' sample themselves

    const VoiceSample& sample = voiceSamples[static_cast<size_t> (slot)];
    const float y =
        voice.filterSample (x, sample.filterEnvLevel, sample.cutoffMod, sampleRate, sample.filterModulation);
    stretchSamples[static_cast<size_t> (step)].partOfSlot[static_cast<size_t> (slot)] =
        y * sample.level * voice.velocity * params.gain;
}
