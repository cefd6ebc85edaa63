#pragma once

#include "DChoice.h"
#include "DKnob.h"
#include "DLookAndFeel.h"
#include "Meter.h"
#include "Palette.h"
#include "VexlorAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <initializer_list>
#include <memory>

/** Vexlor's own window: every parameter on a knob, choice box or toggle in nine titled sections, a level
    meter fed by a 30 Hz timer and an on-screen keyboard that plays the instrument and shows the host's notes.

    Member order carries the lifetimes: the palette outlives the look-and-feel and the meter that read it,
    the look-and-feel outlives every component that uses it, and the toggles' attachments, declared after
    the toggles, let go of them first. The editor keeps nothing that outlives it; all of its state lives in
    the processor.
*/
class VexlorAudioEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    explicit VexlorAudioEditor (VexlorAudioProcessor& p);
    ~VexlorAudioEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Shows the level the processor published last, nothing smoothing or holding it, and the keys the
        host holds on the on-screen keyboard. */
    void timerCallback() override;

private:
    using Row = std::initializer_list<juce::Component*>;

    void layoutSection (juce::Rectangle<int>& column, juce::Label& header, juce::Rectangle<int>& bounds,
                        std::initializer_list<Row> rows, int rowHeight);

    VexlorAudioProcessor& processorRef;
    juce::AudioProcessorValueTreeState& apvts;

    Palette palette;
    dshared::DLookAndFeel lookAndFeel;

    juce::Label titleLabel;
    juce::Label subtitleLabel;

    juce::Label oscillatorsHeader;
    juce::Label mixUnisonHeader;
    juce::Label subNoiseHeader;
    juce::Label filterHeader;
    juce::Label ampEnvelopeHeader;
    juce::Label filterEnvelopeHeader;
    juce::Label lfoHeader;
    juce::Label modMatrixHeader;
    juce::Label outputPolyHeader;

    dshared::DChoice osc1TypeChoice;
    dshared::DKnob osc1PitchKnob;
    dshared::DKnob osc1PWKnob;
    dshared::DChoice osc2TypeChoice;
    dshared::DKnob osc2PitchKnob;
    dshared::DKnob osc2PWKnob;

    dshared::DKnob oscMixKnob;
    dshared::DKnob detuneCentsKnob;
    dshared::DKnob unisonVoicesKnob;
    dshared::DKnob unisonDetuneKnob;
    dshared::DKnob unisonSpreadKnob;

    dshared::DKnob subMixKnob;
    dshared::DKnob noiseMixKnob;

    dshared::DChoice filterTypeChoice;
    dshared::DKnob cutoffKnob;
    dshared::DKnob resonanceKnob;
    dshared::DKnob filterEnvKnob;
    dshared::DKnob filterDriveKnob;
    dshared::DKnob filterKeyTrackKnob;

    dshared::DChoice ampEnvTypeChoice;
    dshared::DKnob attackKnob;
    dshared::DKnob holdKnob;
    dshared::DKnob decayKnob;
    dshared::DKnob sustainKnob;
    dshared::DKnob releaseKnob;

    dshared::DChoice filtEnvTypeChoice;
    dshared::DKnob fAttackKnob;
    dshared::DKnob fHoldKnob;
    dshared::DKnob fDecayKnob;
    dshared::DKnob fSustainKnob;
    dshared::DKnob fReleaseKnob;

    dshared::DKnob lfo1RateKnob;
    dshared::DKnob lfo1AmountKnob;
    dshared::DChoice lfo1TargetChoice;
    dshared::DKnob lfo1DelayKnob;
    dshared::DKnob lfo2RateKnob;
    dshared::DKnob lfo2AmountKnob;
    dshared::DChoice lfo2TargetChoice;

    dshared::DChoice mod1SrcChoice;
    dshared::DChoice mod1DstChoice;
    dshared::DKnob mod1AmtKnob;
    dshared::DChoice mod2SrcChoice;
    dshared::DChoice mod2DstChoice;
    dshared::DKnob mod2AmtKnob;
    dshared::DChoice mod3SrcChoice;
    dshared::DChoice mod3DstChoice;
    dshared::DKnob mod3AmtKnob;
    dshared::DChoice mod4SrcChoice;
    dshared::DChoice mod4DstChoice;
    dshared::DKnob mod4AmtKnob;

    dshared::DKnob gainKnob;
    dshared::DKnob panKnob;
    juce::ToggleButton chorusButton;
    dshared::DKnob chorusMixKnob;
    dshared::DKnob chorusRateKnob;
    dshared::DKnob chorusDepthKnob;
    juce::ToggleButton monoButton;
    dshared::DKnob glideMsKnob;

    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> chorusAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> monoAttachment;

    dorvu::Meter meter;
    juce::MidiKeyboardComponent keyboard;

    std::array<juce::Rectangle<int>, 9> sectionBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexlorAudioEditor)
};
