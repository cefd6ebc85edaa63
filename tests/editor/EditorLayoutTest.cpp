#include "EditorProbe.h"
#include "ExpectedControls.h"

#include <gtest/gtest.h>

#include <iterator>

namespace
{
using editorProbe::cellOf;
using editorProbe::OpenEditor;

struct Placement
{
    int width, height;
    const char* name;
    juce::Rectangle<int> expected;
};

// Rectangles the layout must produce, at the default size and at both size limits. Knobs and choice boxes
// are found through their control's name and measured by the cell their widget was given.
const Placement placements[] = {
    // Default size: header block, keyboard strip clamped to 108, meter column, the three columns
    // (seen through their headers) with sections at y 94, 320 and 546, and a sample of cells.
    {1280, 920, "Vexlor title", {28, 22, 430, 32}},
    {1280, 920, "Vexlor subtitle", {28, 54, 430, 18}},
    {1280, 920, "Vexlor MIDI keyboard", {28, 794, 1224, 100}},
    {1280, 920, "Envelope meter", {1198, 98, 54, 680}},
    {1280, 920, "OSCILLATORS", {28, 94, 327, 22}},
    {1280, 920, "MIX & UNISON", {28, 320, 327, 22}},
    {1280, 920, "SUB / NOISE", {28, 546, 327, 22}},
    {1280, 920, "FILTER", {367, 94, 374, 22}},
    {1280, 920, "AMP ENVELOPE", {367, 320, 374, 22}},
    {1280, 920, "FILTER ENVELOPE", {367, 546, 374, 22}},
    {1280, 920, "LFO", {753, 94, 445, 22}},
    {1280, 920, "MOD MATRIX  -  4 SLOTS", {753, 320, 445, 22}},
    {1280, 920, "OUTPUT / POLY", {753, 546, 445, 22}},
    {1280, 920, "Osc 1 osc1Type", {30, 120, 105, 88}},
    {1280, 920, "Pitch osc1Pitch", {139, 120, 105, 88}},
    {1280, 920, "PW osc1PW", {248, 120, 105, 88}},
    {1280, 920, "Osc 2 osc2Type", {30, 212, 105, 88}},
    {1280, 920, "Uni Dt unisonDetune", {30, 438, 159, 88}},
    {1280, 920, "Uni Sp unisonSpread", {193, 438, 160, 88}},
    {1280, 920, "Sub subMix", {30, 572, 159, 88}},
    {1280, 920, "Noise noiseMix", {193, 572, 160, 88}},
    {1280, 920, "Rate lfo1Rate", {755, 120, 107, 88}},
    {1280, 920, "Amt lfo1Amount", {866, 120, 107, 88}},
    {1280, 920, "Target lfo1Target", {977, 120, 107, 88}},
    {1280, 920, "Delay lfo1Delay", {1088, 120, 108, 88}},
    {1280, 920, "Rate lfo2Rate", {755, 212, 144, 88}},
    {1280, 920, "Amt lfo2Amount", {903, 212, 144, 88}},
    {1280, 920, "Target lfo2Target", {1051, 212, 145, 88}},
    {1280, 920, "1 Src mod1Src", {755, 346, 70, 88}},
    {1280, 920, "2 Amt mod2Amt", {1125, 346, 71, 88}},
    {1280, 920, "4 Amt mod4Amt", {1125, 438, 71, 88}},
    {1280, 920, "Chorus enable", {977, 572, 107, 88}},
    {1280, 920, "Mono mode", {977, 664, 107, 88}},

    // Smallest size: keyboard strip 98, row height 76, and the third section of columns 2 and 3 cut
    // short by the column's end, so their second rows are only 68 high.
    {1120, 800, "Vexlor title", {28, 22, 430, 32}},
    {1120, 800, "Vexlor subtitle", {28, 54, 430, 18}},
    {1120, 800, "Vexlor MIDI keyboard", {28, 684, 1064, 90}},
    {1120, 800, "Envelope meter", {1038, 98, 54, 570}},
    {1120, 800, "OSCILLATORS", {28, 94, 282, 22}},
    {1120, 800, "MIX & UNISON", {28, 296, 282, 22}},
    {1120, 800, "SUB / NOISE", {28, 498, 282, 22}},
    {1120, 800, "FILTER", {322, 94, 323, 22}},
    {1120, 800, "FILTER ENVELOPE", {322, 498, 323, 22}},
    {1120, 800, "LFO", {657, 94, 381, 22}},
    {1120, 800, "OUTPUT / POLY", {657, 498, 381, 22}},
    {1120, 800, "Osc 1 osc1Type", {30, 120, 90, 76}},
    {1120, 800, "Filt Env filtEnvType", {324, 524, 103, 76}},
    {1120, 800, "D fDecay", {324, 604, 103, 68}},
    {1120, 800, "R fRelease", {538, 604, 105, 68}},
    {1120, 800, "Mono mode", {849, 604, 91, 68}},

    // Largest size: row height and keyboard stay clamped to 88 and 108, so the sections keep their
    // default heights and only the columns widen.
    {2400, 1600, "Vexlor title", {28, 22, 430, 32}},
    {2400, 1600, "Vexlor MIDI keyboard", {28, 1474, 2344, 100}},
    {2400, 1600, "Envelope meter", {2318, 98, 54, 1360}},
    {2400, 1600, "OSCILLATORS", {28, 94, 641, 22}},
    {2400, 1600, "FILTER", {681, 94, 732, 22}},
    {2400, 1600, "LFO", {1425, 94, 893, 22}},
    {2400, 1600, "OUTPUT / POLY", {1425, 546, 893, 22}},
    {2400, 1600, "Osc 1 osc1Type", {30, 120, 209, 88}},
    {2400, 1600, "PW osc1PW", {456, 120, 211, 88}},
    {2400, 1600, "Mono mode", {1873, 664, 219, 88}},
    {2400, 1600, "Glide glideMs", {2096, 664, 220, 88}},
};

// The cell of every control at the default size, in the order the controls are declared, worked out by
// hand from the layout rules. Columns start at x 28, 367 and 753 and are 327, 374 and 445 wide; rows are
// 88 high at y 120 and 212, 346 and 438, 572 and 664; a row of m cells splits its width into equal
// parts, the last taking the remainder, each cell losing 2 pixels on either side.
struct Cell
{
    const char* name;
    juce::Rectangle<int> bounds;
};

const Cell defaultCells[] = {
    // OSCILLATORS: column 1, three cells of 109 per row.
    {"Osc 1 osc1Type", {30, 120, 105, 88}},
    {"Pitch osc1Pitch", {139, 120, 105, 88}},
    {"PW osc1PW", {248, 120, 105, 88}},
    {"Osc 2 osc2Type", {30, 212, 105, 88}},
    {"Pitch osc2Pitch", {139, 212, 105, 88}},
    {"PW osc2PW", {248, 212, 105, 88}},
    // MIX & UNISON: three cells, then two of 163 and 164.
    {"Mix oscMix", {30, 346, 105, 88}},
    {"Detune detuneCents", {139, 346, 105, 88}},
    {"Uni V unisonVoices", {248, 346, 105, 88}},
    {"Uni Dt unisonDetune", {30, 438, 159, 88}},
    {"Uni Sp unisonSpread", {193, 438, 160, 88}},
    // SUB / NOISE: one row of two.
    {"Sub subMix", {30, 572, 159, 88}},
    {"Noise noiseMix", {193, 572, 160, 88}},
    // FILTER, AMP ENVELOPE, FILTER ENVELOPE: column 2, cells of 124, 124 and 126.
    {"Filtro filterType", {369, 120, 120, 88}},
    {"Corte cutoff", {493, 120, 120, 88}},
    {"Reso resonance", {617, 120, 122, 88}},
    {"Env>Fc filterEnv", {369, 212, 120, 88}},
    {"Filt Drv filterDrive", {493, 212, 120, 88}},
    {"Key Trk filterKeyTrack", {617, 212, 122, 88}},
    {"Amp Env ampEnvType", {369, 346, 120, 88}},
    {"A attack", {493, 346, 120, 88}},
    {"H hold", {617, 346, 122, 88}},
    {"D decay", {369, 438, 120, 88}},
    {"S sustain", {493, 438, 120, 88}},
    {"R release", {617, 438, 122, 88}},
    {"Filt Env filtEnvType", {369, 572, 120, 88}},
    {"A fAttack", {493, 572, 120, 88}},
    {"H fHold", {617, 572, 122, 88}},
    {"D fDecay", {369, 664, 120, 88}},
    {"S fSustain", {493, 664, 120, 88}},
    {"R fRelease", {617, 664, 122, 88}},
    // LFO: column 3, four cells of 111 (the last 112), then three of 148 (the last 149).
    {"Rate lfo1Rate", {755, 120, 107, 88}},
    {"Amt lfo1Amount", {866, 120, 107, 88}},
    {"Target lfo1Target", {977, 120, 107, 88}},
    {"Delay lfo1Delay", {1088, 120, 108, 88}},
    {"Rate lfo2Rate", {755, 212, 144, 88}},
    {"Amt lfo2Amount", {903, 212, 144, 88}},
    {"Target lfo2Target", {1051, 212, 145, 88}},
    // MOD MATRIX: six cells of 74 (the last 75) per row.
    {"1 Src mod1Src", {755, 346, 70, 88}},
    {"1 Dst mod1Dst", {829, 346, 70, 88}},
    {"1 Amt mod1Amt", {903, 346, 70, 88}},
    {"2 Src mod2Src", {977, 346, 70, 88}},
    {"2 Dst mod2Dst", {1051, 346, 70, 88}},
    {"2 Amt mod2Amt", {1125, 346, 71, 88}},
    {"3 Src mod3Src", {755, 438, 70, 88}},
    {"3 Dst mod3Dst", {829, 438, 70, 88}},
    {"3 Amt mod3Amt", {903, 438, 70, 88}},
    {"4 Src mod4Src", {977, 438, 70, 88}},
    {"4 Dst mod4Dst", {1051, 438, 70, 88}},
    {"4 Amt mod4Amt", {1125, 438, 71, 88}},
    // OUTPUT / POLY: four cells of 111 (the last 112) per row, a toggle third in each.
    {"Nivel gain", {755, 572, 107, 88}},
    {"Pan pan", {866, 572, 107, 88}},
    {"Chorus enable", {977, 572, 107, 88}},
    {"Mix chorusMix", {1088, 572, 108, 88}},
    {"Rate chorusRate", {755, 664, 107, 88}},
    {"Depth chorusDepth", {866, 664, 107, 88}},
    {"Mono mode", {977, 664, 107, 88}},
    {"Glide glideMs", {1088, 664, 108, 88}},
};

// Every component the layout places: the two title labels, nine headers, 58 controls, meter and keyboard.
std::vector<juce::String> laidOutNames()
{
    std::vector<juce::String> names{"Vexlor title", "Vexlor subtitle", "Envelope meter",
                                    "Vexlor MIDI keyboard"};

    for (const auto* header : expectedEditor::sectionHeaders)
        names.push_back (header);

    for (const auto& control : expectedEditor::controls)
        names.push_back (control.name);

    return names;
}

using EditorLayout = OpenEditor;

TEST_F (EditorLayout, PlacesEveryListedRectangleAtTheDefaultAndLimitSizes)
{
    for (const auto& p : placements)
    {
        SCOPED_TRACE (juce::String (p.width) + " x " + juce::String (p.height) + ": " + p.name);
        editor->setSize (p.width, p.height);
        EXPECT_EQ (cellOf (*editor, p.name), p.expected);
    }
}

TEST_F (EditorLayout, EveryControlHasItsOwnCellAtTheDefaultSize)
{
    ASSERT_EQ ((int) std::size (defaultCells), expectedEditor::controlCount);

    for (int i = 0; i < expectedEditor::controlCount; ++i)
    {
        const auto& cell = defaultCells[i];
        SCOPED_TRACE (cell.name);
        EXPECT_STREQ (cell.name, expectedEditor::controls[i].name);
        EXPECT_EQ (cellOf (*editor, cell.name), cell.bounds);
    }
}

TEST_F (EditorLayout, ShrinkingToNothingLeavesEveryRectangleValidAndGrowingBackRestoresTheLayout)
{
    editor->setSize (0, 0);

    for (const auto& name : laidOutNames())
    {
        SCOPED_TRACE (name);
        const auto bounds = cellOf (*editor, name);
        EXPECT_GE (bounds.getWidth(), 0);
        EXPECT_GE (bounds.getHeight(), 0);
        EXPECT_TRUE (bounds.isEmpty());
    }

    editor->setSize (1280, 920);
    EXPECT_EQ (cellOf (*editor, "Osc 1 osc1Type"), juce::Rectangle<int> (30, 120, 105, 88));
    EXPECT_EQ (cellOf (*editor, "Mono mode"), juce::Rectangle<int> (977, 664, 107, 88));
}

TEST_F (EditorLayout, AtEverySizeWithinTheLimitsNothingOverlapsOrLeavesItsSection)
{
    for (const int width : {1120, 1121, 1333, 1717, 2400})
    {
        for (const int height : {800, 863, 864, 879, 880, 899, 900, 1234, 1600})
        {
            SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
            editor->setSize (width, height);

            const juce::Rectangle<int> content (28, 22, width - 56, height - 44);
            std::vector<std::pair<juce::String, juce::Rectangle<int>>> placed;

            for (const auto& name : laidOutNames())
                placed.emplace_back (name, cellOf (*editor, name));

            for (size_t i = 0; i < placed.size(); ++i)
            {
                EXPECT_FALSE (placed[i].second.isEmpty()) << placed[i].first;
                EXPECT_TRUE (content.contains (placed[i].second)) << placed[i].first;

                for (size_t j = i + 1; j < placed.size(); ++j)
                    EXPECT_FALSE (placed[i].second.intersects (placed[j].second))
                        << placed[i].first << " overlaps " << placed[j].first;
            }

            for (const auto& control : expectedEditor::controls)
            {
                const auto header = cellOf (*editor, expectedEditor::sectionHeaders[control.section]);
                const auto cell = cellOf (*editor, control.name);
                EXPECT_GE (cell.getY(), header.getBottom() + 4) << control.name;
                EXPECT_GE (cell.getX(), header.getX() + 2) << control.name;
                EXPECT_LE (cell.getRight(), header.getRight() - 2) << control.name;
            }
        }
    }
}
} // namespace
