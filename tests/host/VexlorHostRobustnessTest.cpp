/*
 * Tests how the hosted plug-in copes with hosts that call it out of order or in unusual ways.
 * Player gathers both channels from JUCE's processBlock, and single wraps one MIDI message. For
 * the test that skips JUCE's host, componentOf, EventList and noteOn let it call the plug-in's
 * VST3 audio processor directly. The tests measure the pitch of a settled note, compare recordings
 * sample for sample, and require every sample to be finite.
 */
#include "../common/ToneAnalysis.h"
#include "PluginHost.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/vst/ivstaudioprocessor.h>
#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/vst/ivstcomponent.h>
#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/vst/ivstevents.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

// What careless or unusual hosts do: prepare again at another rate without releasing, process before
// any prepare, send blocks of no samples, and run several instances at once on their own threads.
namespace
{
using namespace Steinberg;

// Plays blocks through a hosted instance and keeps both channels of every sample.
struct Player
{
    Player (juce::AudioPluginInstance& i, int samplesPerBlock) : instance (i), blockSize (samplesPerBlock) {}

    juce::AudioPluginInstance& instance;
    int blockSize;
    std::vector<float> left, right;
    bool finite = true;

    void play (juce::MidiBuffer midi = {}, int samples = -1)
    {
        // A fresh cleared buffer on each call; a negative count means the block size, and 0 gives
        // a block of no samples.
        juce::AudioBuffer<float> buffer (2, samples < 0 ? blockSize : samples);
        buffer.clear();
        instance.processBlock (buffer, midi);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            left.push_back (buffer.getSample (0, i));
            right.push_back (buffer.getSample (1, i));
            // Once either channel gives a non-finite sample, finite stays false.
            finite = finite && std::isfinite (left.back()) && std::isfinite (right.back());
        }
    }
};

juce::MidiBuffer single (const juce::MidiMessage& message, int position = 0)
{
    juce::MidiBuffer midi;
    midi.addEvent (message, position);
    return midi;
}

Vst::IComponent* componentOf (juce::AudioPluginInstance& instance)
{
    struct Finder : juce::ExtensionsVisitor
    {
        // Only a VST3 instance calls visitVST3Client, so for any other format component stays null
        // and the caller's ASSERT stops the test.
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Vst::IComponent* component = nullptr;
    } finder;

    instance.getExtensions (finder);
    return finder.component;
}

// The host's side of a block's events, as the VST3 interface passes them.
class EventList : public Vst::IEventList
{
public:
    std::vector<Vst::Event> events;

    int32 PLUGIN_API getEventCount() override { return (int32) events.size(); }

    tresult PLUGIN_API getEvent (int32 index, Vst::Event& e) override
    {
        if (index < 0 || index >= getEventCount())
            return kInvalidArgument;

        e = events[(size_t) index];
        return kResultOk;
    }

    tresult PLUGIN_API addEvent (Vst::Event& e) override
    {
        events.push_back (e);
        return kResultOk;
    }

    // Every interface query is refused. addRef and release never delete, because each EventList
    // lives on the stack inside the block loop.
    tresult PLUGIN_API queryInterface (const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

Vst::Event noteOn (int16 pitch, float velocity)
{
    Vst::Event e{};
    e.type = Vst::Event::kNoteOnEvent;
    e.noteOn.pitch = pitch;
    e.noteOn.velocity = velocity;
    // A note id of -1 tells the processor the note carries no id.
    e.noteOn.noteId = -1;
    return e;
}
} // namespace

TEST (HostRobustness, PreparingAtANewRateWithoutReleasePlaysInTuneAtTheNewRate)
{
    auto instance = PluginHost::load (44100.0, 512);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 512);

    Player first (*instance, 512);
    // The note starts in the first block and 20 more blocks follow, so it is still sounding when
    // the rate changes.
    first.play (single (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)));
    for (int block = 0; block < 20; ++block)
        first.play();

    // No releaseResources: straight to another rate and block size, a note still sounding.
    instance->prepareToPlay (96000.0, 300);
    Player second (*instance, 300);
    second.play (single (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100)));
    for (int block = 0; block < 400; ++block)
        second.play();

    EXPECT_TRUE (first.finite);
    EXPECT_TRUE (second.finite);
    // 9600 samples is 0.1 s at 96000 Hz; skipping them keeps the note's onset out of the pitch
    // measurement.
    const std::vector<float> settled (second.left.begin() + 9600, second.left.end());
    // The search is limited to 300 to 600 Hz around key 69's expected pitch, within 1 Hz.
    EXPECT_NEAR (ToneAnalysis::dominantFrequency (settled, 96000.0, 300.0, 600.0), 440.75, 1.0);
    instance->releaseResources();
}

