#include "EngineRig.h"
#include "LfoRouting.h"
#include "ModulationMatrix.h"
#include "Waveforms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using EngineRig::bitsOf;

// Two engines driven alike, one skipping silent stretches and one held to the full per-sample render,
// with every render call's output and peak compared bit for bit. The channels start out holding
// -0, +0 and a quiet value, since a render adds to them unless the chorus writes them.
class SkipAndFull
{
public:
    SkipAndFull (double sampleRate, int numChannels, int blockSize)
        : channels (numChannels), block (blockSize)
    {
        skipping.prepare (sampleRate);
        full.prepare (sampleRate);
        full.skipsSilence = false;
    }

    template <typename Change>
    void change (Change&& apply)
    {
        apply (skipping);
        apply (full);
    }

    void noteOn (int note, float velocity = 0.8f)
    {
        change ([=] (SynthEngine& e) { e.noteOn (note, velocity); });
    }

    void noteOff (int note)
    {
        change ([=] (SynthEngine& e) { e.noteOff (note); });
    }

    // Renders the given number of samples in blocks, with block processing's per-block set-up.
    void render (int samples)
    {
        while (samples > 0 && ! ::testing::Test::HasFailure())
        {
            const int n = samples < block ? samples : block;
            EngineRig::startBlock (skipping);
            EngineRig::startBlock (full);
            const auto a = renderOne (skipping, n);
            const auto b = renderOne (full, n);

            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_EQ (bitsOf (a[i]), bitsOf (b[i]))
                    << "sample " << rendered + (int) (i % (size_t) n) << " of channel " << i / (size_t) n
                    << ": " << a[i] << " against " << b[i];

            ASSERT_EQ (bitsOf (skipping.blockPeak), bitsOf (full.blockPeak)) << "at sample " << rendered;
            rendered += n;
            samples -= n;
        }
    }

    // Renders until no voice sounds and the chorus line has fallen silent, so that the skip applies.
    void renderUntilSilent()
    {
        for (double seconds = 0.0; seconds < 20.0 && ! isSilent(); seconds += block / sampleRate())
            render (block);

        ASSERT_TRUE (isSilent()) << "the stretch never fell silent";
    }

    bool isSilent() const
    {
        for (const auto& voice : skipping.voices)
            if (voice.active)
                return false;

        return ! (skipping.params.chorus && channels == 2) || skipping.stereoChorus.isSilent();
    }

    void useChannels (int numChannels) { channels = numChannels; }

    double sampleRate() const { return skipping.sampleRate; }

private:
    std::vector<float> renderOne (SynthEngine& engine, int n)
    {
        std::vector<float> out ((size_t) (2 * n));

        for (size_t i = 0; i < out.size(); ++i)
            out[i] = i % 3 == 0 ? -0.0f : (i % 3 == 1 ? 0.0f : 0.001f);

        float* outputs[] = {out.data(), out.data() + n};
        engine.render (outputs, channels, n);
        return out;
    }

    SynthEngine skipping;
    SynthEngine full;
    int channels;
    int block;
    int rendered = 0;
};

using Step = std::function<void (SkipAndFull&)>;

void setParams (SkipAndFull& pair, const std::function<void (EngineParams&)>& set)
{
    pair.change ([&set] (SynthEngine& e) { set (e.params); });
}

void playChord (SkipAndFull& pair)
{
    pair.noteOn (60, 0.9f);
    pair.noteOn (64, 0.6f);
    pair.noteOn (67, 0.7f);
    pair.render ((int) (0.3 * pair.sampleRate()));
    pair.noteOff (60);
    pair.render (77);
    pair.noteOff (64);
    pair.noteOff (67);
}

void playLegato (SkipAndFull& pair)
{
    pair.noteOn (57);
    pair.render ((int) (0.1 * pair.sampleRate()));
    pair.noteOn (62); // slides from the held note, the LFOs running on
    pair.render ((int) (0.2 * pair.sampleRate()));
    pair.noteOff (62); // back to the note still held
    pair.render ((int) (0.1 * pair.sampleRate()));
    pair.noteOff (57);
}

void routeBothLfos (EngineParams& p)
{
    EngineRig::route (p, 1, LfoRouting::targetPitch, 0.4f, 3.0f);
    EngineRig::route (p, 2, LfoRouting::targetAmp, 0.7f, 5.5f);
    p.lfo1Delay = 30.0f;
    p.mod[0] = {ModulationMatrix::sourceLfo1, ModulationMatrix::destinationCutoff, 0.3f};
    p.mod[1] = {ModulationMatrix::sourceLfo2, ModulationMatrix::destinationPulseWidth, 0.5f};
    p.osc1Type = Waveforms::square;
}

