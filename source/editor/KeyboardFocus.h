#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Who holds the keyboard in the editor. */
namespace KeyboardFocus
{
/** Leaves the keyboard to what takes typing. Below `root`, buttons (tabs, toggles and links included) stop taking
    the keyboard focus, so that Return after a click cannot run the clicked action again; and a click on anything
    that does not want the focus (a button, a step cell, a page) leaves the focus where it was instead of handing
    it to some neighbour. Text fields, combo boxes and the dialogs, which want the focus, keep it. */
void leaveToTyping (juce::Component& root);
} // namespace KeyboardFocus
