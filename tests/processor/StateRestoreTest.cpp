/*
 * Tests how the processor restores state from hand-built parameter trees and raw byte blocks.
 * stateOf builds a PARAMETERS tree from Entry rows and wraps it in the framework's binary XML
 * block. blockOfText puts any text, malformed or not, behind the same header. Most tests first
 * push every parameter off its default with moveEverything, restore, and then read plain values
 * back through apvts or compare saved bytes. The last test checks that SavedStateXml::read accepts
 * every tree the framework's own writer produces.
 */
#include "SavedStateXml.h"
#include "VexlorAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

// States that parse as this plug-in's parameter tree but were not written by this build: hand-edited
// presets, states of older or newer versions, damaged projects. Whatever they hold, a restore must
// leave every parameter at a value it can take, and the same state must always restore the same
// sound, whatever the instance held before.
namespace
{
// One child of the tree. Its element is the tag name, so anything but PARAM gives a foreign
// element, and a null id leaves the id attribute out.
struct Entry
{
    const char* element;
    const char* id;
    const char* value; // null: no value attribute
};

// Children are created in the order listed, so duplicated IDs keep that order, which the "last
// readable one counts" case depends on.
juce::MemoryBlock stateOf (const std::vector<Entry>& entries)
{
    juce::XmlElement root ("PARAMETERS");

    for (const auto& entry : entries)
    {
        auto* child = root.createNewChildElement (entry.element);

        if (entry.id != nullptr)
            child->setAttribute ("id", juce::String::fromUTF8 (entry.id));
        if (entry.value != nullptr)
            child->setAttribute ("value", entry.value);
    }

    juce::MemoryBlock block;
    // The result has the header and length layout that blockOfText builds by hand.
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}

// The framework's binary XML block around any text, well-formed or not.
juce::MemoryBlock blockOfText (const std::string& text)
{
    // The length is stored little-endian and counts only the text, not the 8-byte header. For
    // example, a 13-byte text gives bytes 0D 00 00 00 on any machine.
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size());
    juce::MemoryBlock block;
    // The block ends at the text's last byte, with no terminating null after it.
    block.append ("VC2!", 4);
    block.append (&length, 4);
    block.append (text.data(), text.size());
    return block;
}

