#pragma once

// A global low-frequency sine oscillator with an onset delay that holds its output at 0 after each
// restart. The delay is counted in seconds; whoever sets `delay` converts from the parameter's unit.
struct Lfo
{
    float phase = 0.0f;    // radians, kept within 0..2pi by step
    float phaseInc = 0.0f; // radians per sample
    float rateHz = 1.0f;
    float depth = 0.0f;          // scale applied to the sine
    float delay = 0.0f;          // onset delay in seconds, copied into delayRemaining at each restart
    float delayRemaining = 0.0f; // seconds of the onset delay still to run
    float sampleRate = 44100.0f;

    // Takes the sample rate and recomputes the increment from the rate already held.
    void prepare (float newSampleRate);

    void setRate (float newRateHz);

    // Starts the onset delay and puts the phase back to 0.
    void restart();

    // Advances one sample and returns this sample's output.
    float step();

    // Advances one sample as step does, for a sample whose output nothing uses.
    void skip();

private:
    bool stillDelayed(); // counts one sample of the onset delay off, while it runs
    void movePhase();
};

// Inline: an LFO steps or skips in every sample.
inline void Lfo::skip()
{
    if (! stillDelayed())
        movePhase();
}

inline bool Lfo::stillDelayed()
{
    if (delayRemaining > 0.0f)
    {
        delayRemaining = delayRemaining - 1.0f / sampleRate;
        return true;
    }

    return false;
}

inline void Lfo::movePhase()
{
    constexpr float twoPi = 6.2831855f;
    phase = phase + phaseInc;

    if (phase > twoPi)
        phase = phase - twoPi;
}
