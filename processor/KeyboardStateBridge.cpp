#include "KeyboardStateBridge.h"

// The audio thread's side must never fall back on a lock inside the atomics.
static_assert (std::atomic<std::uint16_t>::is_always_lock_free &&
               std::atomic<std::uint32_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

namespace
{
std::uint16_t channelBit (int channel) noexcept
{
    return static_cast<std::uint16_t> (1u << (channel - 1));
}
} // namespace

KeyboardStateBridge::KeyboardStateBridge (juce::MidiKeyboardState& keyboardState) : state (keyboardState)
{
    state.addListener (this);
}

KeyboardStateBridge::~KeyboardStateBridge()
{
    state.removeListener (this);
}

void KeyboardStateBridge::takeInHostEvent (const juce::MidiMessage& message) noexcept
{
    // The audio thread is the table's only writer; the message thread only reads it. A data byte
    // above 127 (a malformed message) names no key.
    const int note = message.getNoteNumber();

    if ((message.isNoteOn() || message.isNoteOff()) && ! juce::isPositiveAndBelow (note, 128))
        return;

    if (message.isNoteOn())
    {
        hostHeld[(size_t) note].fetch_or (channelBit (message.getChannel()), std::memory_order_relaxed);
    }
    else if (message.isNoteOff())
    {
        hostHeld[(size_t) note].fetch_and (static_cast<std::uint16_t> (~channelBit (message.getChannel())),
                                           std::memory_order_relaxed);
    }
    else if (message.isAllNotesOff())
    {
        const auto keep = static_cast<std::uint16_t> (~channelBit (message.getChannel()));

        for (auto& held : hostHeld)
            held.fetch_and (keep, std::memory_order_relaxed);

        // Released after the table, so that a reader who sees the count also sees the keys let go.
        hostAllNotesOff[(size_t) message.getChannel() - 1].fetch_add (1, std::memory_order_release);
    }
}

void KeyboardStateBridge::addScreenNotes (juce::MidiBuffer& blockEvents) noexcept
{
    screenQueue.read (screenQueue.getNumReady())
        .forEach ([&] (int index) { blockEvents.addEvent (screenNotes[(size_t) index].bytes, 3, 0); });

    // After the queued notes, since a release kept aside was played after them.
    if (! anyReleaseDropped.exchange (false, std::memory_order_acquire))
        return;

    for (int note = 0; note < 128; ++note)
    {
        const auto channels = droppedReleases[(size_t) note].exchange (0, std::memory_order_relaxed);

        for (int channel = 1; channel <= 16; ++channel)
            if ((channels & channelBit (channel)) != 0)
            {
                const std::uint8_t release[3] = {static_cast<std::uint8_t> (0x80 | (channel - 1)),
                                                 static_cast<std::uint8_t> (note), 0};
                blockEvents.addEvent (release, 3, 0);
            }
    }
}

void KeyboardStateBridge::discardScreenNotes() noexcept
{
    screenQueue.read (screenQueue.getNumReady());
}

void KeyboardStateBridge::showHostNotes()
{
    showingHostNotes.store (true);

    // An all-notes-off lets go of every key of its channel, the ones held on screen too, as it
    // released their voices.
    for (int channel = 1; channel <= 16; ++channel)
    {
        const auto count = hostAllNotesOff[(size_t) channel - 1].load (std::memory_order_acquire);

        if (count != hostAllNotesOffShown[(size_t) channel - 1])
        {
            hostAllNotesOffShown[(size_t) channel - 1] = count;
            state.allNotesOff (channel);

            for (auto& shown : hostShown)
                shown = static_cast<std::uint16_t> (shown & ~channelBit (channel));
        }
    }

    for (int note = 0; note < 128; ++note)
    {
        const auto held = hostHeld[(size_t) note].load (std::memory_order_relaxed);
        const auto changed = static_cast<std::uint16_t> (held ^ hostShown[(size_t) note]);

        for (int channel = 1; channel <= 16; ++channel)
        {
            if ((changed & channelBit (channel)) == 0)
                continue;

            if ((held & channelBit (channel)) != 0)
                state.noteOn (channel, note, 1.0f);
            else
                state.noteOff (channel, note, 0.0f);
        }

        hostShown[(size_t) note] = held;
    }

    showingHostNotes.store (false);
}

void KeyboardStateBridge::handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    if (! showingHostNotes.load())
        queueScreenNote (juce::MidiMessage::noteOn (channel, note, velocity));
}

void KeyboardStateBridge::handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float)
{
    if (showingHostNotes.load())
        return;

    // A lost note-on only leaves a key silent; a lost release would leave a note sounding.
    if (! queueScreenNote (juce::MidiMessage::noteOff (channel, note)))
    {
        droppedReleases[(size_t) note].fetch_or (channelBit (channel), std::memory_order_relaxed);
        anyReleaseDropped.store (true, std::memory_order_release);
    }
}

bool KeyboardStateBridge::queueScreenNote (const juce::MidiMessage& message) noexcept
{
    const auto scope = screenQueue.write (1);

    if (scope.blockSize1 + scope.blockSize2 == 0)
        return false;

    const auto* data = message.getRawData();
    auto& slot = screenNotes[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
    slot.bytes[0] = data[0];
    slot.bytes[1] = data[1];
    slot.bytes[2] = data[2];
    return true;
}
