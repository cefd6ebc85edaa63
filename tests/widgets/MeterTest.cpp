#include "Meter.h"
#include "TestPalette.h"
#include "makeFont.h"

#include <gtest/gtest.h>

namespace
{

// A meter painted over a parent colour that appears in no palette field, so every pixel the meter
// leaves alone is easy to tell apart. The test palette has a white bar, a blue outline, a red accent
// and a green caption colour.
class MeterPainting : public ::testing::Test
{
protected:
    const juce::Colour parentColour{0xff404040};
    Palette palette = makeTestPalette();
    dorvu::Meter meter{palette};

    juce::Image paint (int width, int height)
    {
        meter.setSize (width, height);
        auto image = makeCanvas (width, height, parentColour);
        juce::Graphics g (image);
        meter.paint (g);
        return image;
    }

    // Rows of the given column that the red fill covers (green and blue channels well below red).
    static int filledRowsInColumn (const juce::Image& image, int x)
    {
        int rows = 0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto pixel = image.getPixelAt (x, y);
            if (pixel.getRed() > 200 && pixel.getGreen() < 200 && pixel.getBlue() < 200)
                ++rows;
        }
        return rows;
    }

    // The caption's green, over the dark parent or antialiased into it.
    static bool isCaption (juce::Colour c)
    {
        return c.getGreen() > c.getRed() + 30 && c.getGreen() > c.getBlue() + 30;
    }

    static int countPixels (const juce::Image& image, juce::Rectangle<int> area,
                            const std::function<bool (juce::Colour)>& test)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += test (image.getPixelAt (x, y)) ? 1 : 0;
        return count;
    }
};

TEST_F (MeterPainting, ClampsTheLevelIntoZeroToOne)
{
    // At 54 x 300 the bar is 278 rows high, from y 2 to y 280.
    struct Case
    {
        float level;
        float filledRows;
    };

    for (const auto& c : {Case{-0.5f, 0.0f}, Case{0.0f, 0.0f}, Case{0.25f, 69.5f}, Case{0.5f, 139.0f},
                          Case{1.0f, 278.0f}, Case{1.7f, 278.0f}})
    {
        SCOPED_TRACE (c.level);
        meter.setLevel (c.level);
        const auto image = paint (54, 300);

        EXPECT_NEAR ((float) filledRowsInColumn (image, 27), c.filledRows, 1.5f);

        // Nothing above the bar, and a full fill fades to 0.35 right at the bar's top.
        EXPECT_EQ (image.getPixelAt (27, 0), parentColour);
        if (c.filledRows == 278.0f)
        {
            EXPECT_NEAR (image.getPixelAt (27, 4).getGreen(), 255 * 0.65, 12);
        }
    }
}

TEST_F (MeterPainting, DrawsBarFillAndCaptionStripWhereTheyBelongAt54By300)
{
    meter.setCaption ("ENV");
    meter.setLevel (0.5f);
    const auto image = paint (54, 300);

    // Bar: left 9, top 2, 36 by 278, white, outlined in blue; the fill: top 141, 139 rows, to the bar's
    // bottom.
    EXPECT_EQ (image.getPixelAt (27, 60), palette.panel);
    EXPECT_EQ (image.getPixelAt (27, 138), palette.panel);
    EXPECT_GE (image.getPixelAt (27, 144).getRed(), 250);
    EXPECT_LT (image.getPixelAt (27, 144).getGreen(), 200);
    EXPECT_GE (image.getPixelAt (27, 276).getRed(), 250);
    EXPECT_LT (image.getPixelAt (27, 276).getGreen(), 40);

    // The fill is strongest at the bottom and fades upwards: accent at 0.95 down there, 0.35 at its top.
    EXPECT_NEAR (image.getPixelAt (27, 279).getGreen(), 255 * 0.05, 12);
    EXPECT_NEAR (image.getPixelAt (27, 142).getGreen(), 255 * 0.65, 12);
    EXPECT_LT (image.getPixelAt (27, 250).getGreen(), image.getPixelAt (27, 170).getGreen());

    // Outline on the bar's edges: left x 9, right x 45, top y 2; the fill does not paint over the
    // outline's middle.
    EXPECT_GT (image.getPixelAt (9, 60).getBlue(), 150);
    EXPECT_LT (image.getPixelAt (9, 60).getRed(), 200);
    EXPECT_GT (image.getPixelAt (44, 60).getBlue(), 150);
    EXPECT_LT (image.getPixelAt (44, 60).getRed(), 200);
    EXPECT_GT (image.getPixelAt (27, 2).getBlue(), 150);
    EXPECT_LT (image.getPixelAt (27, 2).getRed(), 200);

    // Outside the bar and above the caption strip, the parent shows through.
    for (const auto& p : {juce::Point<int> (0, 150), juce::Point<int> (4, 150), juce::Point<int> (7, 150),
                          juce::Point<int> (47, 150), juce::Point<int> (53, 150), juce::Point<int> (27, 0),
                          juce::Point<int> (27, 281)})
    {
        SCOPED_TRACE (p.toString());
        EXPECT_EQ (image.getPixelAt (p.x, p.y), parentColour);
    }

    // The caption is drawn in the dim text colour inside the strip left 1, top 282, 52 by 18, and nowhere
    // else.
    EXPECT_GT (countPixels (image, {1, 282, 52, 18}, isCaption), 10);
    EXPECT_EQ (countPixels (image, {0, 0, 54, 282}, isCaption), 0);
    EXPECT_EQ (countPixels (image, {0, 282, 1, 18}, isCaption), 0);
    EXPECT_EQ (countPixels (image, {53, 282, 1, 18}, isCaption), 0);
}

