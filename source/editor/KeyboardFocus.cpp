#include "editor/KeyboardFocus.h"

#include <algorithm>
#include <vector>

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

namespace
{
bool isComboBox (const juce::Component* c) { return dynamic_cast<const juce::ComboBox*> (c) != nullptr; }

/** The framework's traverser, which the editor's components all reach through their parents, minus the combo boxes. */
class TraverserWithoutComboBoxes final : public juce::KeyboardFocusTraverser
{
public:
    juce::Component* getNextComponent (juce::Component* current) override
    {
        auto* next = KeyboardFocusTraverser::getNextComponent (current);
        while (isComboBox (next))
            next = KeyboardFocusTraverser::getNextComponent (next);
        return next;
    }

    juce::Component* getPreviousComponent (juce::Component* current) override
    {
        auto* previous = KeyboardFocusTraverser::getPreviousComponent (current);
        while (isComboBox (previous))
            previous = KeyboardFocusTraverser::getPreviousComponent (previous);
        return previous;
    }

    juce::Component* getDefaultComponent (juce::Component* parent) override
    {
        const auto all = getAllComponents (parent);
        return all.empty() ? nullptr : all.front();
    }

    std::vector<juce::Component*> getAllComponents (juce::Component* parent) override
    {
        auto all = KeyboardFocusTraverser::getAllComponents (parent);
        all.erase (std::remove_if (all.begin(), all.end(), isComboBox), all.end());
        return all;
    }
};
} // namespace

std::unique_ptr<juce::ComponentTraverser> createTraverser()
{
    return std::make_unique<TraverserWithoutComboBoxes>();
}
} // namespace KeyboardFocus
