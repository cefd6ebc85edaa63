#include "DLookAndFeel.h"
#include "TestPalette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace
{

struct ColourCase
{
    const char* name;
    int colourId;
    juce::Colour Palette::*field;
};

const ColourCase colourCases[] = {
    {"rotary fill", juce::Slider::rotarySliderFillColourId, &Palette::accent},
    {"rotary outline", juce::Slider::rotarySliderOutlineColourId, &Palette::track},
    {"text box text", juce::Slider::textBoxTextColourId, &Palette::text},
    {"text box background", juce::Slider::textBoxBackgroundColourId, &Palette::background},
    {"text box outline", juce::Slider::textBoxOutlineColourId, &Palette::outline},
    {"combo background", juce::ComboBox::backgroundColourId, &Palette::background},
    {"combo outline", juce::ComboBox::outlineColourId, &Palette::outline},
    {"combo text", juce::ComboBox::textColourId, &Palette::text},
    {"combo arrow", juce::ComboBox::arrowColourId, &Palette::textDim},
    {"menu background", juce::PopupMenu::backgroundColourId, &Palette::background},
    {"menu text", juce::PopupMenu::textColourId, &Palette::text},
    {"menu highlight", juce::PopupMenu::highlightedBackgroundColourId, &Palette::accent},
    {"menu highlighted text", juce::PopupMenu::highlightedTextColourId, &Palette::accentText},
    {"toggle text", juce::ToggleButton::textColourId, &Palette::text},
    {"toggle tick", juce::ToggleButton::tickColourId, &Palette::accent},
    {"label text", juce::Label::textColourId, &Palette::textDim},
};

TEST (DLookAndFeelColours, TakesEachSlotFromItsPaletteField)
{
    const auto palette = makeTestPalette();
    const dshared::DLookAndFeel lookAndFeel (palette);

    for (const auto& c : colourCases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_TRUE (lookAndFeel.isColourSpecified (c.colourId));
        EXPECT_EQ (lookAndFeel.findColour (c.colourId), palette.*(c.field));
    }
}

TEST (DLookAndFeelColours, KeepsTheColoursOfConstructionWhenThePaletteChangesLater)
{
    auto palette = makeTestPalette();
    const auto original = palette;
    const dshared::DLookAndFeel lookAndFeel (palette);

    palette.accent = juce::Colours::green;
    palette.track = juce::Colours::green;
    palette.text = juce::Colours::green;
    palette.textDim = juce::Colours::green;
    palette.outline = juce::Colours::green;
    palette.background = juce::Colours::green;
    palette.accentText = juce::Colours::green;

    for (const auto& c : colourCases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (lookAndFeel.findColour (c.colourId), original.*(c.field));
    }
}

TEST (DLookAndFeelColours, LeavesOtherSlotsAtTheStockScheme)
{
    const auto palette = makeTestPalette();
    const dshared::DLookAndFeel lookAndFeel (palette);
    const juce::LookAndFeel_V4 stock;

    for (const int id : {(int) juce::Slider::thumbColourId, (int) juce::Slider::trackColourId,
                         (int) juce::ComboBox::buttonColourId, (int) juce::TextButton::buttonColourId,
                         (int) juce::ResizableWindow::backgroundColourId})
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (lookAndFeel.findColour (id), stock.findColour (id));
    }
}

//==============================================================================
// The rotary knob drawn into a 100 x 60 area at the origin: radius 20.4, centre (50, 30). With the
// default angles the arc runs from 1.2 pi (lower left) clockwise over the top to 2.8 pi (lower right).
class RotaryDrawing : public ::testing::Test
{
protected:
    static constexpr float pi = juce::MathConstants<float>::pi;
    static constexpr float startAngle = 1.2f * pi;
    static constexpr float endAngle = 2.8f * pi;
    static constexpr float radius = 20.4f;
    static constexpr float centreX = 50.0f;
    static constexpr float centreY = 30.0f;

    const juce::Colour canvasColour{juce::Colours::white};
    Palette palette = makeTestPalette(); // accent red, track cyan
    dshared::DLookAndFeel lookAndFeel{palette};
    juce::Slider slider;

    // As in the knob widget: the slider finds the colours through its look-and-feel.
    void SetUp() override { slider.setLookAndFeel (&lookAndFeel); }
    void TearDown() override { slider.setLookAndFeel (nullptr); }

    juce::Image draw (float position)
    {
        auto image = makeCanvas (100, 60, canvasColour);
        juce::Graphics g (image);
        lookAndFeel.drawRotarySlider (g, 0, 0, 100, 60, position, startAngle, endAngle, slider);
        return image;
    }

