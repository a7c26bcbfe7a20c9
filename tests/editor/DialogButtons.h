#pragma once

#include "editor/InlineDialog.h"

#include <gtest/gtest.h>

/** The dialog's button with this text; when it has none, a test failure and a stand-in button. */
inline juce::TextButton& dialogButton (InlineDialog& dialog, const juce::String& text)
{
    for (auto* child : dialog.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == text)
            return *b;

    ADD_FAILURE() << "no button " << text;
    static juce::TextButton none;
    return none;
}

/** The dialog's text field at `index`, in the order they were added; when it has none, a test failure and a
    stand-in field. */
inline juce::TextEditor& dialogField (InlineDialog& dialog, int index = 0)
{
    int seen = 0;
    for (auto* child : dialog.getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*> (child))
            if (seen++ == index)
                return *field;

    ADD_FAILURE() << "no field " << index;
    static juce::TextEditor none;
    return none;
}
