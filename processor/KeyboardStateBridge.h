#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

/** Carries notes between the on-screen keyboard's state and the audio thread without a lock.

    juce::MidiKeyboardState locks while it calls its listeners and while it merges its notes into a
    buffer, so an audio thread merging through it would wait whenever the message thread clicks a key
    or redraws the keyboard. Here neither thread waits for the other:

    - Notes played on screen reach the bridge as a listener of the state, on the thread that played
      them, and go into a fixed-size queue that the audio thread empties at its next block.
    - The host's notes are kept by the audio thread as a table of held keys, one bit per channel; the
      message thread copies what changed into the state when it is ready to show it. A table cannot
      overflow or go stale while no editor looks at it, and an editor opened later shows the keys the
      host holds at that moment.

    A full queue drops the notes that do not fit rather than wait or allocate; a release that does not
    fit is kept aside and still reaches the audio thread, so that no note is left sounding.
*/
class KeyboardStateBridge : private juce::MidiKeyboardState::Listener
{
public:
    explicit KeyboardStateBridge (juce::MidiKeyboardState& keyboardState);
    ~KeyboardStateBridge() override;

    /** Audio thread: notes a host event in the table of held keys (note-ons, note-offs and all notes
        off; everything else is ignored). */
    void takeInHostEvent (const juce::MidiMessage& message) noexcept;

    /** Audio thread: adds the notes played on screen since the last call at the start of the block. */
    void addScreenNotes (juce::MidiBuffer& blockEvents) noexcept;

    /** Forgets the notes played on screen that the audio thread has not taken yet. Called where the
        audio thread would be, while no block is processed. */
    void discardScreenNotes() noexcept;

    /** Message thread: brings the keyboard state up to date with the keys the host holds. */
    void showHostNotes();

    /** How many notes played on screen can wait for the audio thread at once. */
    static constexpr int screenQueueSize = 511;

    /** The most notes addScreenNotes adds to one block: a full queue, then a release kept aside for
        every key of every channel. */
    static constexpr int maxNotesPerBlock = screenQueueSize + 128 * 16;

private:
    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override;

    bool queueScreenNote (const juce::MidiMessage& message) noexcept;

    juce::MidiKeyboardState& state;

    // Played on screen, waiting for the audio thread. The queue keeps one slot free to tell full from
    // empty.
    struct ScreenNote
    {
        std::uint8_t bytes[3];
    };

    juce::AbstractFifo screenQueue{screenQueueSize + 1};
    std::array<ScreenNote, screenQueueSize + 1> screenNotes{};

    // Releases that found the queue full, one bit per channel for each note.
    std::array<std::atomic<std::uint16_t>, 128> droppedReleases{};
    std::atomic<bool> anyReleaseDropped{false};

    // Written by the audio thread: the keys the host holds, and how often each channel received all
    // notes off.
    std::array<std::atomic<std::uint16_t>, 128> hostHeld{};
    std::array<std::atomic<std::uint32_t>, 16> hostAllNotesOff{};

    // Message thread: what of the host's has been copied into the state so far. While it copies, the
    // state's calls back into this listener are the host's notes, not the screen's.
    std::array<std::uint16_t, 128> hostShown{};
    std::array<std::uint32_t, 16> hostAllNotesOffShown{};
    std::atomic<bool> showingHostNotes{false};

    JUCE_DECLARE_NON_COPYABLE (KeyboardStateBridge)
};
