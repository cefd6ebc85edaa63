/*
 * Defines the patches that the engine's reference output is recorded over, and renders each one.
 * cases() joins the combined, drive and playing patches in that fixed order, each with its notes
 * given as frame positions. render builds a fresh SynthEngine and drives it in 256-frame blocks
 * over one second at 48 kHz, as the plug-in does, then returns planar stereo. Case order, names
 * and every parameter value feed the stored reference, so changing any of them changes what the
 * saved file must match.
 */
#include "ReferenceSweep.h"

#include "SynthEngine.h"

#include <algorithm>
#include <memory>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
constexpr std::int32_t second = 48000;
// These two tables are used only to build case names, indexed by the numeric type values.
constexpr const char* waveformNames[] = {"saw", "square", "triangle", "sine", "pwm", "supersaw", "noise"};
constexpr const char* filterNames[] = {"ladder24", "ladder12", "svf", "comb", "vocal"};

// Every note starts at frame 0 and stops at offFrame, each one louder than the one before it: four
// notes get velocities 0.55, 0.65, 0.75 and 0.85.
std::vector<ReferenceSweep::Note> chord (std::initializer_list<std::int32_t> notes, std::int32_t offFrame)
{
    std::vector<ReferenceSweep::Note> result;
    float velocity = 0.55f;

    for (auto note : notes)
    {
        result.push_back ({note, 0, offFrame, velocity});
        velocity += 0.1f;
    }

    return result;
}

// Turns the chorus off, so cases built from this hear the voices alone.
EngineParams quiet()
{
    EngineParams params;
    params.chorus = false;
    return params;
}

// Fourteen patches that each vary many settings at once, so that together they cover every waveform
// on both oscillators at unison 1 and 7, every filter model at both, every matrix source and
// destination, every LFO target, the envelope types, drive and pan.
void addCombinedCases (std::vector<ReferenceSweep::Case>& cases)
{
    // Indices are chosen so that each half covers everything. Values of i from 0 to 6 run at
    // unison 1, and 7 to 13 at unison 7. i % 7 and (i + 3) % 7 each visit all seven waveforms
    // within a half, and i % 5 visits all five filters in either half (7..13 gives 2,3,4,0,1,2,3).
    // For i = 3 this gives sine with noise, unison 1, comb filter, cutoff 400 * 8 = 3200 Hz and
    // the chord 49, 53, 56, 60.
    for (std::int32_t i = 0; i < 14; ++i)
    {
        EngineParams p = quiet();
        p.osc1Type = i % 7;
        p.osc2Type = (i + 3) % 7;
        p.unisonVoices = i < 7 ? 1.0f : 7.0f;
        p.unisonDetune = 0.1f + 0.06f * static_cast<float> (i);
        p.oscMix = 0.2f + 0.045f * static_cast<float> (i);
        p.subMix = static_cast<float> (i % 4) * 0.2f;
        p.noiseMix = i % 4 == 1 ? 0.2f : 0.0f;
        p.filterType = i % 5;
        p.cutoff = 400.0f * static_cast<float> (1 << (i % 4));
        p.resonance = 0.2f + 0.055f * static_cast<float> (i);
        p.filterDrive = static_cast<float> (i % 3) * 0.4f;
        p.ampEnvType = i % 3;
        p.filtEnvType = (i + 1) % 3;
        p.lfo1Rate = 5.5f;
        p.lfo2Rate = 3.0f;
        p.lfo1Target = i % 5 + 1;
        p.lfo2Target = (i + 2) % 5 + 1;
        p.lfo1Amount = 0.6f;
        p.lfo2Amount = 0.4f;
        p.lfo1Delay = i % 2 == 1 ? 100.0f : 0.0f;
        p.pan = static_cast<float> (i % 3 - 1) * 0.7f;

        // Sources and destinations both fall in 1..7. Stepping the destination by 3 * k sends the
        // four slots of one patch to four different destinations.
        for (std::int32_t k = 0; k < 4; ++k)
            p.mod[static_cast<size_t> (k)] = {(i + k) % 7 + 1, (i + 3 * k) % 7 + 1,
                                              k % 2 == 0 ? 0.5f : -0.35f};

        const std::int32_t root = 40 + 3 * i;
        // The note-off at 28800 frames (0.6 s) leaves room for the release within the one-second
        // render.
        cases.push_back ({std::string ("osc ") + waveformNames[p.osc1Type] + "+" + waveformNames[p.osc2Type] +
                              ", unison " + std::to_string (static_cast<int> (p.unisonVoices)) + ", " +
                              filterNames[p.filterType],
                          p, chord ({root, root + 4, root + 7, root + 11}, second * 6 / 10)});
    }
}

// Each filter model pushed hard: full drive, resonance near self-oscillation, a bright cutoff.
void addDriveCases (std::vector<ReferenceSweep::Case>& cases)
{
    for (std::int32_t model = 0; model < 5; ++model)
    {
        EngineParams p = quiet();
        p.filterType = model;
        p.filterDrive = 1.0f;
        p.resonance = 0.95f;
        p.cutoff = 2500.0f;
        p.filterEnv = 0.9f;
        // These chords are released at half a second.
        cases.push_back (
            {std::string ("drive, ") + filterNames[model], p, chord ({36, 48, 55, 64}, second / 2)});
    }
}