void restore (VexlorAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

juce::MemoryBlock save (VexlorAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Uses EXPECT rather than ASSERT: the ASSERT macros return from the function, so they can only be
// used where it returns void.
juce::RangedAudioParameter& parameter (VexlorAudioProcessor& processor, const juce::String& id)
{
    auto* p = processor.apvts.getParameter (id);
    EXPECT_NE (p, nullptr) << id;
    return *p;
}

float plain (VexlorAudioProcessor& processor, const juce::String& id)
{
    // Reads the plain value the parameter tree holds in the parameter's own units, not the 0 to 1
    // value a host sees.
    return processor.apvts.getRawParameterValue (id)->load();
}

float defaultPlain (VexlorAudioProcessor& processor, const juce::String& id)
{
    auto& p = parameter (processor, id);
    // getDefaultValue is normalised, so it is mapped back to plain units to compare with plain().
    return p.convertFrom0to1 (p.getDefaultValue());
}

// Every parameter moved away from its default, so that a restore that keeps old values shows.
void moveEverything (VexlorAudioProcessor& processor)
{
    // A default below 0.5 goes to 1 and any other goes to 0, so every parameter ends at least half
    // its normalised range away from its default. For example, a default of 0.3 becomes 1.0 and a
    // default of 0.5 becomes 0.0.
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (p->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
}

// The map is keyed by parameter ID, so two instances can be compared as wholes with one EXPECT_EQ.
std::map<juce::String, float> plainValues (VexlorAudioProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            values[ranged->paramID] = plain (processor, ranged->paramID);
    return values;
}
} // namespace

TEST (StateRestore, ValidTreesRestoreWhatTheyCanAndClampTheRest)
{
    // NaN is the marker for "expect the default". It compares unequal to everything, which is why
    // the check below needs std::isnan.
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* name;
        std::vector<Entry> entries;
        std::vector<std::pair<const char*, float>> expected; // NaN: the parameter's default
    };

    // The expected values pin the range ends: filterType 17 gives 4, and unisonVoices 1e30 gives
    // 7. 2.6 lands on filterType 3, and 7.3 lands on osc1Pitch 7.5, not 7.0 or 7.3.
    const Case cases[] = {
        {"in-range entries",
         {{"PARAM", "cutoff", "2500"}, {"PARAM", "filterType", "3"}},
         {{"cutoff", 2500.0f}, {"filterType", 3.0f}}},
        {"missing entries take their defaults",
         {{"PARAM", "cutoff", "2500"}},
         {{"cutoff", 2500.0f}, {"resonance", nan}, {"chorus", nan}}},
        {"an entry without a value takes its default", {{"PARAM", "cutoff", nullptr}}, {{"cutoff", nan}}},
        {"unreadable values take their defaults",
         {{"PARAM", "cutoff", "loud"}, {"PARAM", "resonance", ""}, {"PARAM", "gain", "nan"}},
         {{"cutoff", nan}, {"resonance", nan}, {"gain", nan}}},
        {"values above the range clamp to its end",
         {{"PARAM", "cutoff", "99999"},
          {"PARAM", "filterType", "17"},
          {"PARAM", "unisonVoices", "1e30"},
          {"PARAM", "chorus", "5"},
          {"PARAM", "glideMs", "inf"}},
         {{"cutoff", 18000.0f},
          {"filterType", 4.0f},
          {"unisonVoices", 7.0f},
          {"chorus", 1.0f},
          {"glideMs", 5000.0f}}},
        {"values below the range clamp to its start",
         {{"PARAM", "cutoff", "-5"},
          {"PARAM", "mod1Amt", "-3.5"},
          {"PARAM", "attack", "-inf"},
          {"PARAM", "osc1Type", "-2"}},
         {{"cutoff", 20.0f}, {"mod1Amt", -1.0f}, {"attack", 0.1f}, {"osc1Type", 0.0f}}},
        {"values between steps take the step the parameter would",
         {{"PARAM", "filterType", "2.6"}, {"PARAM", "osc1Pitch", "7.3"}},
         {{"filterType", 3.0f}, {"osc1Pitch", 7.5f}}},
        {"unknown IDs, foreign elements and entries without an ID change nothing else",
         {{"PARAM", "noSuchKnob", "3"},
          {"KNOB", "cutoff", "30"},
          {"PARAM", nullptr, "30"},
          {"PARAM", "resonance", "0.8"}},
         {{"cutoff", nan}, {"resonance", 0.8f}}},
        {"of duplicated entries the last readable one counts",
         {{"PARAM", "cutoff", "300"},
          {"PARAM", "cutoff", "600"},
          {"PARAM", "cutoff", "garbage"},
          {"PARAM", "resonance", "0.9"},
          {"PARAM", "resonance", "0.1"}},
         {{"cutoff", 600.0f}, {"resonance", 0.1f}}},
        {"an empty tree restores every default", {}, {{"cutoff", nan}, {"monoMode", nan}, {"mod4Dst", nan}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from a fresh instance with every parameter moved, so a parameter the
        // restore leaves untouched would keep its moved value and fail the default check.
        VexlorAudioProcessor processor;
        moveEverything (processor);
        restore (processor, stateOf (c.entries));

        for (const auto& [id, value] : c.expected)
        {
            const float expected = std::isnan (value) ? defaultPlain (processor, id) : value;
            EXPECT_FLOAT_EQ (plain (processor, id), expected) << id;
        }

        // Nothing that the state does not name survives from before the restore.
        for (const auto& [id, value] : plainValues (processor))
        {
            auto& p = parameter (processor, id);
            const auto& range = p.getNormalisableRange();
            // Runs over every parameter, not only the expected ones, in plain units against the
            // range's start and end.
            EXPECT_TRUE (value >= range.start && value <= range.end) << id << " = " << value;
            // The same value must also be in range in its normalised form.
            EXPECT_TRUE (p.getValue() >= 0.0f && p.getValue() <= 1.0f) << id;
        }
    }
}

TEST (StateRestore, AnyValidTreeRestoresTheSameWhateverTheInstanceHeldAndSavesAsItRestored)
{
    // Mixes a value over the range, a missing value, a duplicate, an unknown ID, NaN and a foreign
    // element in a single tree.
    const std::vector<Entry> irregular = {
        {"PARAM", "cutoff", "99999"}, {"PARAM", "resonance", nullptr},
        {"PARAM", "gain", "0.25"},    {"PARAM", "gain", "0.5"},
        {"PARAM", "noSuchKnob", "1"}, {"PARAM", "filterType", "nan"},
        {"PARAM", "monoMode", "1"},   {"KNOB", "pan", "1"},
    };

    VexlorAudioProcessor fresh;
    restore (fresh, stateOf (irregular));

    VexlorAudioProcessor edited;
    moveEverything (edited);
    restore (edited, stateOf (irregular));
    // The instance that held moved values must end up exactly like one restored from scratch.
    EXPECT_EQ (plainValues (edited), plainValues (fresh));

    // What it saves now holds every parameter once, so a second restore elsewhere gives the same.
    const auto resaved = save (edited);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (resaved.getData(), (int) resaved.getSize());
    ASSERT_NE (xml, nullptr);
    // One child per parameter: nothing from the unknown ID or the foreign KNOB element is written
    // back.
    EXPECT_EQ (xml->getNumChildElements(), fresh.getParameters().size());

    for (auto* child : xml->getChildIterator())
    {
        EXPECT_TRUE (child->hasTagName ("PARAM"));
        EXPECT_TRUE (child->hasAttribute ("value")) << child->getStringAttribute ("id");
    }

    VexlorAudioProcessor other;
    moveEverything (other);
    // A third instance, also moved first, restored from the re-saved block must match the fresh
    // one.
    restore (other, resaved);
    EXPECT_EQ (plainValues (other), plainValues (fresh));
}

TEST (StateRestore, InvalidBlocksLeaveTheSavedStateByteForByte)
{
    VexlorAudioProcessor processor;
    // Normalised values: 0.75 of cutoff's range, and 1.0 puts monoMode at its top. Both differ
    // from a default restore, so a partly applied block would show.
    parameter (processor, "cutoff").setValueNotifyingHost (0.75f);
    parameter (processor, "monoMode").setValueNotifyingHost (1.0f);
    const auto before = save (processor);

    juce::MemoryBlock wrongRoot;
    // Well-formed binary XML whose root tag differs by one letter.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("PARAMETERZ"), wrongRoot);

    juce::MemoryBlock plainXmlText;
    // 13 is the literal's length without its null. There is no "VC2!" header.
    plainXmlText.append ("<PARAMETERS/>", 13);

    // The PARAM element and the 300000 x elements are never closed.
    std::string deeplyNested = "<PARAMETERS><PARAM id=\"cutoff\" value=\"500\">";
    for (int level = 0; level < 300000; ++level)
        deeplyNested += "<x>";

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        {"a foreign root", wrongRoot},
        {"XML text without the block's header", plainXmlText},
        {"no XML at all", blockOfText ("<<<<>>>>")},
        // The framework's XML reader, given these, would step past the end of its buffer
        // (AddressSanitizer reports it), loop for ever, or overflow the stack, instead of failing.
        {"a character cut short", blockOfText ("<PARAMETERS><PARAM id=\"cutoff\" value=\"500\xf7")},
        {"an instruction inside the tree followed by text", blockOfText ("<PARAMETERS><?x?>a</PARAMETERS>")},
        {"elements nested 300000 deep", blockOfText (deeplyNested)},
        // Nothing the writer writes either.
        {"an unfinished numeric entity", blockOfText ("<PARAMETERS><PARAM id=\"cutoff\" value=\"5&#x")},
        {"a document type declaring entities",
         blockOfText ("<!DOCTYPE PARAMETERS [<!ENTITY c \"cutoff\">]><PARAMETERS><PARAM id=\"&c;\" "
                      "value=\"500\"/></PARAMETERS>")},
    };

    // One processor serves every case. EXPECT_EQ on MemoryBlock compares contents, so any change a
    // case makes fails that case and every later one.
    for (const auto& [name, block] : cases)
    {
        SCOPED_TRACE (name);
        restore (processor, block);
        EXPECT_EQ (save (processor), before);
    }
}

TEST (StateRestore, ReadableTreesRestoreWhateverElseTheirTextHolds)
{
    // Each text holds cutoff 640 in another form: with spaces around it, nested inside elements,
    // or as 6&#52;0, where &#52; is the character 4.
    const std::pair<const char*, std::string> cases[] = {
        {"IDs beyond ASCII", "<PARAMETERS><PARAM id=\"gr\xc3\xb6\xc3\x9f"
                             "e \xe2\x82\xac\" value=\"1\"/>"
                             "<PARAM id=\"cutoff\" value=\"640\"/></PARAMETERS>"},
        {"escaped characters and elements nested in entries",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS note=\"&lt;&amp;&gt;&quot;\">"
         "<PARAM id=\"cutoff\" value=\" 640 \"><x><y a=\"/>\"/></x></PARAM>\n</PARAMETERS>"},
        {"single quotes and numeric entities",
         "<PARAMETERS><PARAM value='6&#52;0' id='cutoff' x='&#x1F3B9;&#9;'/></PARAMETERS>"},
    };

    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE (name);
        VexlorAudioProcessor processor;
        restore (processor, blockOfText (text));
        EXPECT_FLOAT_EQ (plain (processor, "cutoff"), 640.0f);
    }
}

TEST (StateRestore, EverythingTheFrameworksWriterWritesPassesTheCheck)
{
    // Values of every awkward kind: markup characters, quotes, control characters, line ends and
    // characters of one to four bytes, in random trees of random shapes.
    const juce::juce_wchar awkward[] = {'<', '>', '&', '"',  '\'',   '\n',    '\r', '\t',
                                        1,   31,  127, 0xe9, 0x20ac, 0x1f3b9, 'a',  ' '};
    // A fixed seed gives the same 200 trees on every run. The SCOPED_TRACE below prints the tree
    // that fails.
    juce::Random random (20240611);

    auto randomText = [&]
    {
        juce::String text;
        for (int i = random.nextInt (12); --i >= 0;)
            text += awkward[random.nextInt ((int) std::size (awkward))];
        return text;
    };

    for (int tree = 0; tree < 200; ++tree)
    {
        juce::XmlElement root ("PARAMETERS");
        // Holds every element created so far, so a new child's parent is drawn from all of them,
        // giving trees of any depth and width.
        std::vector<juce::XmlElement*> elements{&root};

        for (int i = random.nextInt (20); --i >= 0;)
        {
            auto* child =
                elements[(size_t) random.nextInt ((int) elements.size())]->createNewChildElement ("PARAM");
            child->setAttribute ("id", randomText());
            child->setAttribute ("value", randomText());
            elements.push_back (child);
        }

        // Text last in its element: in its single-line format the framework's writer cannot write an
        // element that follows text (it writes a null line end).
        for (int i = random.nextInt (4); --i >= 0;)
            elements[(size_t) random.nextInt ((int) elements.size())]->addTextElement (randomText());

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (root, block);
        SCOPED_TRACE (root.toString());
        // The check must accept each block the writer produced, whatever IDs and values it holds.
        EXPECT_NE (SavedStateXml::read (block.getData(), (int) block.getSize()), nullptr);
    }
}
