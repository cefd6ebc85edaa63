#include "../common/WindowManagerAtoms.h"
#include "EditorProbe.h"
#include "makeFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace
{
// JUCE reads the window-manager atoms once, when it first talks to the X server: register them before.
const bool atomsRegistered = windowManagerAtoms::registerAll();

using editorProbe::named;
using editorProbe::OpenEditor;

// Rows of the meter's bar, in its middle column, covered by the dark level fill (the caption strip
// under the bar is left out).
int filledRows (juce::Component& meter)
{
    const auto image = meter.createComponentSnapshot (meter.getLocalBounds());
    const int x = image.getWidth() / 2;
    int rows = 0;

    for (int y = 0; y < image.getHeight() - 20; ++y)
    {
        const auto pixel = image.getPixelAt (x, y);
        if (pixel.getAlpha() > 0 && pixel.getRed() < 200)
            ++rows;
    }

    return rows;
}

juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return {juce::Desktop::getInstance().getMainMouseSource(),
            position,
            juce::ModifierKeys::leftButtonModifier,
            juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation,
            juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY,
            &component,
            &component,
            now,
            position,
            now,
            1,
            false};
}

class EditorMeterAndKeyboard : public OpenEditor
{
protected:
    // Mouse hit tests walk up to a window on the desktop, as the host's window is.
    EditorMeterAndKeyboard() { editor->addToDesktop (juce::ComponentPeer::windowIsTemporary); }

    juce::MidiKeyboardComponent& keyboard()
    {
        return *dynamic_cast<juce::MidiKeyboardComponent*> (named (*editor, "Vexlor MIDI keyboard"));
    }

    // The lower half of a white key, below the black keys.
    juce::Point<float> whiteKeyCentre (int note)
    {
        auto& k = keyboard();
        return {k.getKeyStartPosition (note) + k.getKeyWidth() * 0.5f, (float) k.getHeight() - 6.0f};
    }

    int voicesOf (int note) const
    {
        int n = 0;

        for (const auto& v : processor.engine.voices)
            n += v.active && v.note == note ? 1 : 0;

        return n;
    }

    int releasedVoicesOf (int note) const
    {
        int n = 0;

        for (const auto& v : processor.engine.voices)
            n += v.active && v.note == note && v.ampEnv.stage == Envelope::Release ? 1 : 0;

        return n;
    }

    juce::MidiBuffer processOneBlock (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        buffer.clear();
        processor.processBlock (buffer, midi);
        return midi;
    }

    void processHostEvents (std::initializer_list<juce::MidiMessage> events)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        int position = 0;

        for (const auto& e : events)
            midi.addEvent (e, position += 10);

        processor.processBlock (buffer, midi);
    }

    void tick() { dynamic_cast<juce::Timer&> (*editor).timerCallback(); }

    // The white notes among notes 60 to 67 that the keyboard draws held, read from its pixels.
    std::vector<int> whiteKeysDrawnDown()
    {
        auto& k = keyboard();
        const auto image = k.createComponentSnapshot (k.getLocalBounds());
        const auto down = k.findColour (juce::MidiKeyboardComponent::keyDownOverlayColourId);
        std::vector<int> notes;

        for (const int note : {60, 62, 64, 65, 67})
        {
            // Below the black keys and above the octave's name on its C.
            const int x = juce::roundToInt (k.getKeyStartPosition (note) + k.getKeyWidth() * 0.5f);
            if (image.getPixelAt (x, k.getHeight() * 7 / 10) == down)
                notes.push_back (note);
        }

        return notes;
    }
};

TEST_F (EditorMeterAndKeyboard, TheMeterShowsThePublishedLevelAtEveryTickClampedAndUnsmoothed)
{
    auto* timer = dynamic_cast<juce::Timer*> (editor.get());
    ASSERT_NE (timer, nullptr);
    EXPECT_TRUE (timer->isTimerRunning());
    EXPECT_EQ (timer->getTimerInterval(), 33);

    auto* meter = named (*editor, "Envelope meter");
    ASSERT_NE (meter, nullptr);

    const auto showAfterTick = [&] (float level)
    {
        processor.outputLevel.store (level);
        timer->timerCallback();
        return filledRows (*meter);
    };

    const int full = showAfterTick (1.0f);
    ASSERT_GT (full, 500);

    struct Case
    {
        float published, shownFraction;
    };

    for (const auto& c : {Case{0.0f, 0.0f}, Case{0.5f, 0.5f}, Case{0.25f, 0.25f}, Case{1.7f, 1.0f},
                          Case{-0.3f, 0.0f}, Case{0.75f, 0.75f}})
    {
        SCOPED_TRACE (c.published);
        EXPECT_NEAR (showAfterTick (c.published), c.shownFraction * (float) full, 2.0f);
    }

    // While no block publishes anything new, every tick shows the same level: nothing decays.
    processor.outputLevel.store (0.5f);
    timer->timerCallback();
    const int held = filledRows (*meter);
    timer->timerCallback();
    timer->timerCallback();
    EXPECT_EQ (filledRows (*meter), held);
}

