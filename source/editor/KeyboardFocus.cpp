#include "editor/KeyboardFocus.h"

namespace KeyboardFocus
{
void leaveToTyping (juce::Component& root)
{
    // A button wants the focus by default, and a focused button clicks itself on Return.
    if (dynamic_cast<juce::Button*> (&root) != nullptr)
        root.setWantsKeyboardFocus (false);

    // A click on a component that does not take the focus would pass it to the first sibling or ancestor that does.
    if (! root.getWantsKeyboardFocus())
        root.setMouseClickGrabsKeyboardFocus (false);

    for (auto* child : root.getChildren())
        leaveToTyping (*child);
}
} // namespace KeyboardFocus
