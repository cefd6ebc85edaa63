/*
 * Describes, as plain constant tables with no logic, what the editor should present for every
 * control and section. Each row of controls gives one control's expected identity, and its section
 * field indexes into sectionHeaders, so the two tables must stay in step: nine headers for
 * sections 0 to 8. For every knob and choice, the expected name is the caption, a space and the
 * parameter id, and the tooltip ends with the id in brackets; the two toggles use free text for
 * both.
 */
#pragma once

// The editor's 58 controls as a user and a screen reader meet them, written out independently of the
// editor: the parameter each one is bound to, the caption under a knob or above a choice box (a
// toggle's button text), the control's component name, its tooltip and the section (0 to 8) it sits in.
namespace expectedEditor
{
// The kind of widget a control is; EditorProbe's cellOf walks up from a knob's slider or a
// choice's box to the widget that fills its cell, while a toggle is itself a direct child of the
// editor.
enum class Kind
{
    Knob,
    Choice,
    // Both toggle rows sit in section 8, have upper-case captions and carry no parameter id in
    // their name or tooltip.
    Toggle
};

// One expected control; all text fields point at string literals, so the table needs no storage of
// its own and can be built before any test runs.
struct Control
{
    // The parameter id the control is bound to; each id appears once in the table, so it alone
    // picks out a row.
    const char* id;
    Kind kind;
    // Captions repeat across sections ("Pitch", "PW", "Rate", "Mix", "A" to "R"), so a caption
    // alone can match several controls; the name is what tells them apart.
    const char* caption;
    // For a knob or choice this is caption, space, id: caption "Pitch" with id "osc2Pitch" gives
    // "Pitch osc2Pitch", distinct from the first oscillator's "Pitch osc1Pitch".
    const char* name;
    // The text a user or screen reader meets on hover; knobs and choices add the id in brackets
    // after the description.
    const char* tooltip;
    // Index into sectionHeaders, 0 to 8; for example 7 selects "MOD MATRIX  -  4 SLOTS". Rows run
    // in non-decreasing section order, matching the order the editor adds them.
    int section;
};

// Short aliases so each table row can read Knob, Choice or Toggle rather than the scoped
// Kind::Knob and so on.
inline constexpr auto Knob = Kind::Knob;
inline constexpr auto Choice = Kind::Choice;
inline constexpr auto Toggle = Kind::Toggle;

// In the order the editor declares and adds them.
// clang-format off
inline const Control controls[] = {
    { "osc1Type", Choice, "Osc 1", "Osc 1 osc1Type", "Oscillator 1 waveform (osc1Type)", 0 },
    { "osc1Pitch", Knob, "Pitch", "Pitch osc1Pitch", "Oscillator 1 pitch in semitones (osc1Pitch)", 0 },
    { "osc1PW", Knob, "PW", "PW osc1PW", "Oscillator 1 pulse width (osc1PW)", 0 },
    { "osc2Type", Choice, "Osc 2", "Osc 2 osc2Type", "Oscillator 2 waveform (osc2Type)", 0 },
    { "osc2Pitch", Knob, "Pitch", "Pitch osc2Pitch", "Oscillator 2 pitch in semitones (osc2Pitch)", 0 },
    { "osc2PW", Knob, "PW", "PW osc2PW", "Oscillator 2 pulse width (osc2PW)", 0 },
    { "oscMix", Knob, "Mix", "Mix oscMix", "Oscillator mix (oscMix)", 1 },
    { "detuneCents", Knob, "Detune", "Detune detuneCents", "Oscillator detune in cents (detuneCents)", 1 },
    { "unisonVoices", Knob, "Uni V", "Uni V unisonVoices", "Unison voice count (unisonVoices)", 1 },
    { "unisonDetune", Knob, "Uni Dt", "Uni Dt unisonDetune", "Unison detune (unisonDetune)", 1 },
    { "unisonSpread", Knob, "Uni Sp", "Uni Sp unisonSpread", "Unison stereo spread (unisonSpread)", 1 },
    { "subMix", Knob, "Sub", "Sub subMix", "Sub oscillator mix (subMix)", 2 },
    { "noiseMix", Knob, "Noise", "Noise noiseMix", "Noise mix (noiseMix)", 2 },
    { "filterType", Choice, "Filtro", "Filtro filterType", "Filter model (filterType)", 3 },
    { "cutoff", Knob, "Corte", "Corte cutoff", "Filter cutoff frequency (cutoff)", 3 },
    { "resonance", Knob, "Reso", "Reso resonance", "Filter resonance (resonance)", 3 },
    { "filterEnv", Knob, "Env>Fc", "Env>Fc filterEnv", "Filter envelope amount (filterEnv)", 3 },
    { "filterDrive", Knob, "Filt Drv", "Filt Drv filterDrive", "Filter drive (filterDrive)", 3 },
    { "filterKeyTrack", Knob, "Key Trk", "Key Trk filterKeyTrack", "Filter keyboard tracking (filterKeyTrack)", 3 },
    { "ampEnvType", Choice, "Amp Env", "Amp Env ampEnvType", "Amplifier envelope type (ampEnvType)", 4 },
    { "attack", Knob, "A", "A attack", "Amplifier attack (attack)", 4 },
    { "hold", Knob, "H", "H hold", "Amplifier hold (hold)", 4 },
    { "decay", Knob, "D", "D decay", "Amplifier decay (decay)", 4 },
    { "sustain", Knob, "S", "S sustain", "Amplifier sustain (sustain)", 4 },
    { "release", Knob, "R", "R release", "Amplifier release (release)", 4 },
    { "filtEnvType", Choice, "Filt Env", "Filt Env filtEnvType", "Filter envelope type (filtEnvType)", 5 },
    { "fAttack", Knob, "A", "A fAttack", "Filter envelope attack (fAttack)", 5 },
    { "fHold", Knob, "H", "H fHold", "Filter envelope hold (fHold)", 5 },
    { "fDecay", Knob, "D", "D fDecay", "Filter envelope decay (fDecay)", 5 },
    { "fSustain", Knob, "S", "S fSustain", "Filter envelope sustain (fSustain)", 5 },
    { "fRelease", Knob, "R", "R fRelease", "Filter envelope release (fRelease)", 5 },
    { "lfo1Rate", Knob, "Rate", "Rate lfo1Rate", "LFO 1 rate (lfo1Rate)", 6 },
    { "lfo1Amount", Knob, "Amt", "Amt lfo1Amount", "LFO 1 amount (lfo1Amount)", 6 },
    { "lfo1Target", Choice, "Target", "Target lfo1Target", "LFO 1 target (lfo1Target)", 6 },
    { "lfo1Delay", Knob, "Delay", "Delay lfo1Delay", "LFO 1 delay (lfo1Delay)", 6 },
    { "lfo2Rate", Knob, "Rate", "Rate lfo2Rate", "LFO 2 rate (lfo2Rate)", 6 },
    { "lfo2Amount", Knob, "Amt", "Amt lfo2Amount", "LFO 2 amount (lfo2Amount)", 6 },
    { "lfo2Target", Choice, "Target", "Target lfo2Target", "LFO 2 target (lfo2Target)", 6 },
    { "mod1Src", Choice, "1 Src", "1 Src mod1Src", "Modulation slot 1 source (mod1Src)", 7 },
    { "mod1Dst", Choice, "1 Dst", "1 Dst mod1Dst", "Modulation slot 1 destination (mod1Dst)", 7 },
    { "mod1Amt", Knob, "1 Amt", "1 Amt mod1Amt", "Modulation slot 1 amount (mod1Amt)", 7 },
    { "mod2Src", Choice, "2 Src", "2 Src mod2Src", "Modulation slot 2 source (mod2Src)", 7 },
    { "mod2Dst", Choice, "2 Dst", "2 Dst mod2Dst", "Modulation slot 2 destination (mod2Dst)", 7 },
    { "mod2Amt", Knob, "2 Amt", "2 Amt mod2Amt", "Modulation slot 2 amount (mod2Amt)", 7 },
    { "mod3Src", Choice, "3 Src", "3 Src mod3Src", "Modulation slot 3 source (mod3Src)", 7 },
    { "mod3Dst", Choice, "3 Dst", "3 Dst mod3Dst", "Modulation slot 3 destination (mod3Dst)", 7 },
    { "mod3Amt", Knob, "3 Amt", "3 Amt mod3Amt", "Modulation slot 3 amount (mod3Amt)", 7 },
    { "mod4Src", Choice, "4 Src", "4 Src mod4Src", "Modulation slot 4 source (mod4Src)", 7 },
    { "mod4Dst", Choice, "4 Dst", "4 Dst mod4Dst", "Modulation slot 4 destination (mod4Dst)", 7 },
    { "mod4Amt", Knob, "4 Amt", "4 Amt mod4Amt", "Modulation slot 4 amount (mod4Amt)", 7 },
    { "gain", Knob, "Nivel", "Nivel gain", "Output level (gain)", 8 },
    { "pan", Knob, "Pan", "Pan pan", "Output pan (pan)", 8 },
    { "chorus", Toggle, "CHORUS", "Chorus enable", "Enable the stereo chorus", 8 },
    { "chorusMix", Knob, "Mix", "Mix chorusMix", "Chorus mix (chorusMix)", 8 },
    { "chorusRate", Knob, "Rate", "Rate chorusRate", "Chorus rate (chorusRate)", 8 },
    { "chorusDepth", Knob, "Depth", "Depth chorusDepth", "Chorus depth (chorusDepth)", 8 },
    { "monoMode", Toggle, "MONO", "Mono mode", "Switch the synth to mono mode", 8 },
    { "glideMs", Knob, "Glide", "Glide glideMs", "Mono glide time (glideMs)", 8 },
};
// clang-format on

inline constexpr int controlCount = static_cast<int> (sizeof (controls) / sizeof (controls[0]));

// Header texts indexed by Control::section, spelled exactly as drawn, including the two spaces on
// each side of the dash in the mod matrix header.
inline const char* const sectionHeaders[] = {
    "OSCILLATORS", "MIX & UNISON",           "SUB / NOISE",   "FILTER", "AMP ENVELOPE", "FILTER ENVELOPE",
    "LFO",         "MOD MATRIX  -  4 SLOTS", "OUTPUT / POLY",
};
} // namespace expectedEditor
