#include "SavedState.h"
#include "SavedStateXml.h"
#include "VexlorAudioProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// libFuzzer's target for restoring a state: whatever bytes a host hands over, setStateInformation
// must not crash, must leave every parameter within its range, must leave the state exactly as it
// was unless the bytes hold a parameter tree of this plug-in, and a tree it did take must save so
// that restoring that save elsewhere gives the same parameters and saves the same bytes.
namespace
{
[[noreturn]] void fail (const char* what, const juce::String& detail = {})
{
    std::fprintf (stderr, "state fuzzer: %s %s\n", what, detail.toRawUTF8());
    std::abort();
}

juce::MemoryBlock save (VexlorAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (VexlorAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// The framework's reader itself is not safe on text that is not well-formed UTF-8; the processor's
// guarded reader decides what is a block at all, the tree's root what is a tree of this plug-in.
bool holdsParameterTree (const uint8_t* data, size_t size)
{
    const auto xml = SavedStateXml::read (data, (int) size);
    return xml != nullptr && xml->hasTagName ("PARAMETERS");
}

void checkEveryParameterInRange (VexlorAudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        const float normalised = p->getValue();

        if (! (normalised >= 0.0f && normalised <= 1.0f))
            fail ("normalised value out of range:", p->getName (64) + " " + juce::String (normalised));

        if (ranged != nullptr)
        {
            const float plain = processor.apvts.getRawParameterValue (ranged->paramID)->load();
            const auto& range = ranged->getNormalisableRange();

            if (! (plain >= range.start && plain <= range.end))
                fail ("plain value out of range:", ranged->paramID + " " + juce::String (plain));
        }
    }
}

// The plain values the engine reads. (A host may leave a toggle's normalised value between its two
// steps; a restore that does not change the toggle's state leaves that value alone.)
std::vector<float> plainValues (VexlorAudioProcessor& processor)
{
    std::vector<float> result;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            result.push_back (processor.apvts.getRawParameterValue (ranged->paramID)->load());
    return result;
}

// Created once: a processor per input would spend the run constructing parameter trees.
struct Fixture
{
    Fixture()
    {
        // Away from the defaults, so that a restore of defaults from an invalid block would show.
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (std::fmod (p->getDefaultValue() + 0.37f, 1.0f));

        // Saved once more after restoring it, so that it holds the entries in the order in which a
        // restore leaves them.
        baseline = save (processor);
        restore (processor, baseline);
        baseline = save (processor);
        baselineTree = processor.apvts.copyState();
        baselineValues = plainValues (processor);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    VexlorAudioProcessor processor;
    VexlorAudioProcessor second;
    juce::MemoryBlock baseline;
    juce::ValueTree baselineTree;
    std::vector<float> baselineValues;
    bool changed = false; // the last input was taken: the baseline must be restored first
};

Fixture& fixture()
{
    // Never destroyed: libFuzzer leaves through exit(), after which JUCE must not be torn down.
    static auto* instance = new Fixture();
    return *instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    auto& f = fixture();

    if (f.changed)
        restore (f.processor, f.baseline);

    f.changed = false;
    f.processor.setStateInformation (data, (int) size);
    checkEveryParameterInRange (f.processor);

    if (! holdsParameterTree (data, size))
    {
        // What a save would write: the tree, and the parameters' values not yet written into it.
        if (plainValues (f.processor) != f.baselineValues ||
            ! f.processor.apvts.state.isEquivalentTo (f.baselineTree))
            fail ("a block that holds no parameter tree changed the state");

        return 0;
    }

    f.changed = true;
    const auto saved = save (f.processor);
    restore (f.second, saved);
    checkEveryParameterInRange (f.second);

    if (plainValues (f.second) != plainValues (f.processor))
        fail ("the state saved after a restore restores differently");

    if (save (f.second) != saved)
        fail ("the state saved after a restore does not save back to the same bytes");

    return 0;
}
