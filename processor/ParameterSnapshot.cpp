/*
 * Lets the audio side read every parameter without looking one up by name: the constructor fetches
 * each parameter's atomic value pointer from the value tree state once, and read copies the
 * current values into an EngineParams. On the way, choice values become integer indices, toggles
 * become bools and pulse widths are rounded to exact hundredths. The constructor must run while
 * the state holds the layout's parameters, and the state must outlive the snapshot, since read
 * goes through the stored pointers.
 */
#include "ParameterSnapshot.h"

#include <cmath>

namespace
{
// A plain float parameter, passed on as stored.
float real (const std::atomic<float>* raw) noexcept
{
    return raw->load();
}

// The pulse widths step in hundredths, and the parameter's snapping lands a step a rounding error
// off it (0.49999997 for half a cycle): taken back to the nearest hundredth, the default square is
// exactly the one the engine makes on its own.
float hundredths (const std::atomic<float>* raw) noexcept
{
    return std::round (raw->load() * 100.0f) / 100.0f;
}

// Choice values are stored as floats holding the index; the cast truncates, so 3.0 gives index 3.
std::int32_t choice (const std::atomic<float>* raw) noexcept
{
    return static_cast<std::int32_t> (raw->load());
}

// Bool parameters store 0 or 1, so anything above a half counts as on.
bool toggle (const std::atomic<float>* raw) noexcept
{
    return raw->load() > 0.5f;
}
} // namespace

ParameterSnapshot::ParameterSnapshot (juce::AudioProcessorValueTreeState& apvts)
{
    auto raw = [&apvts] (const juce::String& id)
    {
        // Looked up once here, so read never searches by ID.
        auto* value = apvts.getRawParameterValue (id);
        jassert (value != nullptr); // every ID read here is in the layout
        return value;
    };

    osc1Type = raw ("osc1Type");
    osc2Type = raw ("osc2Type");
    osc1Pitch = raw ("osc1Pitch");
    osc2Pitch = raw ("osc2Pitch");
    osc1PW = raw ("osc1PW");
    osc2PW = raw ("osc2PW");
    oscMix = raw ("oscMix");
    detuneCents = raw ("detuneCents");
    unisonVoices = raw ("unisonVoices");
    unisonDetune = raw ("unisonDetune");
    unisonSpread = raw ("unisonSpread");
    subMix = raw ("subMix");
    noiseMix = raw ("noiseMix");
    filterType = raw ("filterType");
    cutoff = raw ("cutoff");
    resonance = raw ("resonance");
    filterEnv = raw ("filterEnv");
    filterDrive = raw ("filterDrive");
    filterKeyTrack = raw ("filterKeyTrack");
    ampEnvType = raw ("ampEnvType");
    attack = raw ("attack");
    hold = raw ("hold");
    decay = raw ("decay");
    sustain = raw ("sustain");
    release = raw ("release");
    filtEnvType = raw ("filtEnvType");
    fAttack = raw ("fAttack");
    fHold = raw ("fHold");
    fDecay = raw ("fDecay");
    fSustain = raw ("fSustain");
    fRelease = raw ("fRelease");
    lfo1Rate = raw ("lfo1Rate");
    lfo1Amount = raw ("lfo1Amount");
    lfo1Target = raw ("lfo1Target");
    lfo1Delay = raw ("lfo1Delay");
    lfo2Rate = raw ("lfo2Rate");
    lfo2Amount = raw ("lfo2Amount");
    lfo2Target = raw ("lfo2Target");

    // Slot n reads mod<n>Src, mod<n>Dst and mod<n>Amt into mod[n - 1]; n = 1 fills mod[0] from
    // mod1Src, mod1Dst and mod1Amt.
    for (int n = 1; n <= 4; ++n)
    {
        const auto prefix = "mod" + juce::String (n);
        auto& slot = mod[static_cast<size_t> (n - 1)];
        slot.src = raw (prefix + "Src");
        slot.dst = raw (prefix + "Dst");
        slot.amt = raw (prefix + "Amt");
    }

    chorus = raw ("chorus");
    chorusMix = raw ("chorusMix");
    chorusRate = raw ("chorusRate");
    chorusDepth = raw ("chorusDepth");
    gain = raw ("gain");
    pan = raw ("pan");
    monoMode = raw ("monoMode");
    glideMs = raw ("glideMs");
}

// Each call loads every value anew, so a parameter changed between two calls shows up in the later
// one.
void ParameterSnapshot::read (EngineParams& p) const noexcept
{
    p.osc1Type = choice (osc1Type);
    p.osc2Type = choice (osc2Type);
    p.osc1Pitch = real (osc1Pitch);
    p.osc2Pitch = real (osc2Pitch);
    p.osc1PW = hundredths (osc1PW);
    p.osc2PW = hundredths (osc2PW);
    p.oscMix = real (oscMix);
    p.detuneCents = real (detuneCents);
    p.unisonVoices = real (unisonVoices);
    p.unisonDetune = real (unisonDetune);
    p.unisonSpread = real (unisonSpread);
    p.subMix = real (subMix);
    p.noiseMix = real (noiseMix);
    p.filterType = choice (filterType);
    p.cutoff = real (cutoff);
    p.resonance = real (resonance);
    p.filterEnv = real (filterEnv);
    p.filterDrive = real (filterDrive);
    p.filterKeyTrack = real (filterKeyTrack);
    p.ampEnvType = choice (ampEnvType);
    p.attack = real (attack);
    p.hold = real (hold);
    p.decay = real (decay);
    p.sustain = real (sustain);
    p.release = real (release);
    p.filtEnvType = choice (filtEnvType);
    p.fAttack = real (fAttack);
    p.fHold = real (fHold);
    p.fDecay = real (fDecay);
    p.fSustain = real (fSustain);
    p.fRelease = real (fRelease);
    p.lfo1Rate = real (lfo1Rate);
    p.lfo1Amount = real (lfo1Amount);
    p.lfo1Target = choice (lfo1Target);
    p.lfo1Delay = real (lfo1Delay);
    p.lfo2Rate = real (lfo2Rate);
    p.lfo2Amount = real (lfo2Amount);
    p.lfo2Target = choice (lfo2Target);

    // Walks all the slots the constructor filled, copying source, destination and amount for each.
    for (size_t i = 0; i < mod.size(); ++i)
    {
        p.mod[i].src = choice (mod[i].src);
        p.mod[i].dst = choice (mod[i].dst);
        p.mod[i].amt = real (mod[i].amt);
    }

    p.chorus = toggle (chorus);
    p.chorusMix = real (chorusMix);
    p.chorusRate = real (chorusRate);
    p.chorusDepth = real (chorusDepth);
    p.gain = real (gain);
    p.pan = real (pan);
    // The voice count is not a parameter: every read sets it to 8.
    p.maxVoices = 8;
    p.monoMode = toggle (monoMode);
    p.glideMs = real (glideMs);
}