TEST_F (EditorMeterAndKeyboard, TheMeterIsCaptionedEnvUnderItsBarInTheDimTextColour)
{
    auto* meter = named (*editor, "Envelope meter");
    ASSERT_NE (meter, nullptr);
    ASSERT_EQ (meter->getBounds(), juce::Rectangle<int> (1198, 98, 54, 680));
    const auto shown = meter->createComponentSnapshot (meter->getLocalBounds());

    // The meter draws its caption in its bottom 18 rows, one pixel in from either side, in a bold font of
    // height 10 and centred at the bottom. Drawn that way, only the editor's own caption and colour match
    // the strip pixel for pixel; the other candidates show that the comparison would see a difference.
    struct Candidate
    {
        const char* text;
        juce::uint32 colour;
        bool matches;
    };

    for (const auto& c : {Candidate{"ENV", 0xFF8A8374, true}, Candidate{"ENV", 0xFF1A1A1A, false},
                          Candidate{"Env", 0xFF8A8374, false}, Candidate{"", 0xFF8A8374, false}})
    {
        SCOPED_TRACE (juce::String ("\"") + c.text + "\" in " +
                      juce::Colour (c.colour).toDisplayString (true));
        juce::Image expected (juce::Image::ARGB, 54, 680, true);
        {
            juce::Graphics g (expected);
            g.setColour (juce::Colour (c.colour));
            g.setFont (dshared::makeFont (10.0f, "Bold"));
            g.drawText (c.text, juce::Rectangle<float> (1.0f, 662.0f, 52.0f, 18.0f),
                        juce::Justification::centredBottom, true);
        }

        int different = 0;
        for (int y = 662; y < 680; ++y)
            for (int x = 0; x < 54; ++x)
                different += shown.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;

        if (c.matches)
            EXPECT_EQ (different, 0);
        else
            EXPECT_GT (different, 0);
    }
}

