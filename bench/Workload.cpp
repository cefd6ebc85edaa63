/*
 * Builds the fixed set of benchmark workloads: a held chord on the default patch, on a heavy patch
 * and on each filter model alone, then a generated arpeggio and silence. Each patch is a list of
 * PatchSetting entries, so the same setting reaches a hosted plug-in by parameter name and text,
 * and reaches the engine through its setter. engineParams folds those setters over default
 * parameters. The arpeggio comes from a generator seeded with a constant, so every call to all
 * with the same rate and length returns the same notes, and meanHeldVoices turns them into the
 * divisor the per-voice figures use.
 */
#include "Workload.h"

#include <algorithm>

namespace
{
// The chord has as many notes as polyphony counts, so holding it fills every voice without any
// stealing.
constexpr std::int32_t chord[] = {48, 52, 55, 59, 60, 64, 67, 71};
constexpr std::int32_t polyphony = 8;

// Every chord note turns on at sample 0 and no note-off follows, so the chord sounds for the whole
// run.
std::vector<NoteEvent> heldChord()
{
    std::vector<NoteEvent> events;

    for (auto note : chord)
        events.push_back ({0, note, true});

    return events;
}

// Eight unison copies' worth of everything the engine can be asked to do per voice and sample.
// Values are exact in the parameters' normalised form, so the host and the engine get the same.
std::vector<PatchSetting> heavyPatch()
{
    return {
        {"Osc 1 Tipo", "Saw", [] (EngineParams& p) { p.osc1Type = 0; }},
        {"Osc 2 Tipo", "Saw", [] (EngineParams& p) { p.osc2Type = 0; }},
        {"Unison Voces", "7", [] (EngineParams& p) { p.unisonVoices = 7.0f; }},
        {"Filtro Tipo", "Ladder 24dB", [] (EngineParams& p) { p.filterType = 0; }},
        {"Resonancia", "80%", [] (EngineParams& p) { p.resonance = 0.8f; }},
        {"Env Filtro", "75%", [] (EngineParams& p) { p.filterEnv = 0.75f; }},
        {"Mod 1 Src", "LFO 1", [] (EngineParams& p) { p.mod[0].src = 1; }},
        {"Mod 1 Dst", "Cutoff", [] (EngineParams& p) { p.mod[0].dst = 2; }},
        {"Mod 1 Amt", "25%", [] (EngineParams& p) { p.mod[0].amt = 0.25f; }},
        {"Mod 2 Src", "LFO 2", [] (EngineParams& p) { p.mod[1].src = 2; }},
        {"Mod 2 Dst", "Pitch", [] (EngineParams& p) { p.mod[1].dst = 1; }},
        {"Mod 2 Amt", "6.25%", [] (EngineParams& p) { p.mod[1].amt = 0.0625f; }},
        {"Mod 3 Src", "Amp Env", [] (EngineParams& p) { p.mod[2].src = 3; }},
        {"Mod 3 Dst", "Osc Mix", [] (EngineParams& p) { p.mod[2].dst = 4; }},
        {"Mod 3 Amt", "50%", [] (EngineParams& p) { p.mod[2].amt = 0.5f; }},
        {"Mod 4 Src", "Keytrack", [] (EngineParams& p) { p.mod[3].src = 6; }},
        {"Mod 4 Dst", "Drive", [] (EngineParams& p) { p.mod[3].dst = 6; }},
        {"Mod 4 Amt", "50%", [] (EngineParams& p) { p.mod[3].amt = 0.5f; }},
        {"LFO 1 Target", "Cutoff", [] (EngineParams& p) { p.lfo1Target = 2; }},
        {"LFO 1 Amt", "50%", [] (EngineParams& p) { p.lfo1Amount = 0.5f; }},
        {"LFO 2 Target", "PW", [] (EngineParams& p) { p.lfo2Target = 3; }},
        {"LFO 2 Amt", "50%", [] (EngineParams& p) { p.lfo2Amount = 0.5f; }},
        {"Coro", "On", [] (EngineParams& p) { p.chorus = true; }},
    };
}

// model indexes two five-entry tables, so it must lie in 0 to 4; the loop in all passes exactly
// those values. Each setter is a captureless lambda, which converts to the plain function pointer
// that PatchSetting holds.
std::vector<PatchSetting> filterModelPatch (std::int32_t model)
{
    static constexpr const char* names[] = {"Ladder 24dB", "Ladder 12dB", "SVF", "Comb", "Vocal"};
    static constexpr void (*setters[]) (EngineParams&) = {
        [] (EngineParams& p) { p.filterType = 0; }, [] (EngineParams& p) { p.filterType = 1; },
        [] (EngineParams& p) { p.filterType = 2; }, [] (EngineParams& p) { p.filterType = 3; },
        [] (EngineParams& p) { p.filterType = 4; }};
    return {{"Filtro Tipo", names[model], setters[model]}};
}

// Notes every 40 to 120 ms at any sample, each held 150 ms to 1.2 s: about 8.4 held on average, so
// the eight voices are often all busy and new notes steal. A fixed generator: the same run each time.
std::vector<NoteEvent> arpeggio (double sampleRate, std::int64_t numSamples)
{
    static constexpr std::int32_t scale[] = {0, 2, 4, 7, 9};
    std::uint32_t state = 0x5eed1234u;
    // unit steps a 32-bit linear congruential generator that wraps modulo 2^32 through unsigned
    // overflow. It keeps the state's top 24 bits and divides by 2^24, which gives a double in [0,
    // 1) with 24-bit resolution.
    auto unit = [&state]
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double> (state >> 8) / static_cast<double> (1u << 24);
    };

