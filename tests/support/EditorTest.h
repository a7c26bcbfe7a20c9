#pragma once

// A processor and its editor in a fresh home folder, for tests that act on the editor as a whole.

#include "support/DesktopUser.h"
#include "support/ScopedFreshHome.h"
#include "hosting/SetParameter.h"

#include "editor/HelpText.h"
#include "editor/PluginEditor.h"
#include "editor/Theme.h"

#include <gtest/gtest.h>

/** A processor and its editor in a fresh home folder, as a host opens them. */
class EditorTest : public ::testing::Test
{
protected:
    /** A status message as the strip shows it: the text, " - " and the key's help text when there is one. */
    static juce::String withHelp (const juce::String& text, const char* helpKey)
    {
        const auto help = HelpText::lookup (helpKey);
        return help.isEmpty() ? text : text + " - " + help;
    }

    /** Lets the transient message run out (2 seconds of the editor's 30 Hz clock). */
    void expireMessage()
    {
        for (int tick = 0; tick < 60; ++tick)
            editor.timerCallback();
    }

    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    TinkerbeatAudioProcessorEditor editor { processor };
    DrumProcessor& drums = processor.drumProcessor;
};