TEST_F (MeterPainting, CaptionSitsCentredAtTheBottomOfItsStrip)
{
    meter.setCaption ("ENV");
    const auto image = paint (54, 300);

    int left = image.getWidth(), right = -1, bottom = -1;
    for (int y = 282; y < 300; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isCaption (image.getPixelAt (x, y)))
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                bottom = juce::jmax (bottom, y);
            }

    ASSERT_GE (right, left);
    // Capitals stand on the baseline, a descent above the strip's bottom edge: not the middle of the strip.
    EXPECT_GE (bottom, 295);
    EXPECT_NEAR (left, 53 - right, 2);
}

TEST_F (MeterPainting, BarOutlineRunsAlongTheBarsFourEdges)
{
    // At 54 x 300 the bar's edges lie on x 9 and 45 and y 2 and 280: the one-pixel outline covers half
    // of the pixel on either side of each edge, over the bar's white inside and over the parent
    // outside, and leaves the next pixel out alone.
    const auto image = paint (54, 300);
    const auto halfOutlineOver = [this] (juce::Colour under)
    { return under.interpolatedWith (palette.outline, 0.5f); };

    struct Probe
    {
        int x, y;
        juce::Colour expected;
        const char* what;
    };

    const Probe probes[] = {
        {7, 150, parentColour, "left of the bar"},
        {8, 150, halfOutlineOver (parentColour), "left edge, outside"},
        {9, 150, halfOutlineOver (palette.panel), "left edge, inside"},
        {10, 150, palette.panel, "inside the left edge"},
        {43, 150, palette.panel, "inside the right edge"},
        {44, 150, halfOutlineOver (palette.panel), "right edge, inside"},
        {45, 150, halfOutlineOver (parentColour), "right edge, outside"},
        {46, 150, parentColour, "right of the bar"},
        {27, 0, parentColour, "above the bar"},
        {27, 1, halfOutlineOver (parentColour), "top edge, outside"},
        {27, 2, halfOutlineOver (palette.panel), "top edge, inside"},
        {27, 3, palette.panel, "inside the top edge"},
        {27, 278, palette.panel, "inside the bottom edge"},
        {27, 279, halfOutlineOver (palette.panel), "bottom edge, inside"},
        {27, 280, halfOutlineOver (parentColour), "bottom edge, outside"},
        {27, 281, parentColour, "below the bar"},
    };

    for (const auto& p : probes)
    {
        SCOPED_TRACE (juce::String (p.x) + ", " + juce::String (p.y) + ": " + p.what);
        const auto actual = image.getPixelAt (p.x, p.y);
        EXPECT_NEAR (actual.getRed(), p.expected.getRed(), 3);
        EXPECT_NEAR (actual.getGreen(), p.expected.getGreen(), 3);
        EXPECT_NEAR (actual.getBlue(), p.expected.getBlue(), 3);
    }
}

