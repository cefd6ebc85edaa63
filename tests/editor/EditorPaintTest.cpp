#include "EditorProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
using editorProbe::OpenEditor;

const juce::Colour background (0xFFF2EBD9);
const juce::Colour panel (0xFFFBF6E9);
const juce::Colour outline (0xFFDCD0B8);
const juce::Colour accent (0xFF1A1A1A);
// A section panel is the background colour at alpha 0.55 laid over the main panel.
const juce::Colour sectionPanel = panel.overlaidWith (background.withAlpha (0.55f));

// Outlines are one pixel wide and centred on the panel's edge, so they cover half of the pixel on
// either side of it: the main panel's in the opaque outline colour, a section panel's at alpha 0.7.
juce::Colour halfMainOutlineOver (juce::Colour under)
{
    return under.overlaidWith (outline.withAlpha (0.5f));
}

juce::Colour halfSectionOutlineOver (juce::Colour under)
{
    return under.overlaidWith (outline.withAlpha (0.7f * 0.5f));
}

struct Probe
{
    int width, height;
    int x, y;
    juce::Colour expected;
    const char* what;
};

// Pixels two inside and two outside each painted edge, clear of the anti-aliased outline, so they
// show exactly where the main panel, the section panels, the accent bar and the rule lie; and the
// pixels on either side of each panel edge, which only the outline covers in part.
const Probe probes[] = {
    // Main panel (14, 10, 1252, 900).
    {1280, 920, 12, 460, background, "left of the main panel"},
    {1280, 920, 16, 460, panel, "inside its left edge"},
    {1280, 920, 1264, 460, panel, "inside its right edge"},
    {1280, 920, 1268, 460, background, "right of it"},
    {1280, 920, 640, 8, background, "above it"},
    {1280, 920, 640, 12, panel, "inside its top edge"},
    {1280, 920, 640, 908, panel, "inside its bottom edge"},
    {1280, 920, 640, 912, background, "below it"},
    {1280, 920, 13, 460, halfMainOutlineOver (background), "outline on its left edge, outside"},
    {1280, 920, 14, 460, halfMainOutlineOver (panel), "outline on its left edge, inside"},
    {1280, 920, 15, 460, panel, "just inside the left outline"},
    {1280, 920, 1265, 460, halfMainOutlineOver (panel), "outline on its right edge, inside"},
    {1280, 920, 1266, 460, halfMainOutlineOver (background), "outline on its right edge, outside"},
    {1280, 920, 1267, 460, background, "just outside the right outline"},
    {1280, 920, 640, 9, halfMainOutlineOver (background), "outline on its top edge, outside"},
    {1280, 920, 640, 10, halfMainOutlineOver (panel), "outline on its top edge, inside"},
    {1280, 920, 640, 909, halfMainOutlineOver (panel), "outline on its bottom edge, inside"},
    {1280, 920, 640, 910, halfMainOutlineOver (background), "outline on its bottom edge, outside"},

    // The "OSCILLATORS" section panel (30, 96, 323, 212).
    {1280, 920, 28, 200, panel, "left of the first section panel"},
    {1280, 920, 32, 200, sectionPanel, "inside its left edge"},
    {1280, 920, 351, 200, sectionPanel, "inside its right edge"},
    {1280, 920, 355, 200, panel, "right of it"},
    {1280, 920, 190, 94, panel, "above it"},
    {1280, 920, 190, 98, sectionPanel, "inside its top edge"},
    {1280, 920, 190, 306, sectionPanel, "inside its bottom edge"},
    {1280, 920, 190, 310, panel, "below it, in the gap to the next section"},
    {1280, 920, 29, 200, halfSectionOutlineOver (panel), "outline on its left edge, outside"},
    {1280, 920, 30, 200, halfSectionOutlineOver (sectionPanel), "outline on its left edge, inside"},
    {1280, 920, 31, 200, sectionPanel, "just inside the left outline"},
    {1280, 920, 352, 200, halfSectionOutlineOver (sectionPanel), "outline on its right edge, inside"},
    {1280, 920, 353, 200, halfSectionOutlineOver (panel), "outline on its right edge, outside"},
    {1280, 920, 354, 200, panel, "just outside the right outline"},
    {1280, 920, 190, 95, halfSectionOutlineOver (panel), "outline on its top edge, outside"},
    {1280, 920, 190, 96, halfSectionOutlineOver (sectionPanel), "outline on its top edge, inside"},
    {1280, 920, 190, 307, halfSectionOutlineOver (sectionPanel), "outline on its bottom edge, inside"},
    {1280, 920, 190, 308, halfSectionOutlineOver (panel), "outline on its bottom edge, outside"},
    {1280, 920, 1000, 700, sectionPanel, "inside the last section of column 3"},
    {1280, 920, 1000, 770, panel, "under the last section of column 3"},

    // Accent bar (30, 78, 80, 3) and rule (114, 79, 1136, 2).
    {1280, 920, 70, 79, accent, "accent bar"},
    {1280, 920, 70, 76, panel, "above the accent bar"},
    {1280, 920, 70, 82, panel, "below the accent bar"},
    {1280, 920, 112, 79, panel, "between bar and rule"},
    {1280, 920, 600, 79, outline, "rule, upper row"},
    {1280, 920, 600, 80, outline, "rule, lower row"},
    {1280, 920, 600, 77, panel, "above the rule"},
    {1280, 920, 600, 82, panel, "below the rule"},
    {1280, 920, 1248, 79, outline, "rule's right end"},
    {1280, 920, 1252, 79, panel, "past the rule"},

    // Smallest size: rule 976 wide; "FILTER ENVELOPE" cut to (322, 498, 323, 174) by its column's end.
    {1120, 800, 1088, 79, outline, "rule's right end"},
    {1120, 800, 1092, 79, panel, "past the rule"},
    {1120, 800, 100, 484, sectionPanel, "inside the bottom of the second section of column 1"},
    {1120, 800, 100, 488, panel, "below it"},
    {1120, 800, 400, 668, sectionPanel, "inside the bottom of the cut-short section"},
    {1120, 800, 400, 672, panel, "below it"},

    // Largest size: rule 2256 wide; sections keep their default heights and the columns stay empty below.
    {2400, 1600, 2368, 79, outline, "rule's right end"},
    {2400, 1600, 2372, 79, panel, "past the rule"},
    {2400, 1600, 600, 306, sectionPanel, "inside the bottom of the first section"},
    {2400, 1600, 600, 310, panel, "below it"},
    {2400, 1600, 1800, 1000, panel, "empty space under column 3"},

    // Too short for more than one section per column: the sections that get no height draw nothing,
    // not even an outline where they would start.
    {1280, 400, 190, 273, sectionPanel, "inside the bottom of the only section in column 1"},
    {1280, 400, 190, 287, panel, "where the empty second section would start"},
    {1280, 400, 190, 288, panel, "where the empty second section would start"},
};

