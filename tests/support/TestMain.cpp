#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include "support/BareXServer.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Before the framework opens its display, so that test windows work on Xvfb without a window manager.
    prepareBareXServer();

    // Timers, the message thread and the parameter tree all need JUCE's GUI system.
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
