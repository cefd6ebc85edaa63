/*
 * Drives a pair of engines through one random stream of note-ons, note-offs, mod-wheel flips and
 * release-all calls, split into render calls of varied lengths. This runs for every patch in the
 * case table and every lane and steady-pass combination. Each Case applies its patch once, then
 * beforeNote edits the parameters inside the same change that starts a note, so settings a note
 * captures (envelope type, hold, sustain, pulse width, filter model) vary from note to note. All
 * edits and renders go through PairedEngines, and the loop stops after the first render call that
 * records a failure.
 */
#include "EngineRig.h"
#include "LfoRouting.h"
#include "ModulationMatrix.h"
#include "PairedEngines.h"
#include "Waveforms.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace
{
using EngineRig::bitsOf;

// A patch applied once before any event, and a per-note edit that receives the count of earlier
// note-ons, which is 0 for the first note.
struct Case
{
    // Shown through SCOPED_TRACE, so a failure names its patch.
    const char* name;
    std::function<void (EngineParams&)> patch;
    // Before each note-on, with the number of note-ons so far: what the next note captures.
    std::function<void (EngineParams&, int)> beforeNote;
};

// Per-note edit for cases whose notes all capture the same settings.
void sameNotes (EngineParams&, int) {}

// Envelope times shared by most cases; hold and envelope types stay as they are unless a case sets
// them too.
void fastEnvelopes (EngineParams& p)
{
    p.attack = 2.0f;
    p.decay = 15.0f;
    p.release = 20.0f;
    p.fAttack = 0.5f;
    p.fDecay = 10.0f;
    p.fRelease = 30.0f;
}

using MM = ModulationMatrix;

// Every entry names its patch, sets it once, and either varies parameters before each note or uses
// sameNotes.
const Case cases[] = {
    {"default patch", [] (EngineParams&) {}, sameNotes},
    {"fast envelopes, sixteen voices, unison",
     [] (EngineParams& p)
     {
         fastEnvelopes (p);
         p.maxVoices = 16;
         p.unisonVoices = 3.0f;
     },
     sameNotes},
    {"hold of one sample and of some, envelope types including unknown ones",
     [] (EngineParams& p)
     {
         fastEnvelopes (p);
         p.maxVoices = 16;
         p.hold = 0.002f;
         p.fHold = 3.0f;
     },
     [] (EngineParams& p, int n)
     {
         // n = 0 gives -1 and n = 4 gives 3, so the amp type cycles through -1 to 3, while the
         // filter type steps through 0 to 3 and changes only every second note.
         p.ampEnvType = n % 5 - 1;
         p.filtEnvType = (n / 2) % 4;
         // Every third note gets no hold; the others get 0.002 times n mod 7, so n = 1 gives
         // 0.002, n = 5 gives 0.01 and n = 7 gives 0.
         p.hold = n % 3 == 0 ? 0.0f : 0.002f * static_cast<float> (n % 7);
     }},
    {"times of 0, sustain 0 and 1",
     [] (EngineParams& p)
     {
         p.attack = 0.0f;
         p.decay = 0.0f;
         p.release = 0.0f;
         p.fAttack = 0.0f;
         p.fDecay = 0.0f;
         p.fRelease = 0.0f;
     },
     [] (EngineParams& p, int n)
     {
         // Sustain alternates 0 and 1, filter sustain is 1 only on every third note, and release
         // is 0 on every fourth, so the three patterns combine differently from note to note.
         p.sustain = n % 2 == 0 ? 0.0f : 1.0f;
         p.fSustain = n % 3 == 0 ? 1.0f : 0.0f;
         p.release = n % 4 == 0 ? 0.0f : 5.0f;
     }},
    {"AD envelopes stealing four voices, noise",
     [] (EngineParams& p)
     {
         fastEnvelopes (p);
         p.ampEnvType = Envelope::TypeAd;
         p.filtEnvType = Envelope::TypeAhdsr;
         p.maxVoices = 4;
         p.noiseMix = 0.3f;
         p.unisonVoices = 2.0f;
         p.osc2Type = Waveforms::noise;
     },
     sameNotes},
    {"mono legato",
     [] (EngineParams& p)
     {
         fastEnvelopes (p);
         p.monoMode = true;
         p.sustain = 1.0f;
     },
     sameNotes},
    {"mono with glide, which leaves the gliding render calls to each voice",
     [] (EngineParams& p)
     {
         fastEnvelopes (p);
         p.monoMode = true;
         p.glideMs = 3.0f;
     },
     sameNotes},
    {"level, pulse widths and filter envelope moved by the LFOs",
     [] (EngineParams& p)
     {
         fastEnvelopes (p);
         p.osc1Type = Waveforms::square;
         EngineRig::route (p, 1, LfoRouting::targetAmp, 0.7f, 9.0f);
         EngineRig::route (p, 2, LfoRouting::targetFiltEnv, 0.5f, 5.0f);
     },
     [] (EngineParams& p, int n) { p.osc1PW = 0.1f + 0.05f * static_cast<float> (n % 9); }},
    {"matrix: envelopes, velocity and keytrack to pitch, cutoff, pulse width, mix",
     [] (EngineParams& p)
     {
         fastEnvelopes (p);
         p.maxVoices = 16;
         p.osc2Type = Waveforms::pwm;
         p.mod = {ModSlot{MM::sourceAmpEnv, MM::destinationCutoff, 0.4f},
                  ModSlot{MM::sourceFiltEnv, MM::destinationPitch, -0.2f},
                  ModSlot{MM::sourceVelocity, MM::destinationPulseWidth, 0.3f},
                  ModSlot{MM::sourceKeytrack, MM::destinationOscMix, 0.25f}};
     },
     sameNotes},
    {"matrix: LFOs, mod wheel and envelopes to resonance, drive, envelope amount",
     [] (EngineParams& p)
     {
         fastEnvelopes (p);
         p.filterType = 1;
         p.mod = {ModSlot{MM::sourceLfo1, MM::destinationResonance, 0.5f},
                  ModSlot{MM::sourceLfo2, MM::destinationDrive, 0.6f},
                  ModSlot{MM::sourceModWheel, MM::destinationFiltEnvAmount, -0.7f},
                  ModSlot{MM::sourceFiltEnv, MM::destinationDrive, 0.3f}};
         EngineRig::route (p, 1, LfoRouting::targetCutoff, 0.3f, 4.0f);
     },
     sameNotes},
    {"every filter model among the voices, level moved by an LFO",
     [] (EngineParams& p)
     {
         fastEnvelopes (p);
         p.maxVoices = 16;
         EngineRig::route (p, 2, LfoRouting::targetAmp, 0.6f, 7.0f);
     },
     [] (EngineParams& p, int n) { p.filterType = n % 5; }},
    {"both ladders with the matrix and noise",
     [] (EngineParams& p)
     {
         fastEnvelopes (p);
         p.maxVoices = 16;
         p.noiseMix = 0.1f;
         p.mod = {ModSlot{MM::sourceAmpEnv, MM::destinationResonance, 0.5f},
                  ModSlot{MM::sourceFiltEnv, MM::destinationCutoff, 0.2f}, ModSlot{}, ModSlot{}};
     },
     [] (EngineParams& p, int n) { p.filterType = n % 2; }},
    {"matrix with the models that filter on their own",
     [] (EngineParams& p)
     {
         fastEnvelopes (p);
         p.mod = {ModSlot{MM::sourceAmpEnv, MM::destinationFiltEnvAmount, 0.5f},
                  ModSlot{MM::sourceVelocity, MM::destinationDrive, 0.4f}, ModSlot{}, ModSlot{}};
     },
     [] (EngineParams& p, int n) { p.filterType = 2 + n % 3; }},
};
} // namespace