    std::vector<NoteEvent> events;

    for (double t = 0.0; t < static_cast<double> (numSamples);)
    {
        const auto onset = static_cast<std::int64_t> (t);
        // octave falls in 0 to 2 and degree in 0 to 4, so note runs from 48 up to 48 + 24 + 9 =
        // 81.
        const auto octave = static_cast<std::int32_t> (unit() * 3.0);
        const auto degree = static_cast<std::int32_t> (unit() * 5.0);
        const std::int32_t note = 48 + 12 * octave + scale[degree];
        // At 48 kHz a note lasts from 0.15 * 48000 = 7200 to 1.2 * 48000 = 57600 samples.
        const auto length = static_cast<std::int64_t> ((0.15 + 1.05 * unit()) * sampleRate);
        events.push_back ({onset, note, true});

        // A note whose end would fall at or past numSamples gets no note-off, so it sounds until
        // the run ends.
        if (onset + length < numSamples)
            events.push_back ({onset + length, note, false});

        // t stays a double so fractional gaps accumulate, and each onset truncates it. At 48 kHz
        // the gaps run from 1920 to 5760 samples.
        t += (0.04 + 0.08 * unit()) * sampleRate;
    }

    // At the same sample a note-off goes first, so that a repeated note is not cut by its own end.
    std::stable_sort (events.begin(), events.end(),
                      [] (const NoteEvent& a, const NoteEvent& b)
                      { return a.sample < b.sample || (a.sample == b.sample && ! a.on && b.on); });
    return events;
}

// The mean number of notes held, counting at most the polyphony: the per-voice figures' divisor.
double meanHeldVoices (const std::vector<NoteEvent>& events, std::int64_t numSamples)
{
    // Each span between events is weighted by the count held during it, capped at polyphony.
    // Example with numSamples 100 and events on at 0, on at 20, off at 60: 0*0 + 1*20 + 2*40 +
    // 1*40 = 140, so the mean is 1.4.
    double weighted = 0.0;
    std::int32_t held = 0;
    std::int64_t last = 0;

    for (const auto& event : events)
    {
        weighted +=
            static_cast<double> (std::min (held, polyphony)) * static_cast<double> (event.sample - last);
        last = event.sample;
        // held counts note-ons minus note-offs, not distinct notes, and is never allowed below
        // zero.
        held = std::max (0, held + (event.on ? 1 : -1));
    }

    weighted += static_cast<double> (std::min (held, polyphony)) * static_cast<double> (numSamples - last);
    return weighted / static_cast<double> (numSamples);
}
} // namespace

EngineParams Workload::engineParams() const
{
    // Settings apply in patch order onto default-constructed parameters. A later setting of the
    // same field wins, and an empty patch yields the defaults.
    EngineParams params;

    for (const auto& setting : patch)
        setting.applyToEngine (params);

    return params;
}

std::vector<Workload> Workload::all (double sampleRate, std::int64_t numSamples)
{
    std::vector<Workload> workloads;
    // default, arp and idle keep an empty patch and set peersToo, so they are the workloads also
    // played on the peers' own default patches.
    workloads.push_back ({"default", {}, heldChord(), polyphony, true});
    workloads.push_back ({"heavy", heavyPatch(), heldChord(), polyphony, false});

    // These names follow the same order as the names in filterModelPatch, so each workload's name
    // matches the model it selects.
    static constexpr const char* filterNames[] = {"ladder24", "ladder12", "svf", "comb", "vocal"};

    for (std::int32_t model = 0; model < 5; ++model)
        workloads.push_back ({filterNames[model], filterModelPatch (model), heldChord(), polyphony, false});

    auto notes = arpeggio (sampleRate, numSamples);
    // The voices are measured before the notes move into the workload. Swapping these two lines
    // would make meanHeldVoices read a moved-from vector.
    const double voices = meanHeldVoices (notes, numSamples);
    workloads.push_back ({"arp", {}, std::move (notes), voices, true});
    // idle has no notes and voices 0, which marks it as not measured per voice.
    workloads.push_back ({"idle", {}, {}, 0.0, true});
    return workloads;
}
