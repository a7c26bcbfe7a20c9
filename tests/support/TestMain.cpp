#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Timers, the message thread and the parameter tree all need JUCE's GUI system.
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
