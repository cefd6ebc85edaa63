#include "VexlorAudioEditor.h"

// The editor's geometry and its own drawing. Every cut takes at most what is left and every inset
// floors sizes at 0, so any size, 0 x 0 included, lays out valid rectangles.

void VexlorAudioEditor::resized()
{
    auto content = getLocalBounds().reduced (28, 22);

    auto headerStrip = content.removeFromTop (64);
    titleLabel.setBounds (headerStrip.removeFromTop (32).removeFromLeft (430));
    subtitleLabel.setBounds (headerStrip.removeFromTop (18).removeFromLeft (430));
    // The strip's last 14 pixels stay free for the accent bar and the rule that paint() draws.

    const int keyboardHeight = juce::jlimit (84, 108, content.getHeight() / 7);
    const auto keyboardStrip = content.removeFromBottom (keyboardHeight);

    auto body = content.reduced (0, 8);
    meter.setBounds (body.removeFromRight (54).reduced (0, 4));

    // Both percentages are of the same width, taken before any column is cut.
    const int bodyWidth = body.getWidth();
    auto column1 = body.removeFromLeft (bodyWidth * 28 / 100);
    body.removeFromLeft (12);
    auto column2 = body.removeFromLeft (bodyWidth * 32 / 100);
    body.removeFromLeft (12);
    auto column3 = body;

    // Below 120 pixels of body the quotient goes negative; the clamp brings it back to the minimum.
    const int rowHeight = juce::jlimit (72, 88, (body.getHeight() - 120) / 6);

    sectionBounds.fill ({});

    layoutSection (
        column1, oscillatorsHeader, sectionBounds[0],
        {{&osc1TypeChoice, &osc1PitchKnob, &osc1PWKnob}, {&osc2TypeChoice, &osc2PitchKnob, &osc2PWKnob}},
        rowHeight);
    layoutSection (
        column1, mixUnisonHeader, sectionBounds[1],
        {{&oscMixKnob, &detuneCentsKnob, &unisonVoicesKnob}, {&unisonDetuneKnob, &unisonSpreadKnob}},
        rowHeight);
    layoutSection (column1, subNoiseHeader, sectionBounds[2], {{&subMixKnob, &noiseMixKnob}}, rowHeight);

    layoutSection (column2, filterHeader, sectionBounds[3],
                   {{&filterTypeChoice, &cutoffKnob, &resonanceKnob},
                    {&filterEnvKnob, &filterDriveKnob, &filterKeyTrackKnob}},
                   rowHeight);
    layoutSection (column2, ampEnvelopeHeader, sectionBounds[4],
                   {{&ampEnvTypeChoice, &attackKnob, &holdKnob}, {&decayKnob, &sustainKnob, &releaseKnob}},
                   rowHeight);
    layoutSection (
        column2, filterEnvelopeHeader, sectionBounds[5],
        {{&filtEnvTypeChoice, &fAttackKnob, &fHoldKnob}, {&fDecayKnob, &fSustainKnob, &fReleaseKnob}},
        rowHeight);

    layoutSection (column3, lfoHeader, sectionBounds[6],
                   {{&lfo1RateKnob, &lfo1AmountKnob, &lfo1TargetChoice, &lfo1DelayKnob},
                    {&lfo2RateKnob, &lfo2AmountKnob, &lfo2TargetChoice}},
                   rowHeight);
    layoutSection (
        column3, modMatrixHeader, sectionBounds[7],
        {{&mod1SrcChoice, &mod1DstChoice, &mod1AmtKnob, &mod2SrcChoice, &mod2DstChoice, &mod2AmtKnob},
         {&mod3SrcChoice, &mod3DstChoice, &mod3AmtKnob, &mod4SrcChoice, &mod4DstChoice, &mod4AmtKnob}},
        rowHeight);
    layoutSection (column3, outputPolyHeader, sectionBounds[8],
                   {{&gainKnob, &panKnob, &chorusButton, &chorusMixKnob},
                    {&chorusRateKnob, &chorusDepthKnob, &monoButton, &glideMsKnob}},
                   rowHeight);

    // The keyboard runs under the meter column too, across the whole content width.
    keyboard.setBounds (keyboardStrip.reduced (0, 4));
}

void VexlorAudioEditor::layoutSection (juce::Rectangle<int>& column, juce::Label& header,
                                       juce::Rectangle<int>& bounds, std::initializer_list<Row> rows,
                                       int rowHeight)
{
    // A column with less left gives the section only what is left; paint() skips one left empty.
    auto section = column.removeFromTop ((rowHeight + 4) * static_cast<int> (rows.size()) + 32);
    bounds = section;

    header.setBounds (section.removeFromTop (22));
    section.removeFromTop (4);

    for (const auto& row : rows)
    {
        const auto rowArea = section.removeFromTop (rowHeight);
        const int count = static_cast<int> (row.size());
        const int cellWidth = rowArea.getWidth() / count;
        int index = 0;

        for (auto* control : row)
        {
            const int left = rowArea.getX() + index * cellWidth;
            // The last cell reaches the row's right edge and so takes the division's remainder.
            const int right = index == count - 1 ? rowArea.getRight() : left + cellWidth;
            control->setBounds (juce::Rectangle<int> (left, rowArea.getY(), right - left, rowArea.getHeight())
                                    .reduced (2, 0));
            ++index;
        }

        section.removeFromTop (4);
    }

    column.removeFromTop (10);
}

void VexlorAudioEditor::paint (juce::Graphics& g)
{
    g.fillAll (palette.background);

    const auto mainPanel = getLocalBounds().toFloat().reduced (14.0f, 10.0f);
    g.setColour (palette.panel);
    g.fillRoundedRectangle (mainPanel, 14.0f);
    g.setColour (palette.outline);
    g.drawRoundedRectangle (mainPanel, 14.0f, 1.0f);

    for (const auto& bounds : sectionBounds)
    {
        if (bounds.isEmpty())
            continue;

        const auto sectionPanel = bounds.toFloat().reduced (2.0f);
        g.setColour (palette.background.withAlpha (0.55f));
        g.fillRoundedRectangle (sectionPanel, 8.0f);
        g.setColour (palette.outline.withAlpha (0.7f));
        g.drawRoundedRectangle (sectionPanel, 8.0f, 1.0f);
    }

    // Bar and rule keep fixed places in the header strip's free bottom pixels at every size.
    g.setColour (palette.accent);
    g.fillRoundedRectangle (juce::Rectangle<float> (30.0f, 78.0f, 80.0f, 3.0f), 1.5f);

    const float ruleWidth =
        juce::jmax (0.0f, juce::jmax (0.0f, static_cast<float> (getWidth()) - 60.0f) - 84.0f);
    g.setColour (palette.outline);
    g.fillRoundedRectangle (juce::Rectangle<float> (114.0f, 79.0f, ruleWidth, 2.0f), 1.0f);
}
