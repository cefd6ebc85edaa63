/*
 * Gives the tests one fixed table to check a built plug-in's parameters against. Each row holds an
 * ID, a display name, a kind, the range with its step, skew and default, a unit label and the text
 * the default shows. The table order is the host's index order. A test that has only a host-side
 * index, such as the host tests' lookup by ID, finds the row at the same position and takes the ID
 * from there.
 */
#pragma once

// What a host must see of Vexlor's 58 parameters, written out independently of the code that builds
// them. Shared by the shared-code tests and the host tests, which check the same table through the
// framework and through the VST3 interface.
namespace expected
{
// Which kind of host parameter a row describes; it decides how the row's range fields are read.
enum class Kind
{
    Float,
    // Its range runs over choice indices: osc1Type's 0 to 6 is seven choices, and its default 0 is
    // the first, shown by its name.
    Choice,
    // A two-state parameter with range 0 to 1 and step 1; a default of 1 shows as On and 0 as Off,
    // as the chorus and monoMode rows show.
    Bool
};

struct Expected
{
    const char* id;
    // The name a host displays, which is separate from the ID that state and lookups use.
    const char* name;
    Kind kind;
    // An interval of 0 means a continuous range and a skew of 1 a linear one; rows with skew 0.3,
    // such as cutoff from 20 to 18000 Hz, give more of the control's travel to the low end.
    float start, end, interval, skew, defaultValue; // choice: end = count - 1; bool: default 0/1
    // The unit suffix a host shows after the value; empty where the value has none.
    const char* label;
    // The text a host shows for the default value, apart from the label field: gain's 0.6 reads
    // -4.44 dB, which is 20 times log10 of 0.6, and cutoff's 1000 Hz reads 1.0k.
    const char* defaultText;
};

// One-letter aliases for the kinds, so that each row of the table fits on one line.
inline constexpr auto F = Kind::Float;
inline constexpr auto C = Kind::Choice;
inline constexpr auto B = Kind::Bool;

// The host lists the parameters in this order, and saved projects store their values by these IDs.
inline const Expected parameters[] = {
    {"osc1Type", "Osc 1 Tipo", C, 0, 6, 1, 1, 0, "", "Saw"},
    {"osc1Pitch", "Osc 1 Pitch", F, -24, 24, 0.5f, 1, 0, "st", "0.0"},
    {"osc1PW", "Osc 1 PW", F, 0.01f, 0.99f, 0.01f, 1, 0.5f, "", "50%"},
    {"osc2Type", "Osc 2 Tipo", C, 0, 6, 1, 1, 0, "", "Saw"},
    {"osc2Pitch", "Osc 2 Pitch", F, -24, 24, 0.5f, 1, 0, "st", "0.0"},
    {"osc2PW", "Osc 2 PW", F, 0.01f, 0.99f, 0.01f, 1, 0.5f, "", "50%"},
    {"oscMix", "Osc Mix", F, 0, 1, 0, 1, 0.5f, "", "50%"},
    {"detuneCents", "Detune", F, 0, 50, 1, 1, 6, "ct", "6"},
    {"unisonVoices", "Unison Voces", F, 1, 7, 1, 1, 1, "", "1"},
    {"unisonDetune", "Unison Detune", F, 0, 1, 0, 1, 0.1f, "", "10%"},
    {"unisonSpread", "Unison Spread", F, 0, 1, 0, 1, 0.5f, "", "50%"},
    {"subMix", "Sub", F, 0, 1, 0, 1, 0.3f, "", "30%"},
    {"noiseMix", "Noise", F, 0, 1, 0, 1, 0, "", "0%"},
    {"filterType", "Filtro Tipo", C, 0, 4, 1, 1, 0, "", "Ladder 24dB"},
    {"cutoff", "Corte", F, 20, 18000, 0, 0.3f, 1000, "Hz", "1.0k"},
    {"resonance", "Resonancia", F, 0, 1, 0, 1, 0.3f, "", "30%"},
    {"filterEnv", "Env Filtro", F, 0, 1, 0, 1, 0.55f, "", "55%"},
    {"filterDrive", "Filtro Drive", F, 0, 1, 0, 1, 0, "", "0%"},
    {"filterKeyTrack", "Key Track", F, 0, 1, 0, 1, 0.5f, "", "50%"},
    {"ampEnvType", "Amp Env Tipo", C, 0, 2, 1, 1, 0, "", "ADSR"},
    {"attack", "Ataque", F, 0.1f, 10000, 0.1f, 0.3f, 5, "ms", "5"},
    {"hold", "Hold", F, 0, 2000, 1, 1, 0, "ms", "0"},
    {"decay", "Decay", F, 1, 15000, 0.5f, 0.3f, 120, "ms", "120"},
    {"sustain", "Sustain", F, 0, 1, 0, 1, 0.7f, "", "70%"},
    {"release", "Release", F, 1, 20000, 1, 0.3f, 200, "ms", "200"},
    {"filtEnvType", "Filt Env Tipo", C, 0, 2, 1, 1, 0, "", "ADSR"},
    {"fAttack", "Filt Ataque", F, 0.1f, 5000, 0.1f, 0.3f, 1, "ms", "1"},
    {"fHold", "Filt Hold", F, 0, 2000, 1, 1, 0, "ms", "0"},
    {"fDecay", "Filt Decay", F, 1, 10000, 0.5f, 0.3f, 80, "ms", "80"},
    {"fSustain", "Filt Sustain", F, 0, 1, 0, 1, 0.5f, "", "50%"},
    {"fRelease", "Filt Release", F, 1, 15000, 1, 0.3f, 150, "ms", "150"},
    {"lfo1Rate", "LFO 1 Rate", F, 0.01f, 30, 0.01f, 0.3f, 0.5f, "Hz", "0.50"},
    {"lfo1Amount", "LFO 1 Amt", F, 0, 1, 0, 1, 0, "", "0%"},
    {"lfo1Target", "LFO 1 Target", C, 0, 5, 1, 1, 0, "", "Off"},
    {"lfo1Delay", "LFO 1 Delay", F, 0, 5000, 1, 1, 0, "ms", "0"},
    {"lfo2Rate", "LFO 2 Rate", F, 0.01f, 30, 0.01f, 0.3f, 2, "Hz", "2.00"},
    {"lfo2Amount", "LFO 2 Amt", F, 0, 1, 0, 1, 0, "", "0%"},
    {"lfo2Target", "LFO 2 Target", C, 0, 5, 1, 1, 0, "", "Off"},
    {"mod1Src", "Mod 1 Src", C, 0, 7, 1, 1, 0, "", "Off"},
    {"mod1Dst", "Mod 1 Dst", C, 0, 7, 1, 1, 0, "", "Off"},
    {"mod1Amt", "Mod 1 Amt", F, -1, 1, 0, 1, 0, "", "0%"},
    {"mod2Src", "Mod 2 Src", C, 0, 7, 1, 1, 0, "", "Off"},
    {"mod2Dst", "Mod 2 Dst", C, 0, 7, 1, 1, 0, "", "Off"},
    {"mod2Amt", "Mod 2 Amt", F, -1, 1, 0, 1, 0, "", "0%"},
    {"mod3Src", "Mod 3 Src", C, 0, 7, 1, 1, 0, "", "Off"},
    {"mod3Dst", "Mod 3 Dst", C, 0, 7, 1, 1, 0, "", "Off"},
    {"mod3Amt", "Mod 3 Amt", F, -1, 1, 0, 1, 0, "", "0%"},
    {"mod4Src", "Mod 4 Src", C, 0, 7, 1, 1, 0, "", "Off"},
    {"mod4Dst", "Mod 4 Dst", C, 0, 7, 1, 1, 0, "", "Off"},
    {"mod4Amt", "Mod 4 Amt", F, -1, 1, 0, 1, 0, "", "0%"},
    {"chorus", "Coro", B, 0, 1, 1, 1, 1, "", "On"},
    {"chorusMix", "Coro Mix", F, 0, 1, 0, 1, 0.35f, "", "35%"},
    {"chorusRate", "Coro Rate", F, 0.05f, 5, 0.01f, 1, 0.35f, "Hz", "0.35"},
    {"chorusDepth", "Coro Depth", F, 0, 0.01f, 0, 1, 0.0022f, "", "0.00"},
    {"gain", "Nivel", F, 0, 1, 0, 1, 0.6f, "", "-4.44 dB"},
    {"pan", "Pan", F, -1, 1, 0, 1, 0, "", "0%"},
    {"monoMode", "Mono", B, 0, 1, 1, 1, 0, "", "Off"},
    {"glideMs", "Glide", F, 0, 5000, 1, 1, 0, "ms", "0"},
};

// Stated apart from the table's length; code that walks the table by index, such as the host
// tests' parameter lookup, stops at this count.
inline constexpr int parameterCount = 58;
} // namespace expected