// Every control that ramps, set somewhere new as the silence begins, so the ramps run on through
// skipped blocks; the pan swings to its far end, where rounding may carry it a hair past.
void moveEveryRamp (SkipAndFull& pair)
{
    setParams (pair,
               [] (EngineParams& p)
               {
                   p.pan = 1.0f;
                   p.filterDrive = 0.8f;
                   p.osc1PW = 0.2f;
                   p.osc2PW = 0.9f;
                   p.lfo1Amount = 0.6f;
                   p.lfo2Amount = 0.1f;
               });
}

void nothing (SkipAndFull&) {}

// After a long silence, new notes sound exactly as they would have had every silent sample been
// rendered: the chorus's phases and write position, the control ramps and everything else a
// skipped stretch moves end up where the full render leaves them.
TEST (SilenceSkip, NotesAfterASilentStretchSoundAsAfterTheFullRender)
{
    const struct
    {
        const char* name;
        double sampleRate;
        int channels;
        int block;
        std::function<void (EngineParams&)> patch;
        Step before;    // what sounds before the silence
        Step atSilence; // a change as the silence begins
        Step after;     // what sounds after it
    } cases[] = {
        {"default patch, chorus on", 48000.0, 2, 256, [] (EngineParams&) {}, playChord, nothing, playChord},
        {"chorus off", 44100.0, 2, 256, [] (EngineParams& p) { p.chorus = false; }, playChord, nothing,
         playChord},
        {"one channel, chorus on", 96000.0, 1, 200, [] (EngineParams&) {}, playChord, nothing, playChord},
        {"low rate, odd blocks", 22050.0, 2, 37, [] (EngineParams& p) { p.chorusRate = 5.0f; }, playChord,
         nothing, playChord},
        {"high rate, whole-second calls", 192000.0, 2, 192000,
         [] (EngineParams& p)
         {
             p.chorusRate = 0.05f;
             p.chorusDepth = 0.01f;
             p.chorusMix = 1.0f;
         },
         playChord, nothing, playChord},
        {"LFO routes, mono legato after", 48000.0, 2, 128,
         [] (EngineParams& p)
         {
             routeBothLfos (p);
             p.monoMode = true;
             p.glideMs = 80.0f;
         },
         playLegato, nothing, playLegato},
        {"LFO routes, poly chord after", 44100.0, 2, 64, routeBothLfos, playChord, nothing, playChord},
        // From a hair short of the far right, the pan's steps round past 1: the full render's left
        // gain dips below 0 and its silence there is -0.
        {"ramps moving into the silence, chorus on", 48000.0, 2, 64,
         [] (EngineParams& p)
         {
             routeBothLfos (p);
             p.pan = 0.999957f;
         },
         playChord, moveEveryRamp, playChord},
        {"ramps moving into the silence, chorus off", 48000.0, 2, 50,
         [] (EngineParams& p)
         {
             routeBothLfos (p);
             p.pan = -0.4f;
             p.chorus = false;
         },
         playChord, moveEveryRamp, playChord},
        {"ramps moving into the silence, one channel, then two", 88200.0, 1, 64, routeBothLfos, playChord,
         moveEveryRamp,
         [] (SkipAndFull& pair)
         {
             pair.useChannels (2);
             playChord (pair);
         }},
        // The line keeps a tail while the chorus is off; switched on after the silence, it plays it.
        {"chorus switched off over a tail, on after", 48000.0, 2, 256, [] (EngineParams&) {},
         [] (SkipAndFull& pair)
         {
             playChord (pair);
             pair.render (4000);
             setParams (pair, [] (EngineParams& p) { p.chorus = false; });
         },
         nothing,
         [] (SkipAndFull& pair)
         {
             setParams (pair, [] (EngineParams& p) { p.chorus = true; });
             pair.render (3000);
             playChord (pair);
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SkipAndFull pair (c.sampleRate, c.channels, c.block);
        setParams (pair, c.patch);
        c.before (pair);
        pair.renderUntilSilent();
        c.atSilence (pair);
        pair.render ((int) (3.0 * pair.sampleRate()) + 13);
        c.after (pair);
        pair.render ((int) (1.0 * pair.sampleRate()));
        ASSERT_FALSE (::testing::Test::HasFailure());
    }
}
} // namespace