// Notes starting, stealing and ending at many sample offsets in render calls of many lengths, over
// patches that pass through every envelope stage: starting the voices on lanes changes nothing that
// starting them one by one would give, with the steady-voice pass or without it.
TEST (LaneVoices, StartingThemOnLanesGivesTheVoiceByVoiceOutputAndState)
{
    // Lengths from a single sample to 2500, so render calls end at many different offsets from
    // where events land.
    const int lengths[] = {1, 2, 3, 7, 31, 63, 64, 65, 129, 300, 1000, 2500};
    const int notes[] = {36, 43, 48, 55, 60, 62, 64, 67, 69, 71, 72, 74, 76, 79, 84, 91, 96};

    // Four configurations per case, from the two flags PairedEngines takes: four or eight lanes,
    // each with and without the steady-voice pass.
    for (const bool eightLanes : {false, true})
        for (const bool steadyToo : {false, true})
            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                SCOPED_TRACE (eightLanes ? "eight lanes" : "four lanes");
                SCOPED_TRACE (steadyToo ? "steady pass too" : "no steady pass");
                PairedEngines pair (eightLanes, steadyToo);
                pair.change ([&c] (SynthEngine& e) { c.patch (e.params); });
                // Reseeded for each case and configuration; no draw depends on the patch, so all
                // of them replay the same event stream.
                std::mt19937 random (7u);
                // Uniform index from 0 to n - 1; n must be positive, and the only size that could
                // be 0, held.size(), is drawn from only after held.empty() is checked.
                auto below = [&random] (size_t n)
                { return std::uniform_int_distribution<size_t> (0, n - 1) (random); };
                // Notes currently held, with repeats when a note is started twice; each note-off
                // removes one entry.
                std::vector<int> held;
                int noteOns = 0;

                // Up to 200 render calls; checking HasFailure stops a failing configuration after
                // its first bad call instead of piling up reports.
                for (int call = 0; call < 200 && ! ::testing::Test::HasFailure(); ++call)
                {
                    // Zero to three events before each render call.
                    for (size_t events = below (4); events > 0; --events)
                    {
                        // Of the 20 outcomes, 0 to 8 start a note, 9 to 16 end one if any is held,
                        // 17 flips the mod wheel and 18 releases all; 19, and 9 to 16 with nothing
                        // held, do nothing.
                        const size_t what = below (20);

                        if (what < 9)
                        {
                            const int note = notes[below (std::size (notes))];
                            // Velocities 0.2 to 0.9 in steps of 0.1.
                            const float velocity = 0.2f + 0.1f * static_cast<float> (below (8));
                            pair.change (
                                [&] (SynthEngine& e)
                                {
                                    // Runs with the count from before this note, so the first note
                                    // sees 0 and every note captures the edited parameters.
                                    c.beforeNote (e.params, noteOns);
                                    e.noteOn (note, velocity);
                                });
                            held.push_back (note);
                            ++noteOns;
                        }
                        else if (what < 17 && ! held.empty())
                        {
                            const size_t which = below (held.size());
                            const int note = held[which];
                            // Erases by position, so when a note is held twice only one copy goes.
                            held.erase (held.begin() + static_cast<std::ptrdiff_t> (which));
                            pair.change ([note] (SynthEngine& e) { e.noteOff (note); });
                        }
                        else if (what == 17)
                        {
                            // Flips between 0.1 and 0.9, from whatever value the wheel holds.
                            pair.change ([] (SynthEngine& e)
                                         { e.modWheel = e.modWheel > 0.5f ? 0.1f : 0.9f; });
                        }
                        else if (what == 18)
                        {
                            // Emptied to match releaseAll, so later note-offs only name notes
                            // started afterwards.
                            held.clear();
                            pair.change ([] (SynthEngine& e) { e.releaseAll(); });
                        }
                    }

                    // The length is drawn after this call's events, so every length meets every
                    // mix of preceding events.
                    pair.render (lengths[below (std::size (lengths))]);
                }
            }
}