TEST_F (EditorMeterAndKeyboard, TheKeyboardOffersNotes36To96InTheSame576PixelsAtEverySize)
{
    auto& k = keyboard();
    EXPECT_EQ (k.getOrientation(), juce::MidiKeyboardComponent::horizontalKeyboard);
    EXPECT_EQ (k.getRangeStart(), 36);
    EXPECT_EQ (k.getRangeEnd(), 96);
    EXPECT_FLOAT_EQ (k.getKeyWidth(), 16.0f);
    EXPECT_FLOAT_EQ (k.getBlackNoteWidthProportion(), 0.62f);
    EXPECT_EQ (k.findColour (juce::MidiKeyboardComponent::whiteNoteColourId).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ (k.findColour (juce::MidiKeyboardComponent::blackNoteColourId).getARGB(), 0xFF000000u);
    EXPECT_EQ (k.getHelpText(), "Play and preview notes on the MIDI keyboard");

    for (const auto& size :
         {juce::Point<int> (1280, 920), juce::Point<int> (1120, 800), juce::Point<int> (2400, 1600)})
    {
        SCOPED_TRACE (size.toString());
        editor->setSize (size.x, size.y);

        EXPECT_FLOAT_EQ (k.getTotalKeyboardWidth(), 576.0f);
        const float low = (float) k.getHeight() - 4.0f;
        EXPECT_EQ (k.getNoteAndVelocityAtPosition ({1.0f, low}).note, 36);
        EXPECT_EQ (k.getNoteAndVelocityAtPosition ({575.0f, low}).note, 96);
        EXPECT_EQ (k.getNoteAndVelocityAtPosition ({577.0f, low}).note, -1);
        EXPECT_EQ (k.getNoteAndVelocityAtPosition ({(float) k.getWidth() - 2.0f, low}).note, -1);

        // All keys fit, so the scroll buttons stay hidden.
        for (auto* child : k.getChildren())
            EXPECT_FALSE (child->isVisible());
    }
}

TEST_F (EditorMeterAndKeyboard, AKeyClickedOnScreenPlaysInTheNextBlockAndItsReleaseEndsTheNote)
{
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);

    auto& k = keyboard();
    const auto key = whiteKeyCentre (60);
    ASSERT_EQ (k.getNoteAndVelocityAtPosition (key).note, 60);

    k.mouseDown (mouseAt (k, key));
    EXPECT_TRUE (processor.keyboardState.isNoteOn (1, 60));

    // The click reaches the engine as one note; the processor hands no MIDI back to the host.
    EXPECT_TRUE (processOneBlock (buffer).isEmpty());
    EXPECT_EQ (voicesOf (60), 1);
    EXPECT_EQ (releasedVoicesOf (60), 0);

    for (int block = 0; block < 8; ++block)
        processOneBlock (buffer);

    const float held = processor.outputLevel.load();
    EXPECT_GT (held, 0.01f);
    EXPECT_GT (buffer.getMagnitude (0, 0, buffer.getNumSamples()), 0.0f);

    // The next tick of the editor's timer shows the note on the meter.
    auto* meter = named (*editor, "Envelope meter");
    ASSERT_NE (meter, nullptr);
    EXPECT_EQ (filledRows (*meter), 0);
    dynamic_cast<juce::Timer&> (*editor).timerCallback();
    EXPECT_GT (filledRows (*meter), 0);

    k.mouseUp (mouseAt (k, key));
    EXPECT_FALSE (processor.keyboardState.isNoteOn (1, 60));

    EXPECT_TRUE (processOneBlock (buffer).isEmpty());
    EXPECT_EQ (releasedVoicesOf (60), 1);

    // The default release is 200 ms; a second later the note has died away.
    for (int block = 0; block < 200; ++block)
        processOneBlock (buffer);

    EXPECT_LT (processor.outputLevel.load(), held * 0.01f);
    processor.releaseResources();
}

TEST_F (EditorMeterAndKeyboard, TheHostsNotesShowOnTheKeysAtTheNextTick)
{
    using M = juce::MidiMessage;
    processor.prepareToPlay (44100.0, 256);
    auto& k = keyboard();

    const struct Step
    {
        const char* what;
        int clickedKey; // held on screen before the host's events, or -1
        std::initializer_list<M> host;
        std::vector<int> shown;
    } steps[] = {
        {"note-ons on two channels", -1, {M::noteOn (1, 60, 0.8f), M::noteOn (5, 64, 0.8f)}, {60, 64}},
        {"a note-off", -1, {M::noteOff (1, 60)}, {64}},
        {"a note played and ended within one tick", -1, {M::noteOn (1, 65, 0.8f), M::noteOff (1, 65)}, {64}},
        {"all notes off on the screen's channel, a key held there", 62, {M::allNotesOff (1)}, {64}},
        {"all notes off on the other channel", -1, {M::allNotesOff (5)}, {}},
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);

        if (step.clickedKey >= 0)
            k.mouseDown (mouseAt (k, whiteKeyCentre (step.clickedKey)));

        processHostEvents (step.host);
        tick();
        EXPECT_EQ (whiteKeysDrawnDown(), step.shown);
    }

    processor.releaseResources();
}

TEST_F (EditorMeterAndKeyboard, AnEditorOpenedLaterShowsTheKeysTheHostHoldsThen)
{
    using M = juce::MidiMessage;
    processor.prepareToPlay (44100.0, 256);
    processHostEvents ({M::noteOn (1, 60, 0.8f)});
    tick();
    ASSERT_EQ (whiteKeysDrawnDown(), std::vector<int> ({60}));

    // Closed, while the host plays far more notes than any queue would hold, and holds another.
    editor.reset();

    for (int block = 0; block < 2000; ++block)
        processHostEvents ({M::noteOn (1, 62, 0.8f), M::noteOff (1, 62)});

    processHostEvents ({M::noteOff (1, 60), M::noteOn (1, 67, 0.8f)});

    // Reopened: the keys are right before the first tick.
    editor.reset (processor.createEditor());
    editor->setVisible (true);
    EXPECT_EQ (whiteKeysDrawnDown(), std::vector<int> ({67}));

    processor.releaseResources();
}
} // namespace
