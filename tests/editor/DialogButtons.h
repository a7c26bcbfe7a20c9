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
