#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

// The host program runs JUCE's message manager on the main thread, as a DAW's UI thread would.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
