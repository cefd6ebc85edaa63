#include "ModulationMatrix.h"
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

    setControlTargets();

    const std::int32_t channels = numChannels < 2 ? numChannels : 2;
    const bool throughChorus = params.chorus && channels == 2;
    float* const left = outputs[0];
    float* const right = channels == 2 ? outputs[1] : nullptr;
    float peak = 0.0f;
    const bool matrixInUse = ModulationMatrix::inUse (params.mod);
    const bool matrixTakesLfo1 =
        matrixInUse && ModulationMatrix::takes (params.mod, ModulationMatrix::sourceLfo1);
    const bool matrixTakesLfo2 =
        matrixInUse && ModulationMatrix::takes (params.mod, ModulationMatrix::sourceLfo2);
    noiseHeard = ! (params.noiseMix == 0.0f) || params.osc1Type == Waveforms::noise ||
                 params.osc2Type == Waveforms::noise;
    oscillatorLanes.gather (voices, oscillatorLaneOfSlot);
    ladderLanes.gather (voices, laneOfSlot);

    for (std::int32_t j = 0; j < numSamples; ++j)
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
        const float pan = panRamp.next();
        oscillatorLanes.setPulseWidths (controls.pulseWidth1, controls.pulseWidth2);

        if (! matrixInUse)
            setModulationOfAll (controls);

        std::array<std::int32_t, numVoiceSlots> rendered;
        std::int32_t numRendered = 0;

        for (std::int32_t slot = 0; slot < numVoiceSlots; ++slot)
        {
            if (voices[static_cast<size_t> (slot)].active)
            {
                startVoiceSample (slot, controls, matrixInUse);
                rendered[static_cast<size_t> (numRendered++)] = slot;
            }
        }

        oscillatorLanes.process (params, noiseHeard);

        for (std::int32_t i = 0; i < numRendered; ++i)
            filterVoiceSample (rendered[static_cast<size_t> (i)]);

        if (ladderLanes.size() > 0)
            ladderLanes.process (sampleRate, params.gain);

        float s = 0.0f;

        for (std::int32_t i = 0; i < numRendered; ++i)
        {
            const auto slot = static_cast<size_t> (rendered[static_cast<size_t> (i)]);
            const std::int32_t lane = laneOfSlot[slot];
            s = s + (lane >= 0 ? ladderLanes.output (lane) : partOfSlot[slot]);
        }

        // A balance: the side the pan leans to keeps its level, the other falls to silence at the end.
        const float leftGain = pan > 0.0f ? 1.0f - pan : 1.0f;
        const float rightGain = pan < 0.0f ? 1.0f + pan : 1.0f;
        float magnitude;

        if (throughChorus)
        {
            float l = s;
            float r = s;
            stereoChorus.processSample (s, params.chorusRate, params.chorusDepth, params.chorusMix, l, r);
            l = l * leftGain;
            r = r * rightGain;
            left[j] = l;
            right[j] = r;
            magnitude = std::fabs (l) > std::fabs (r) ? std::fabs (l) : std::fabs (r);
        }
        else if (right != nullptr)
        {
            const float l = s * leftGain;
            const float r = s * rightGain;
            left[j] = left[j] + l;
            right[j] = right[j] + r;
            magnitude = std::fabs (l) > std::fabs (r) ? std::fabs (l) : std::fabs (r);
        }
        else
        {
            // A single channel carries the whole sound: there is nothing to balance against.
            left[j] = left[j] + s;
            magnitude = std::fabs (s);
        }

        if (magnitude > peak)
            peak = magnitude;
    }

    oscillatorLanes.scatter (voices);
    ladderLanes.scatter (voices);
    noise.skip (skippedNoiseDraws);
    skippedNoiseDraws = 0;
    blockPeak = peak;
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

    const auto rampSamples = static_cast<std::int32_t> (controlRampSeconds * sampleRate);

    for (const auto& control : controls)
    {
        if (rampsStartAtSettings)
            control.ramp.reset (control.setting);
        else
            control.ramp.setTarget (control.setting, rampSamples);
    }

    rampsStartAtSettings = false;
}
