#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Who holds the keyboard in the editor. */
namespace KeyboardFocus
{
/** Leaves the keyboard to what takes typing. Below `root`, buttons (tabs, toggles and links included) stop taking
    the keyboard focus, so that Return after a click cannot run the clicked action again; and a click on anything
    that does not want the focus (a button, a step cell, a page) leaves the focus where it was instead of handing
    it to some neighbour. Text fields, combo boxes and the dialogs, which want the focus, keep it. */
void leaveToTyping (juce::Component& root);

/** The order in which the editor hands the keyboard on: the framework's, without the combo boxes. A combo box takes
    the keys when the user clicks it, and never by itself: not from a closing panel, a page put away or the Tab key,
    after which the arrow keys would change its choice unseen. */
std::unique_ptr<juce::ComponentTraverser> createTraverser();
} // namespace KeyboardFocus