TEST_F (MeterPainting, CaptionIsInTheBoldFontOfHeightTen)
{
    meter.setCaption ("ENV");
    const auto image = paint (54, 300);

    // The caption as the meter should draw it: in the dim text colour, centred at the bottom of the strip
    // left 1, top 282, 52 by 18. Only the font differs between the candidates; the strip must match the
    // bold one of height 10 pixel for pixel and none of its neighbours.
    struct Candidate
    {
        float height;
        const char* style;
        bool matches;
    };

    for (const auto& c : {Candidate{10.0f, "Bold", true}, Candidate{10.0f, "", false},
                          Candidate{11.0f, "Bold", false}, Candidate{9.0f, "Bold", false}})
    {
        SCOPED_TRACE (juce::String (c.height) + " " + c.style);
        auto expected = makeCanvas (54, 300, parentColour);
        {
            juce::Graphics g (expected);
            g.setColour (palette.textDim);
            g.setFont (dshared::makeFont (c.height, c.style));
            g.drawText ("ENV", juce::Rectangle<float> (1.0f, 282.0f, 52.0f, 18.0f),
                        juce::Justification::centredBottom, true);
        }

        int different = 0;
        for (int y = 282; y < 300; ++y)
            for (int x = 0; x < 54; ++x)
                different += image.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;

        if (c.matches)
            EXPECT_EQ (different, 0);
        else
            EXPECT_GT (different, 0);
    }
}

TEST_F (MeterPainting, EmptyCaptionDrawsNothingUnderTheBar)
{
    meter.setLevel (1.0f);
    const auto image = paint (54, 300);

    EXPECT_EQ (countPixels (image, {0, 282, 54, 18}, [this] (juce::Colour c) { return c != parentColour; }),
               0);
}

TEST_F (MeterPainting, LongCaptionIsCutShortWithAnEllipsis)
{
    meter.setCaption ("MMMMMMMMMMMMMMMMMMMMMMMM");
    const auto image = paint (54, 300);

    EXPECT_GT (countPixels (image, {1, 282, 52, 18}, isCaption), 10);
    EXPECT_EQ (countPixels (image, {0, 282, 1, 18}, isCaption), 0);
    EXPECT_EQ (countPixels (image, {53, 282, 1, 18}, isCaption), 0);

    // The text ends in dots on the baseline, not in a letter cut through: the last inked columns hold
    // ink only in the lowest rows that the letters reach.
    int right = -1, bottom = -1;
    for (int y = 282; y < 300; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isCaption (image.getPixelAt (x, y)))
            {
                right = juce::jmax (right, x);
                bottom = juce::jmax (bottom, y);
            }

    ASSERT_GE (right, 0);
    EXPECT_EQ (countPixels (image, {right - 1, 282, 2, bottom - 282 - 2}, isCaption), 0);
}

TEST_F (MeterPainting, TinyMetersDrawNoBarButStillTheCaption)
{
    struct Case
    {
        int width;
        int height;
    };

    meter.setCaption ("ENV");
    meter.setLevel (1.0f);

    for (const auto& c : {Case{54, 22}, Case{54, 20}, Case{18, 300}, Case{10, 10}, Case{1, 1}})
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const auto image = paint (c.width, c.height);

        const auto isFillOrBar = [] (juce::Colour p) { return p.getRed() > 150 || p.getBlue() > 150; };
        EXPECT_LE (countPixels (image, image.getBounds(), isFillOrBar), 2 * (c.width + c.height));
        EXPECT_EQ (filledRowsInColumn (image, c.width / 2), 0);
    }

    // A meter too low for a bar keeps its caption strip.
    const auto low = paint (54, 22);
    EXPECT_GT (countPixels (low, {1, 4, 52, 18}, isCaption), 10);
}

TEST_F (MeterPainting, ReadsThePaletteAtEveryPaint)
{
    meter.setLevel (1.0f);
    palette.accent = juce::Colour (0xff0000ff);
    palette.panel = juce::Colour (0xff000000);

    const auto image = paint (54, 300);
    EXPECT_EQ (filledRowsInColumn (image, 27), 0);
    EXPECT_GT (image.getPixelAt (27, 276).getBlue(), 200);
    EXPECT_LT (image.getPixelAt (27, 276).getRed(), 40);
}

TEST (MeterIdentity, NameAndHelpTextAreFixed)
{
    const Palette palette = makeTestPalette();
    dorvu::Meter meter (palette);

    EXPECT_EQ (meter.getName(), "Envelope meter");
    EXPECT_EQ (meter.getHelpText(), "Displays the current synth envelope level");

    meter.setCaption ("ENV");
    meter.setLevel (0.7f);
    EXPECT_EQ (meter.getName(), "Envelope meter");
    EXPECT_EQ (meter.getHelpText(), "Displays the current synth envelope level");
}

} // namespace