bool near (juce::Colour a, juce::Colour b)
{
    // Compositing may round a channel by one step.
    return std::abs (a.getRed() - b.getRed()) <= 1 && std::abs (a.getGreen() - b.getGreen()) <= 1 &&
           std::abs (a.getBlue() - b.getBlue()) <= 1 && a.getAlpha() == b.getAlpha();
}

using EditorPaint = OpenEditor;

TEST_F (EditorPaint, DrawsPanelsAccentBarAndRuleWhereTheLayoutPutsThem)
{
    juce::Image image;

    for (const auto& p : probes)
    {
        SCOPED_TRACE (juce::String (p.width) + " x " + juce::String (p.height) + " at (" +
                      juce::String (p.x) + ", " + juce::String (p.y) + "): " + p.what);

        if (image.getWidth() != p.width || image.getHeight() != p.height)
        {
            editor->setSize (p.width, p.height);
            image = juce::Image (juce::Image::ARGB, p.width, p.height, true);
            juce::Graphics g (image);
            // The editor's own drawing only; children paint themselves over it.
            editor->paint (g);
        }

        const auto actual = image.getPixelAt (p.x, p.y);
        EXPECT_TRUE (near (actual, p.expected))
            << "got " << actual.toDisplayString (true) << ", expected " << p.expected.toDisplayString (true);
    }
}

// Draws like any image context and notes each shape filled, with the colour it was filled in; a stroked
// line arrives as the filled outline of its stroke, one half of the line's width beyond the line.
class RecordingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct Shape
    {
        juce::Colour colour;
        juce::Rectangle<float> bounds;
    };

    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void setFill (const juce::FillType& fill) override
    {
        colour = fill.colour;
        juce::LowLevelGraphicsSoftwareRenderer::setFill (fill);
    }

    void fillPath (const juce::Path& path, const juce::AffineTransform& transform) override
    {
        shapes.push_back ({colour, path.getBoundsTransformed (transform)});
        juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, transform);
    }

    std::vector<Shape> shapes;

private:
    juce::Colour colour;
};

TEST_F (EditorPaint, FillsAndOutlinesEachPanelInItsOwnColourAndAlphaOneAfterTheOther)
{
    // Alpha 0.55 makes the alpha byte 140, 0.7 makes it 178. Between these colours a few steps of alpha
    // change a blended pixel by less than one level, so the colours are taken as they are handed over.
    const juce::Colour sectionFill (0x8CF2EBD9), sectionOutline (0xB2DCD0B8);

    std::vector<RecordingRenderer::Shape> expected{{panel, {14.0f, 10.0f, 1252.0f, 900.0f}},
                                                   {outline, {13.5f, 9.5f, 1253.0f, 901.0f}}};

    const juce::Rectangle<int> sections[] = {{28, 94, 327, 216},  {28, 320, 327, 216},  {28, 546, 327, 124},
                                             {367, 94, 374, 216}, {367, 320, 374, 216}, {367, 546, 374, 216},
                                             {753, 94, 445, 216}, {753, 320, 445, 216}, {753, 546, 445, 216}};

    for (const auto& section : sections)
    {
        expected.push_back ({sectionFill, section.toFloat().reduced (2.0f)});
        expected.push_back ({sectionOutline, section.toFloat().reduced (1.5f)});
    }

    expected.push_back ({accent, {30.0f, 78.0f, 80.0f, 3.0f}});
    expected.push_back ({outline, {114.0f, 79.0f, 1136.0f, 2.0f}});

    juce::Image image (juce::Image::ARGB, 1280, 920, true);
    RecordingRenderer renderer (image);
    {
        juce::Graphics g (renderer);
        editor->paint (g);
    }

    ASSERT_EQ (renderer.shapes.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& actual = renderer.shapes[i];
        SCOPED_TRACE ("shape " + juce::String ((int) i) + " at " + actual.bounds.toString());
        EXPECT_EQ (actual.colour.getARGB(), expected[i].colour.getARGB());
        EXPECT_NEAR (actual.bounds.getX(), expected[i].bounds.getX(), 0.01f);
        EXPECT_NEAR (actual.bounds.getY(), expected[i].bounds.getY(), 0.01f);
        EXPECT_NEAR (actual.bounds.getRight(), expected[i].bounds.getRight(), 0.01f);
        EXPECT_NEAR (actual.bounds.getBottom(), expected[i].bounds.getBottom(), 0.01f);
    }
}
} // namespace
