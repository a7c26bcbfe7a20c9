#pragma once

#include "editor/PluginEditor.h"

#include <utility>

/** Passes the arguments to the showFeedback of the editor that holds the component; a component not (yet) inside
    an editor posts nothing. */
template <typename... Args>
void postFeedback (const juce::Component& from, Args&&... args)
{
    if (auto* editor = from.findParentComponentOfClass<TinkerbeatAudioProcessorEditor>())
        editor->showFeedback (std::forward<Args> (args)...);
}
