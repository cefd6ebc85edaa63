#pragma once

#include <cstdint>

// A voice's control envelope: a level between 0 and 1 that advances one step per output sample.
// Times arrive in milliseconds and become per-sample rates once per note, in configure, so that
// step itself needs no division.
struct Envelope
{
    // Values of `stage`.
    enum Stage : std::int32_t
    {
        Idle = 0,
        Attack = 1,
        Hold = 2,
        Decay = 3,
        Sustain = 4,
        Release = 5
    };

    // Values of `type`: the choice index of the envelope-type parameters.
    enum Type : std::int32_t
    {
        TypeAdsr = 0,
        TypeAhdsr = 1,
        TypeAd = 2
    };

    std::int32_t stage = Idle;
    float level = 0.0f;
    float attackInc = 0.0f;   // added to level per step in Attack
    float decayCoef = 0.0f;   // share of the distance to the decay target removed per step, at most 1
    float releaseCoef = 0.0f; // share of level removed per step in Release, at most 1
    float holdDec = 0.0f;     // per-step rate of the hold time: one over its length in samples
    float sustain = 0.7f;
    bool hasHold = false; // a hold time above 0.001 ms was configured
    std::int32_t type = TypeAdsr;
    std::int32_t holdSamples = 0; // the hold time in whole samples, taken from holdDec
    std::int32_t holdLeft = 0;    // samples of Hold still to run

    // Sets the rates, the sustain level and the type; leaves stage and level alone.
    void configure (float attackMs, float holdMs, float decayMs, float sustainLevel, float releaseMs,
                    float sampleRate, std::int32_t envelopeType);

    // Restarts from level 0 in Attack, whatever the envelope was doing.
    void start();

    // Enters Release from the current level, unless Idle or already releasing.
    void release();

    // Advances one sample; the output for that sample is `level` afterwards.
    void step();
};

// Inline: every sounding voice steps two envelopes every sample.
inline void Envelope::step()
{
    switch (stage)
    {
        case Attack:
            level = level + attackInc;

            if (level >= 1.0f)
            {
                level = 1.0f;

                if (type == TypeAhdsr && hasHold)
                {
                    stage = Hold;
                    holdLeft = holdSamples;
                }
                else
                {
                    stage = Decay;
                }
            }
            break;

        case Hold:
            level = 1.0f;
            holdLeft = holdLeft - 1;

            if (holdLeft <= 0)
                stage = Decay;
            break;

        case Decay:
        {
            // "AD" falls all the way to silence and ends the note by itself.
            const bool toSilence = type == TypeAd;
            const float target = toSilence ? 0.0f : sustain;
            level = target + (level - target) * (1.0f - decayCoef);
            const float distance = level - target;

            if (distance < 0.001f && distance > -0.001f)
            {
                level = target;
                stage = toSilence ? Idle : Sustain;
            }
            break;
        }

        case Release:
            level = level * (1.0f - releaseCoef);

            if (level < 0.0005f)
            {
                level = 0.0f;
                stage = Idle;
            }
            break;

        case Idle:
        case Sustain:
        default:
            break;
    }
}
