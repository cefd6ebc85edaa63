#include "EditorProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using editorProbe::OpenEditor;

const juce::Colour background (0xFFF2EBD9);
const juce::Colour panel (0xFFFBF6E9);
const juce::Colour outline (0xFFDCD0B8);
const juce::Colour accent (0xFF1A1A1A);
// A section panel is the background colour at alpha 0.55 laid over the main panel.
const juce::Colour sectionPanel = panel.overlaidWith (background.withAlpha (0.55f));

struct Probe
{
    int width, height;
    int x, y;
    juce::Colour expected;
    const char* what;
};

// Pixels two inside and two outside each painted edge, clear of the anti-aliased outline, so they
// show exactly where the main panel, the section panels, the accent bar and the rule lie.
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

    // The "OSCILLATORS" section panel (30, 96, 323, 212).
    {1280, 920, 28, 200, panel, "left of the first section panel"},
    {1280, 920, 32, 200, sectionPanel, "inside its left edge"},
    {1280, 920, 351, 200, sectionPanel, "inside its right edge"},
    {1280, 920, 355, 200, panel, "right of it"},
    {1280, 920, 190, 94, panel, "above it"},
    {1280, 920, 190, 98, sectionPanel, "inside its top edge"},
    {1280, 920, 190, 306, sectionPanel, "inside its bottom edge"},
    {1280, 920, 190, 310, panel, "below it, in the gap to the next section"},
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
} // namespace
