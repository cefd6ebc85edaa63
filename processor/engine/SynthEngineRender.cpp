#include "ModulationMatrix.h"
#include "OutputCeiling.h"
#include "SynthEngine.h"

#include <cmath>

void SynthEngine::render (float* const* outputs, std::int32_t numChannels, std::int32_t numSamples)
{
    // The block's note-ons have all been applied by now; the next block's may steal these voices.
    for (auto& voice : voices)
        voice.startedInBlock = false;

    if (numSamples < 1 || numChannels < 1)
        return;

    const std::int32_t channels = numChannels < 2 ? numChannels : 2;
    const bool throughChorus = params.chorus && channels == 2;
    float* const left = outputs[0];
    float* const right = channels == 2 ? outputs[1] : nullptr;
    float peak = 0.0f;

    for (std::int32_t j = 0; j < numSamples; ++j)
    {
        const float l1 = lfo1.step();
        const float l2 = lfo2.step();
        float s = 0.0f;

        for (auto& voice : voices)
            if (voice.active)
                renderVoice (voice, l1, l2, s);

        s = OutputCeiling::apply (s);
        float magnitude;

        if (throughChorus)
        {
            float l = s;
            float r = s;
            stereoChorus.processSample (s, params.chorusRate, params.chorusDepth, params.chorusMix, l, r);
            left[j] = l;
            right[j] = r;
            magnitude = std::fabs (l) > std::fabs (r) ? std::fabs (l) : std::fabs (r);
        }
        else
        {
            left[j] = left[j] + s;

            if (right != nullptr)
                right[j] = right[j] + s;

            magnitude = std::fabs (s);
        }

        if (magnitude > peak)
            peak = magnitude;
    }

    blockPeak = peak;
}

void SynthEngine::renderVoice (Voice& voice, float lfo1Value, float lfo2Value, float& sum) noexcept
{
    voice.glideStep (glideCoef);

    voice.ampEnv.step();
    const float a = voice.ampEnv.level;
    voice.filtEnv.step();
    const float fe = voice.filtEnv.level;

    ModulationMatrix::Sources sources;
    sources.lfo1 = lfo1Value;
    sources.lfo2 = lfo2Value;
    sources.ampEnv = a;
    sources.filtEnv = fe;
    sources.velocity = voice.velocity;
    sources.keytrack = ModulationMatrix::keytrackValue (voice.freqHz);
    const auto mod = ModulationMatrix::evaluate (params.mod, sources);

    const float x = voice.oscillatorSample (params, mod.pitchMod, mod.pwMod, noise);
    const float y = voice.filterSample (x, fe, mod.cutoffMod, sampleRate);
    sum = sum + y * a * voice.velocity * params.gain;

    // The release has reached 0 in this sample's step: the voice's part here was y x 0.
    if (voice.ampEnv.stage == Envelope::Idle)
        voice.active = false;
}