    // A pixel at the given angle and distance from the centre (angle 0 straight up, clockwise).
    static juce::Colour pixelAt (const juce::Image& image, float angle, float distance)
    {
        const float x = centreX + distance * std::sin (angle);
        const float y = centreY - distance * std::cos (angle);
        return image.getPixelAt ((int) std::floor (x), (int) std::floor (y));
    }

    static juce::Colour onArc (const juce::Image& image, float angle)
    {
        return pixelAt (image, angle, radius);
    }
    static juce::Colour onThumb (const juce::Image& image, float angle)
    {
        return pixelAt (image, angle, 0.72f * radius);
    }

    // The knob with only one arc showing: the other arc, and with the value arc the thumb, take the
    // canvas colour. The background arc is drawn at position 0, where the value arc is empty, the value
    // arc at position 1, where it runs the whole way.
    juce::Image drawOneArc (bool backgroundArc)
    {
        juce::Slider one;
        one.setLookAndFeel (&lookAndFeel);
        one.setColour (backgroundArc ? juce::Slider::rotarySliderFillColourId
                                     : juce::Slider::rotarySliderOutlineColourId,
                       canvasColour);

        auto image = makeCanvas (100, 60, canvasColour);
        {
            juce::Graphics g (image);
            lookAndFeel.drawRotarySlider (g, 0, 0, 100, 60, backgroundArc ? 0.0f : 1.0f, startAngle, endAngle,
                                          one);
        }
        one.setLookAndFeel (nullptr);
        return image;
    }

    // How much of a pixel of drawOneArc's image the arc covers, read from a channel that the arc's own
    // colour lacks: the track colour has no red, the accent no green.
    static double coverage (const juce::Image& image, int x, int y, bool backgroundArc)
    {
        const auto c = image.getPixelAt (x, y);
        return 1.0 - (backgroundArc ? c.getRed() : c.getGreen()) / 255.0;
    }

    static juce::Point<float> arcPoint (float angle)
    {
        return {centreX + radius * std::sin (angle), centreY - radius * std::cos (angle)};
    }

    // Distance from the whole arc, from the start angle clockwise to the end angle. A stroke 2.5 wide
    // with round ends covers exactly the points within 1.25 of it.
    static float distanceFromArc (juce::Point<float> p)
    {
        float angle = std::atan2 (p.x - centreX, centreY - p.y);
        while (angle < startAngle)
            angle += 2.0f * pi;

        if (angle <= endAngle)
            return std::abs (p.getDistanceFrom ({centreX, centreY}) - radius);

        return juce::jmin (p.getDistanceFrom (arcPoint (startAngle)),
                           p.getDistanceFrom (arcPoint (endAngle)));
    }

    // The share of a pixel that such an ideal stroke covers, sampled 16 x 16 times.
    static double idealCoverage (int x, int y)
    {
        int inside = 0;
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 16; ++j)
                if (distanceFromArc ({(float) x + ((float) i + 0.5f) / 16.0f,
                                      (float) y + ((float) j + 0.5f) / 16.0f}) <= 1.25f)
                    ++inside;

        return inside / 256.0;
    }
};

// Close to a colour, allowing for antialiasing of a pixel that the shape covers almost entirely.
static bool near (juce::Colour actual, juce::Colour expected, int tolerance = 40)
{
    return std::abs (actual.getRed() - expected.getRed()) <= tolerance &&
           std::abs (actual.getGreen() - expected.getGreen()) <= tolerance &&
           std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
}

TEST_F (RotaryDrawing, ValueArcAndThumbFollowThePosition)
{
    struct Case
    {
        float position;
        float valueAngle;
    };

    for (const auto& c : {Case{0.0f, startAngle}, Case{0.25f, 1.6f * pi}, Case{0.5f, 2.0f * pi},
                          Case{0.75f, 2.4f * pi}, Case{1.0f, endAngle}})
    {
        SCOPED_TRACE (c.position);
        const auto image = draw (c.position);

        EXPECT_TRUE (near (onThumb (image, c.valueAngle), palette.accent));
        EXPECT_TRUE (near (image.getPixelAt ((int) centreX, (int) centreY), canvasColour));

        // Points along the arc, away from both ends: accent up to the value angle, track after it.
        for (float fraction = 0.05f; fraction < 1.0f; fraction += 0.1f)
        {
            if (std::abs (fraction - c.position) < 0.08f)
                continue;

            const float angle = startAngle + fraction * (endAngle - startAngle);
            SCOPED_TRACE (fraction);
            EXPECT_TRUE (near (onArc (image, angle), fraction < c.position ? palette.accent : palette.track));
        }
    }
}