void addPlayingCases (std::vector<ReferenceSweep::Case>& cases)
{
    // This case and the next two are built from EngineParams rather than quiet(), so they are the
    // ones that render the chorus path.
    cases.push_back (
        {"default patch, chorus", EngineParams{}, chord ({48, 52, 55, 59, 60, 64, 67, 71}, second / 2)});

    EngineParams heavy;
    heavy.unisonVoices = 7.0f;
    heavy.resonance = 0.8f;
    heavy.filterEnv = 0.75f;
    heavy.mod = {ModSlot{1, 2, 0.25f}, ModSlot{2, 1, 0.0625f}, ModSlot{3, 4, 0.5f}, ModSlot{6, 6, 0.5f}};
    heavy.lfo1Target = 2;
    heavy.lfo1Amount = 0.5f;
    heavy.lfo2Target = 3;
    heavy.lfo2Amount = 0.5f;
    cases.push_back ({"heavy: unison 7, resonance, four routes, chorus", heavy,
                      chord ({48, 52, 55, 59, 60, 64, 67, 71}, second / 2)});

    EngineParams chorus;
    chorus.chorusMix = 1.0f;
    chorus.chorusRate = 5.0f;
    chorus.chorusDepth = 0.01f;
    cases.push_back ({"chorus at its extremes", chorus, chord ({57, 64}, second / 2)});

    EngineParams pulse = quiet();
    pulse.osc1Type = 4;
    pulse.osc2Type = 1;
    pulse.lfo1Rate = 7.0f;
    pulse.mod[0] = {1, 3, 0.9f};
    pulse.mod[1] = {2, 3, -0.5f};
    pulse.lfo1Target = 3;
    pulse.lfo1Amount = 0.8f;
    cases.push_back ({"pulse width modulated", pulse, chord ({45, 57}, second * 7 / 10)});

    EngineParams glide = quiet();
    glide.glideMs = 120.0f;
    // Each note is {note, onFrame, offFrame} with the default velocity. Each new note starts
    // before the previous one ends: 67 at 12000 while 60 is held until 14000, and 55 at 24000
    // while 67 is held until 26000.
    cases.push_back ({"glide, poly", glide, {{60, 0, 14000}, {67, 12000, 26000}, {55, 24000, 40000}}});

    EngineParams monoGlide = quiet();
    monoGlide.monoMode = true;
    monoGlide.glideMs = 200.0f;
    // 48 is still held when 60 arrives at 10000, and it is released at 20000 while 60 sounds; 60
    // is still held when 52 arrives at 25000.
    cases.push_back ({"glide, mono, overlapping notes",
                      monoGlide,
                      {{48, 0, 20000}, {60, 10000, 30000}, {52, 25000, 40000}}});

    EngineParams mono = quiet();
    mono.monoMode = true;
    cases.push_back (
        {"mono, overlapping notes", mono, {{48, 0, 20000}, {60, 10000, 30000}, {52, 25000, 40000}}});

    EngineParams stealing = quiet();
    stealing.maxVoices = 4;
    std::vector<ReferenceSweep::Note> staggered;

    // Eight notes 2880 frames (60 ms) apart against four voices, so each of notes five to eight
    // needs a voice taken from an earlier note. All eight are released together at 36000.
    for (std::int32_t k = 0; k < 8; ++k)
        staggered.push_back ({50 + 3 * k, 2880 * k, 36000, 0.4f + 0.07f * static_cast<float> (k)});

    cases.push_back ({"stealing, four voices", stealing, staggered});

    EngineParams extremes = quiet();
    extremes.osc1Pitch = 24.0f;
    extremes.osc2Pitch = -24.0f;
    extremes.filterKeyTrack = 1.0f;
    extremes.cutoff = 18000.0f;
    // These are the lowest and highest note numbers in the sweep, at the smallest and largest
    // velocity, with the two oscillators pitched by +24 and -24.
    cases.push_back (
        {"extreme notes and pitches", extremes, {{21, 0, 30000, 1.0f / 127.0f}, {108, 0, 30000, 1.0f}}});
}
} // namespace

std::vector<ReferenceSweep::Case> ReferenceSweep::cases()
{
    std::vector<Case> result;
    addCombinedCases (result);
    addDriveCases (result);
    addPlayingCases (result);
    return result;
}

std::vector<float> ReferenceSweep::render (const Case& sweepCase)
{
#if defined(__SSE__)
    // The plug-in renders with denormals flushed to zero (flush-to-zero and denormals-are-zero).
    const unsigned int savedCsr = _mm_getcsr();
    // 0x8040 sets the MXCSR flush-to-zero and denormals-are-zero bits. The saved register is
    // restored after rendering, so the caller's floating-point mode is left as it was.
    _mm_setcsr (savedCsr | 0x8040u);
#endif

    auto engine = std::make_unique<SynthEngine>();
    engine->prepare (sampleRate);
    std::vector<float> output (2 * static_cast<size_t> (numFrames), 0.0f);

    // 48000 frames in 256-frame blocks gives 187 full blocks and a last block of 128 frames.
    for (std::int32_t start = 0; start < numFrames; start += blockSize)
    {
        const std::int32_t length = std::min (blockSize, numFrames - start);

        // What the plug-in does at the top of every block.
        SynthEngine& e = *engine;
        // The whole parameter set is copied every block, before startBlock, as the plug-in does.
        e.params = sweepCase.params;
        e.startBlock();

        // Note-offs are applied before note-ons within a block. An offFrame of -1 never falls
        // inside a block, so that note is held. Events snap to the start of their block: an
        // onFrame of 2880 is applied with the block starting at 2816.
        for (const auto& note : sweepCase.notes)
            if (note.offFrame >= start && note.offFrame < start + length)
                e.noteOff (note.note);

        for (const auto& note : sweepCase.notes)
            if (note.onFrame >= start && note.onFrame < start + length)
                e.noteOn (note.note, note.velocity);

        // Output is planar: left at start and right numFrames further on, the left-then-right
        // layout that makeEntry expects.
        float* outputs[] = {output.data() + start, output.data() + numFrames + start};
        e.render (outputs, 2, length);
    }

#if defined(__SSE__)
    _mm_setcsr (savedCsr);
#endif

    return output;
}