TEST (HostRobustness, ProcessingBeforeAnyPrepareSoundsAtTheDefaultRate)
{
    // JUCE's own host refuses to process an inactive plug-in; some hosts do not. Their calls, made
    // straight to the plug-in's audio processor: buses on, no processing set-up, no activation.
    auto instance = PluginHost::load (44100.0, 512);
    ASSERT_NE (instance, nullptr);
    auto* component = componentOf (*instance);
    ASSERT_NE (component, nullptr);

    Vst::IAudioProcessor* processor = nullptr;
    // queryInterface hands out a reference to the processor, which is given back at the release
    // after the loop.
    ASSERT_EQ (component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor), kResultOk);
    ASSERT_NE (processor, nullptr);
    // Only the buses are switched on; no processing set-up, setActive or setProcessing call ever
    // reaches the plug-in.
    component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);

    constexpr int samples = 512;
    // A steady 0.5 on both input channels, so the input is never silent.
    std::vector<float> in[2] = {std::vector<float> (samples, 0.5f), std::vector<float> (samples, 0.5f)};
    std::vector<float> out[2] = {std::vector<float> (samples), std::vector<float> (samples)};
    float* inputs[] = {in[0].data(), in[1].data()};
    float* outputs[] = {out[0].data(), out[1].data()};
    std::vector<float> recorded;
    bool finite = true;

    for (int block = 0; block < 200; ++block)
    {
        Vst::AudioBusBuffers inputBus{};
        inputBus.numChannels = 2;
        inputBus.channelBuffers32 = inputs;
        Vst::AudioBusBuffers outputBus{};
        outputBus.numChannels = 2;
        outputBus.channelBuffers32 = outputs;

        EventList events;
        if (block == 0)
            events.events.push_back (noteOn (69, 0.8f));

        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = samples;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.inputEvents = &events;

        // The processor must accept the block even though it was never activated.
        ASSERT_EQ (processor->process (data), kResultTrue);

        for (const auto& channel : out)
            for (const float sample : channel)
                finite = finite && std::isfinite (sample);

        // Only the left channel is kept for the pitch measurement.
        recorded.insert (recorded.end(), out[0].begin(), out[0].end());
    }

    processor->release();
    EXPECT_TRUE (finite);

    // The engine's own defaults until a prepare: 44100 Hz, so the note is in tune at that rate.
    const std::vector<float> settled (recorded.begin() + 4410, recorded.end());
    EXPECT_NEAR (ToneAnalysis::dominantFrequency (settled, 44100.0, 300.0, 600.0), 440.75, 1.0);
}

TEST (HostRobustness, BlocksOfNoSamplesChangeNothing)
{
    // The same notes played twice: once plainly, once with blocks of no samples between the blocks.
    std::vector<float> plain, interleaved;

    // Each pass loads a fresh instance, so both runs start from the same state.
    for (const bool withEmptyBlocks : {false, true})
    {
        auto instance = PluginHost::load (48000.0, 256);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (48000.0, 256);
        Player player (*instance, 256);

        for (int block = 0; block < 60; ++block)
        {
            // A block of no samples comes before every real block, 60 in all.
            if (withEmptyBlocks)
                player.play ({}, 0);

            juce::MidiBuffer midi;
            if (block == 2)
                midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 0);
            if (block == 30)
                midi.addEvent (juce::MidiMessage::noteOff (1, 64), 0);

            player.play (midi);
        }

        EXPECT_TRUE (player.finite);
        (withEmptyBlocks ? interleaved : plain) = player.left;
    }

    ASSERT_EQ (plain.size(), interleaved.size());
    EXPECT_EQ (plain, interleaved);
    // The note must actually sound, so the equality above is not just two silent recordings.
    EXPECT_GT (*std::max_element (plain.begin(), plain.end()), 0.01f);
}

TEST (HostRobustness, TwoInstancesOnTwoThreadsGiveIdenticalOutputForIdenticalInput)
{
    // Anything the instances shared without knowing it (a table filled on first use, a random
    // generator, a static buffer) would make their outputs differ, or race.
    constexpr int blocks = 400;
    std::unique_ptr<juce::AudioPluginInstance> instances[2];
    std::vector<std::unique_ptr<Player>> players;

    for (auto& instance : instances)
    {
        instance = PluginHost::load (44100.0, 128);
        ASSERT_NE (instance, nullptr);

        // Both instances get the same settings before prepareToPlay, so any difference in their
        // outputs comes from state they share.
        for (const auto& [id, value] : {std::pair{"noiseMix", 0.5f},
                                        {"unisonVoices", 1.0f},
                                        {"osc2Type", 0.8f},
                                        {"filterType", 0.75f},
                                        {"lfo1Amount", 0.5f},
                                        {"unisonSpread", 1.0f}})
        {
            auto* p = PluginHost::parameter (*instance, id);
            ASSERT_NE (p, nullptr) << id;
            p->setValueNotifyingHost (value);
        }

        instance->prepareToPlay (44100.0, 128);
        players.push_back (std::make_unique<Player> (*instance, 128));
    }

    // A start barrier: each thread counts itself in, then yields until both have, so the two
    // instances really process at the same time.
    std::atomic<int> ready{0};

    auto run = [&ready] (Player& player)
    {
        ++ready;
        while (ready.load() < 2)
            std::this_thread::yield();

        for (int block = 0; block < blocks; ++block)
        {
            juce::MidiBuffer midi;
            // Every 50 blocks four notes start at sample 7, one key higher each cycle; block 100
            // plays 50, 57, 62 and 66. Block 35 of each cycle stops them, giving 8 cycles over 400
            // blocks.
            if (block % 50 == 0)
                for (const int note : {48, 55, 60, 64})
                    midi.addEvent (juce::MidiMessage::noteOn (1, note + block / 50, (juce::uint8) 100), 7);
            if (block % 50 == 35)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);

            player.play (midi);
        }
    };

    // std::ref hands run the player itself; std::thread would otherwise copy its arguments.
    std::thread a (run, std::ref (*players[0]));
    std::thread b (run, std::ref (*players[1]));
    a.join();
    b.join();

    EXPECT_TRUE (players[0]->finite);
    EXPECT_GT (*std::max_element (players[0]->left.begin(), players[0]->left.end()), 0.01f);
    // Whole recordings must match bit for bit, not just within a tolerance.
    EXPECT_EQ (players[0]->left, players[1]->left);
    EXPECT_EQ (players[0]->right, players[1]->right);
}