TEST_F (RotaryDrawing, ThumbIsADotOfDiameterFiveAtSeventyTwoPercentOfTheRadius)
{
    // Everything closer than 18 to the centre is the thumb (the arc stroke starts at 19.15). Red over
    // white: the green channel tells how much of each pixel the dot covers.
    const auto measureThumb = [] (const juce::Image& image)
    {
        double weight = 0.0, sumX = 0.0, sumY = 0.0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const float px = (float) x + 0.5f, py = (float) y + 0.5f;
                if (std::hypot (px - centreX, py - centreY) >= 18.0f)
                    continue;

                const double coverage = (255 - image.getPixelAt (x, y).getGreen()) / 255.0;
                weight += coverage;
                sumX += coverage * px;
                sumY += coverage * py;
            }
        return std::make_tuple (weight, sumX / weight, sumY / weight);
    };

    // Start (lower left), pointing left, straight up, pointing right, end (lower right).
    for (const float position : {0.0f, 0.1875f, 0.5f, 0.8125f, 1.0f})
    {
        SCOPED_TRACE (position);
        const float angle = startAngle + position * (endAngle - startAngle);
        const auto [area, x, y] = measureThumb (draw (position));

        EXPECT_NEAR (area, juce::MathConstants<double>::pi * 2.5 * 2.5, 0.6);
        EXPECT_NEAR (x, centreX + 14.688 * std::sin (angle), 0.1);
        EXPECT_NEAR (y, centreY - 14.688 * std::cos (angle), 0.1);
    }
}

TEST_F (RotaryDrawing, DisabledKnobDrawsAtThirtyFivePercentWhateverThePaletteAlpha)
{
    struct Case
    {
        const char* name;
        bool enabled;
        float paletteAlpha;
        float expectedAlpha;
    };

    for (const auto& c :
         {Case{"enabled", true, 1.0f, 1.0f}, Case{"enabled, translucent palette", true, 0.2f, 1.0f},
          Case{"disabled", false, 1.0f, 0.35f}, Case{"disabled, translucent palette", false, 0.2f, 0.35f}})
    {
        SCOPED_TRACE (c.name);
        palette.accent = juce::Colour (0xffff0000).withAlpha (c.paletteAlpha);
        palette.track = juce::Colour (0xff0000ff).withAlpha (c.paletteAlpha);
        dshared::DLookAndFeel translucent (palette);
        slider.setLookAndFeel (&translucent);
        slider.setEnabled (c.enabled);

        auto image = makeCanvas (100, 60, canvasColour);
        {
            juce::Graphics g (image);
            translucent.drawRotarySlider (g, 0, 0, 100, 60, 0.5f, startAngle, endAngle, slider);
        }
        slider.setLookAndFeel (nullptr);

        // Red (or blue) over white: the other channels show how much of the white shines through.
        const int expectedWhite = juce::roundToInt (255.0f * (1.0f - c.expectedAlpha));
        const auto thumb = pixelAt (image, 2.0f * pi, 14.688f);
        EXPECT_EQ (thumb.getRed(), 255);
        EXPECT_NEAR (thumb.getGreen(), expectedWhite, 4);

        // The arcs are thin: check the stroke's middle, where the pen covers the pixel fully. The value
        // arc lies over the background arc, so white shines through both there.
        const int expectedWhiteUnderBoth =
            juce::roundToInt (255.0f * (1.0f - c.expectedAlpha) * (1.0f - c.expectedAlpha));
        const auto value = onArc (image, 1.6f * pi);
        const auto background = onArc (image, 2.4f * pi);
        EXPECT_NEAR (value.getGreen(), expectedWhiteUnderBoth, 30);
        EXPECT_NEAR (background.getRed(), expectedWhite, 30);
        EXPECT_EQ (background.getBlue(), 255);
    }
}

TEST_F (RotaryDrawing, ColourSetOnOneSliderWinsForThatSliderOnly)
{
    juce::Slider overridden;
    overridden.setLookAndFeel (&lookAndFeel);
    overridden.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::black);
    overridden.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::blue);

    auto image = makeCanvas (100, 60, canvasColour);
    {
        juce::Graphics g (image);
        lookAndFeel.drawRotarySlider (g, 0, 0, 100, 60, 0.5f, startAngle, endAngle, overridden);
    }
    overridden.setLookAndFeel (nullptr);
    EXPECT_TRUE (near (onThumb (image, 2.0f * pi), juce::Colours::black));
    EXPECT_TRUE (near (onArc (image, 1.6f * pi), juce::Colours::black));
    EXPECT_TRUE (near (onArc (image, 2.4f * pi), juce::Colours::blue));

    // A colour on the parent is not inherited: the fixture's slider, inside such a parent, keeps the palette.
    juce::Component parent;
    parent.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::black);
    parent.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::blue);
    parent.addChildComponent (slider);

    const auto plain = draw (0.5f);
    EXPECT_TRUE (near (onThumb (plain, 2.0f * pi), palette.accent));
    EXPECT_TRUE (near (onArc (plain, 1.6f * pi), palette.accent));
    EXPECT_TRUE (near (onArc (plain, 2.4f * pi), palette.track));
    parent.removeChildComponent (&slider);
}

