/*
 * Builds the editor. It makes a palette and a look-and-feel from that palette, then one knob or
 * choice box per parameter, each given the shared value tree, its parameter ID, a caption and a
 * tooltip. The constructor styles the title, the nine section headers, the keyboard and the two
 * toggles, and binds the toggles to their parameters through attachments. It then adds every child
 * in one pass and only after that starts the timer. From then on, each tick copies the processor's
 * last published output level into the meter and the host's held notes onto the keyboard.
 */
#include "VexlorAudioEditor.h"

#include "makeFont.h"

namespace
{
// Captions repeat across sections ("Rate", "Mix", "A"), so the tooltip carries the parameter ID too.
juce::String tooltip (const char* description, const char* parameterID)
{
    // For example, tooltip ("Chorus mix", "chorusMix") gives "Chorus mix (chorusMix)".
    return juce::String (description) + " (" + parameterID + ")";
}

// Warm paper tones with near-black ink.
Palette makePalette()
{
    // accent and extra share text's ink colour, and accentText reuses the panel colour. As a
    // result, text drawn on an accent fill shows in the panel's tone.
    Palette palette;
    palette.panel = juce::Colour (0xFFFBF6E9);
    palette.outline = juce::Colour (0xFFDCD0B8);
    palette.text = juce::Colour (0xFF1A1A1A);
    palette.textDim = juce::Colour (0xFF8A8374);
    palette.accent = juce::Colour (0xFF1A1A1A);
    palette.track = juce::Colour (0xFFD5C9AF);
    palette.background = juce::Colour (0xFFF2EBD9);
    palette.accentText = juce::Colour (0xFFFBF6E9);
    palette.extra = juce::Colour (0xFF1A1A1A);
    return palette;
}
} // namespace

