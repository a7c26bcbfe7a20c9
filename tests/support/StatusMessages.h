#pragma once

// The editor's status strip as the tests read it: a message with its help text, and the clock that ends it.

#include "editor/HelpText.h"
#include "editor/PluginEditor.h"

/** A status message as the strip shows it: the text, then " - " and the help text of the key when it has one. */
inline juce::String withHelp (const juce::String& text, const juce::String& helpKey)
{
    const auto help = HelpText::lookup (helpKey);
    return help.isEmpty() ? text : text + " - " + help;
}

/** Lets the transient status message run out: 2 seconds of the editor's 30 Hz message clock. */
inline void expireStatusMessage (TinkerbeatAudioProcessorEditor& editor)
{
    for (int tick = 0; tick < 60; ++tick)
        editor.timerCallback();
}