TEST_F (RotaryDrawing, ALaterPaletteChangeDoesNotReachTheDrawing)
{
    palette.accent = juce::Colours::green;
    palette.track = juce::Colours::green;

    const auto image = draw (0.5f);
    EXPECT_TRUE (near (onThumb (image, 2.0f * pi), juce::Colour (0xffff0000)));
    EXPECT_TRUE (near (onArc (image, 2.4f * pi), juce::Colour (0xff00c0c0)));
}

TEST_F (RotaryDrawing, ScalesWithTheSmallerSideAndFollowsTheAreaOrigin)
{
    // A tall area offset from the origin: radius 0.34 x 50 = 17, centre (30 + 25, 10 + 60) = (55, 70).
    auto image = makeCanvas (120, 140, canvasColour);
    {
        juce::Graphics g (image);
        lookAndFeel.drawRotarySlider (g, 30, 10, 50, 120, 1.0f, startAngle, endAngle, slider);
    }

    const auto at = [&image] (float angle, float distance)
    {
        return image.getPixelAt ((int) std::floor (55.0f + distance * std::sin (angle)),
                                 (int) std::floor (70.0f - distance * std::cos (angle)));
    };

    EXPECT_TRUE (near (at (endAngle, 0.72f * 17.0f), palette.accent));
    EXPECT_TRUE (near (at (2.0f * pi, 17.0f), palette.accent));
    EXPECT_TRUE (near (at (2.0f * pi, 21.0f), canvasColour, 10));
    EXPECT_TRUE (near (at (2.0f * pi, 13.0f), canvasColour, 10));
}

TEST_F (RotaryDrawing, BothArcsAreStrokedTwoAndAHalfPixelsWide)
{
    struct Crossing
    {
        const char* name;
        int x, y, dx, dy;
    };

    for (const bool backgroundArc : {true, false})
    {
        const auto image = drawOneArc (backgroundArc);

        // Along a radius, from 5 pixels inside the arc to 5 outside it, clear of the thumb: straight up
        // (the arc at y 9.6), pointing right (x 70.4) and pointing left (x 29.6). The coverage of the
        // pixels crossed adds up to the stroke's width.
        for (const auto& c : {Crossing{"up", 50, 15, 0, -1}, Crossing{"right", 65, 30, 1, 0},
                              Crossing{"left", 34, 30, -1, 0}})
        {
            SCOPED_TRACE (juce::String (backgroundArc ? "background arc, " : "value arc, ") + c.name);
            double width = 0.0;
            for (int step = 0; step < 11; ++step)
                width += coverage (image, c.x + step * c.dx, c.y + step * c.dy, backgroundArc);

            EXPECT_NEAR (width, 2.5, 0.1);
        }
    }
}

TEST_F (RotaryDrawing, BothArcsEndInRoundCaps)
{
    for (const bool backgroundArc : {true, false})
    {
        const auto image = drawOneArc (backgroundArc);

        for (const float endAngleOfArc : {startAngle, endAngle})
        {
            SCOPED_TRACE (juce::String (backgroundArc ? "background arc, " : "value arc, ") +
                          (endAngleOfArc == startAngle ? "start" : "end"));
            const auto end = arcPoint (endAngleOfArc);

            // Past either end, along the arc's direction there: a round cap reaches 1.25 beyond it, so
            // the pixel 1.1 past the end is partly covered, where a flat end leaves it bare and a square
            // one covers it almost fully.
            const float outwards = endAngleOfArc == startAngle ? -1.0f : 1.0f;
            const juce::Point<float> tangent (outwards * std::cos (endAngleOfArc),
                                              outwards * std::sin (endAngleOfArc));
            const auto past = end + tangent * 1.1f;
            const double shown =
                coverage (image, (int) std::floor (past.x), (int) std::floor (past.y), backgroundArc);
            EXPECT_GT (shown, 0.3);
            EXPECT_LT (shown, 0.75);

            // Every pixel around the end shows the ideal round-ended stroke.
            for (int y = (int) end.y - 3; y <= (int) end.y + 3; ++y)
                for (int x = (int) end.x - 3; x <= (int) end.x + 3; ++x)
                {
                    if (end.getDistanceFrom ({(float) x + 0.5f, (float) y + 0.5f}) > 2.4f)
                        continue;

                    SCOPED_TRACE (juce::String (x) + ", " + juce::String (y));
                    EXPECT_NEAR (coverage (image, x, y, backgroundArc), idealCoverage (x, y), 0.1);
                }
        }
    }
}

} // namespace