// One initialiser per line, section by section, so that the list reads like the panels on screen.
// clang-format off
VexlorAudioEditor::VexlorAudioEditor (VexlorAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      apvts (p.apvts),
      palette (makePalette()),
      lookAndFeel (palette),
      osc1TypeChoice (apvts, "osc1Type", "Osc 1", &lookAndFeel,
                      tooltip ("Oscillator 1 waveform", "osc1Type")),
      osc1PitchKnob (apvts, "osc1Pitch", "Pitch", &lookAndFeel,
                     tooltip ("Oscillator 1 pitch in semitones", "osc1Pitch")),
      osc1PWKnob (apvts, "osc1PW", "PW", &lookAndFeel, tooltip ("Oscillator 1 pulse width", "osc1PW")),
      osc2TypeChoice (apvts, "osc2Type", "Osc 2", &lookAndFeel,
                      tooltip ("Oscillator 2 waveform", "osc2Type")),
      osc2PitchKnob (apvts, "osc2Pitch", "Pitch", &lookAndFeel,
                     tooltip ("Oscillator 2 pitch in semitones", "osc2Pitch")),
      osc2PWKnob (apvts, "osc2PW", "PW", &lookAndFeel, tooltip ("Oscillator 2 pulse width", "osc2PW")),
      oscMixKnob (apvts, "oscMix", "Mix", &lookAndFeel, tooltip ("Oscillator mix", "oscMix")),
      detuneCentsKnob (apvts, "detuneCents", "Detune", &lookAndFeel,
                       tooltip ("Oscillator detune in cents", "detuneCents")),
      unisonVoicesKnob (apvts, "unisonVoices", "Uni V", &lookAndFeel,
                        tooltip ("Unison voice count", "unisonVoices")),
      unisonDetuneKnob (apvts, "unisonDetune", "Uni Dt", &lookAndFeel,
                        tooltip ("Unison detune", "unisonDetune")),
      unisonSpreadKnob (apvts, "unisonSpread", "Uni Sp", &lookAndFeel,
                        tooltip ("Unison stereo spread", "unisonSpread")),
      subMixKnob (apvts, "subMix", "Sub", &lookAndFeel, tooltip ("Sub oscillator mix", "subMix")),
      noiseMixKnob (apvts, "noiseMix", "Noise", &lookAndFeel, tooltip ("Noise mix", "noiseMix")),
      filterTypeChoice (apvts, "filterType", "Filtro", &lookAndFeel, tooltip ("Filter model", "filterType")),
      cutoffKnob (apvts, "cutoff", "Corte", &lookAndFeel, tooltip ("Filter cutoff frequency", "cutoff")),
      resonanceKnob (apvts, "resonance", "Reso", &lookAndFeel, tooltip ("Filter resonance", "resonance")),
      filterEnvKnob (apvts, "filterEnv", "Env>Fc", &lookAndFeel,
                     tooltip ("Filter envelope amount", "filterEnv")),
      filterDriveKnob (apvts, "filterDrive", "Filt Drv", &lookAndFeel,
                       tooltip ("Filter drive", "filterDrive")),
      filterKeyTrackKnob (apvts, "filterKeyTrack", "Key Trk", &lookAndFeel,
                          tooltip ("Filter keyboard tracking", "filterKeyTrack")),
      ampEnvTypeChoice (apvts, "ampEnvType", "Amp Env", &lookAndFeel,
                        tooltip ("Amplifier envelope type", "ampEnvType")),
      attackKnob (apvts, "attack", "A", &lookAndFeel, tooltip ("Amplifier attack", "attack")),
      holdKnob (apvts, "hold", "H", &lookAndFeel, tooltip ("Amplifier hold", "hold")),
      decayKnob (apvts, "decay", "D", &lookAndFeel, tooltip ("Amplifier decay", "decay")),
      sustainKnob (apvts, "sustain", "S", &lookAndFeel, tooltip ("Amplifier sustain", "sustain")),
      releaseKnob (apvts, "release", "R", &lookAndFeel, tooltip ("Amplifier release", "release")),
      filtEnvTypeChoice (apvts, "filtEnvType", "Filt Env", &lookAndFeel,
                         tooltip ("Filter envelope type", "filtEnvType")),
      fAttackKnob (apvts, "fAttack", "A", &lookAndFeel, tooltip ("Filter envelope attack", "fAttack")),
      fHoldKnob (apvts, "fHold", "H", &lookAndFeel, tooltip ("Filter envelope hold", "fHold")),
      fDecayKnob (apvts, "fDecay", "D", &lookAndFeel, tooltip ("Filter envelope decay", "fDecay")),
      fSustainKnob (apvts, "fSustain", "S", &lookAndFeel, tooltip ("Filter envelope sustain", "fSustain")),
      fReleaseKnob (apvts, "fRelease", "R", &lookAndFeel, tooltip ("Filter envelope release", "fRelease")),
      lfo1RateKnob (apvts, "lfo1Rate", "Rate", &lookAndFeel, tooltip ("LFO 1 rate", "lfo1Rate")),
      lfo1AmountKnob (apvts, "lfo1Amount", "Amt", &lookAndFeel, tooltip ("LFO 1 amount", "lfo1Amount")),
      lfo1TargetChoice (apvts, "lfo1Target", "Target", &lookAndFeel, tooltip ("LFO 1 target", "lfo1Target")),
      lfo1DelayKnob (apvts, "lfo1Delay", "Delay", &lookAndFeel, tooltip ("LFO 1 delay", "lfo1Delay")),
      lfo2RateKnob (apvts, "lfo2Rate", "Rate", &lookAndFeel, tooltip ("LFO 2 rate", "lfo2Rate")),
      lfo2AmountKnob (apvts, "lfo2Amount", "Amt", &lookAndFeel, tooltip ("LFO 2 amount", "lfo2Amount")),
      lfo2TargetChoice (apvts, "lfo2Target", "Target", &lookAndFeel, tooltip ("LFO 2 target", "lfo2Target")),
      mod1SrcChoice (apvts, "mod1Src", "1 Src", &lookAndFeel,
                     tooltip ("Modulation slot 1 source", "mod1Src")),
      mod1DstChoice (apvts, "mod1Dst", "1 Dst", &lookAndFeel,
                     tooltip ("Modulation slot 1 destination", "mod1Dst")),
      mod1AmtKnob (apvts, "mod1Amt", "1 Amt", &lookAndFeel, tooltip ("Modulation slot 1 amount", "mod1Amt")),
      mod2SrcChoice (apvts, "mod2Src", "2 Src", &lookAndFeel,
                     tooltip ("Modulation slot 2 source", "mod2Src")),
      mod2DstChoice (apvts, "mod2Dst", "2 Dst", &lookAndFeel,
                     tooltip ("Modulation slot 2 destination", "mod2Dst")),
      mod2AmtKnob (apvts, "mod2Amt", "2 Amt", &lookAndFeel, tooltip ("Modulation slot 2 amount", "mod2Amt")),
      mod3SrcChoice (apvts, "mod3Src", "3 Src", &lookAndFeel,
                     tooltip ("Modulation slot 3 source", "mod3Src")),
      mod3DstChoice (apvts, "mod3Dst", "3 Dst", &lookAndFeel,
                     tooltip ("Modulation slot 3 destination", "mod3Dst")),
      mod3AmtKnob (apvts, "mod3Amt", "3 Amt", &lookAndFeel, tooltip ("Modulation slot 3 amount", "mod3Amt")),
      mod4SrcChoice (apvts, "mod4Src", "4 Src", &lookAndFeel,
                     tooltip ("Modulation slot 4 source", "mod4Src")),
      mod4DstChoice (apvts, "mod4Dst", "4 Dst", &lookAndFeel,
                     tooltip ("Modulation slot 4 destination", "mod4Dst")),
      mod4AmtKnob (apvts, "mod4Amt", "4 Amt", &lookAndFeel, tooltip ("Modulation slot 4 amount", "mod4Amt")),
      gainKnob (apvts, "gain", "Nivel", &lookAndFeel, tooltip ("Output level", "gain")),
      panKnob (apvts, "pan", "Pan", &lookAndFeel, tooltip ("Output pan", "pan")),
      chorusMixKnob (apvts, "chorusMix", "Mix", &lookAndFeel, tooltip ("Chorus mix", "chorusMix")),
      chorusRateKnob (apvts, "chorusRate", "Rate", &lookAndFeel, tooltip ("Chorus rate", "chorusRate")),
      chorusDepthKnob (apvts, "chorusDepth", "Depth", &lookAndFeel, tooltip ("Chorus depth", "chorusDepth")),
      glideMsKnob (apvts, "glideMs", "Glide", &lookAndFeel, tooltip ("Mono glide time", "glideMs")),
      meter (palette),
      keyboard (p.keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard)
// clang-format on
{
    // By the time the body runs, members were built in declaration order, whatever order the
    // initialiser list shows. That is why palette is declared before lookAndFeel and meter, which
    // both take it.
    setName ("Vexlor editor");
    setHelpText ("Vexlor polyphonic synthesizer editor");

    // Each of these three resizes the editor, so resized() runs before any child is added; it only
    // sets bounds, which the children keep when they are added below.
    setResizeLimits (1120, 800, 2400, 1600);
    // With both flags true, the host may resize the editor and a corner resizer is shown. Resizing
    // stays within the limits set just above.
    setResizable (true, true);
    // 1280 by 920 lies within the limits, so the editor opens at exactly this size rather than
    // being clamped.
    setSize (1280, 920);

    // dontSendNotification sets the text without firing any label-change callback.
    titleLabel.setText ("Vexlor", juce::dontSendNotification);
    titleLabel.setFont (dshared::makeFont (24.0f, "Bold"));
    titleLabel.setColour (juce::Label::textColourId, palette.text);
    titleLabel.setName ("Vexlor title");
    titleLabel.setHelpText ("Vexlor synthesizer");

    // The subtitle takes the palette's dimmed colour and a smaller, regular-weight font, so it
    // reads below the title.
    subtitleLabel.setText ("polyphonic analog synthesizer  -  oxtarn inspired", juce::dontSendNotification);
    subtitleLabel.setFont (dshared::makeFont (11.0f));
    subtitleLabel.setColour (juce::Label::textColourId, palette.textDim);
    subtitleLabel.setName ("Vexlor subtitle");
    subtitleLabel.setHelpText ("Polyphonic analog synthesizer inspired by Oxtarn");

    // This is the shared styling for the nine headers. Each header's name and help text are the
    // same as its caption.
    const auto styleSectionHeader = [this] (juce::Label& header, const juce::String& text)
    {
        header.setText (text, juce::dontSendNotification);
        header.setFont (dshared::makeFont (11.0f, "Bold"));
        header.setColour (juce::Label::textColourId, palette.textDim);
        header.setJustificationType (juce::Justification::centredLeft);
        // Headers sit on the section panels and must not swallow clicks meant for the editor.
        header.setInterceptsMouseClicks (false, false);
        header.setName (text);
        header.setHelpText (text);
    };

    // Each header is styled once here. A header is only a label, so it carries no parameter, and
    // its caption stays fixed after this.
    styleSectionHeader (oscillatorsHeader, "OSCILLATORS");
    styleSectionHeader (mixUnisonHeader, "MIX & UNISON");
    styleSectionHeader (subNoiseHeader, "SUB / NOISE");
    styleSectionHeader (filterHeader, "FILTER");
    styleSectionHeader (ampEnvelopeHeader, "AMP ENVELOPE");
    styleSectionHeader (filterEnvelopeHeader, "FILTER ENVELOPE");
    styleSectionHeader (lfoHeader, "LFO");
    styleSectionHeader (modMatrixHeader, "MOD MATRIX  -  4 SLOTS");
    styleSectionHeader (outputPolyHeader, "OUTPUT / POLY");

    // Key width stays the framework's 16 pixels, so the 61 keys always fit without scroll buttons.
    keyboard.setBlackNoteWidthProportion (0.62f);
    keyboard.setAvailableRange (36, 96);
    // The keys keep fixed white and black fills rather than palette colours.
    keyboard.setColour (juce::MidiKeyboardComponent::whiteNoteColourId, juce::Colour (0xFFFFFFFF));
    keyboard.setColour (juce::MidiKeyboardComponent::blackNoteColourId, juce::Colour (0xFF000000));
    keyboard.setName ("Vexlor MIDI keyboard");
    keyboard.setHelpText ("Play and preview notes on the MIDI keyboard");

    // The toggles are plain juce::ToggleButtons, so the shared look-and-feel is set on them by
    // hand. The knobs and choice boxes receive it through their constructors instead.
    chorusButton.setButtonText ("CHORUS");
    chorusButton.setLookAndFeel (&lookAndFeel);
    chorusButton.setName ("Chorus enable");
    chorusButton.setHelpText ("Enable the stereo chorus");
    chorusButton.setTooltip ("Enable the stereo chorus");
    // The attachment is made once the button is set up. It sets the button to the parameter's
    // current value and from then on keeps the button and the chorus parameter in step both ways.
    chorusAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        apvts, "chorus", chorusButton);

    // The mono toggle is set up the same way. Its attachment binds it to the parameter ID
    // monoMode, which differs from the button's caption.
    monoButton.setButtonText ("MONO");
    monoButton.setLookAndFeel (&lookAndFeel);
    monoButton.setName ("Mono mode");
    monoButton.setHelpText ("Switch the synth to mono mode");
    monoButton.setTooltip ("Switch the synth to mono mode");
    monoAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        apvts, "monoMode", monoButton);

    // The meter's colours already came from the palette it was constructed with; only its caption
    // is set here.
    meter.setCaption ("ENV");

    // Added in the order they are declared, so each one lies above the ones before it.
    // clang-format off
    juce::Component* const children[] = {
        &titleLabel, &subtitleLabel,
        &oscillatorsHeader, &mixUnisonHeader, &subNoiseHeader, &filterHeader, &ampEnvelopeHeader,
        &filterEnvelopeHeader, &lfoHeader, &modMatrixHeader, &outputPolyHeader,
        &osc1TypeChoice, &osc1PitchKnob, &osc1PWKnob, &osc2TypeChoice, &osc2PitchKnob, &osc2PWKnob,
        &oscMixKnob, &detuneCentsKnob, &unisonVoicesKnob, &unisonDetuneKnob, &unisonSpreadKnob,
        &subMixKnob, &noiseMixKnob,
        &filterTypeChoice, &cutoffKnob, &resonanceKnob, &filterEnvKnob, &filterDriveKnob, &filterKeyTrackKnob,
        &ampEnvTypeChoice, &attackKnob, &holdKnob, &decayKnob, &sustainKnob, &releaseKnob,
        &filtEnvTypeChoice, &fAttackKnob, &fHoldKnob, &fDecayKnob, &fSustainKnob, &fReleaseKnob,
        &lfo1RateKnob, &lfo1AmountKnob, &lfo1TargetChoice, &lfo1DelayKnob,
        &lfo2RateKnob, &lfo2AmountKnob, &lfo2TargetChoice,
        &mod1SrcChoice, &mod1DstChoice, &mod1AmtKnob, &mod2SrcChoice, &mod2DstChoice, &mod2AmtKnob,
        &mod3SrcChoice, &mod3DstChoice, &mod3AmtKnob, &mod4SrcChoice, &mod4DstChoice, &mod4AmtKnob,
        &gainKnob, &panKnob, &chorusButton, &chorusMixKnob, &chorusRateKnob, &chorusDepthKnob, &monoButton,
        &glideMsKnob,
        &meter, &keyboard,
    };
    // clang-format on

    for (auto* child : children)
        addAndMakeVisible (child);

    // The keys the host holds right now, whatever it played while no editor was open.
    processorRef.showHostNotesOnKeyboard();
    // The timer starts last, once every child exists, so the first tick finds the meter and
    // keyboard ready. At 30 Hz a tick comes about every 33 ms.
    startTimerHz (30);
}

// Destruction is the default one: members go in reverse declaration order, so the keyboard and
// meter go first and the palette goes last.
VexlorAudioEditor::~VexlorAudioEditor() = default;

void VexlorAudioEditor::timerCallback()
{
    // outputLevel is read with one atomic load per tick, so the meter shows whichever value the
    // processor stored most recently, without any lock.
    meter.setLevel (processorRef.outputLevel.load());
    // Repeating this on every tick keeps the keyboard following the host's notes for as long as
    // the editor is open.
    processorRef.showHostNotesOnKeyboard();
}
