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

//==============================================================================
ComboBoxesGiveKeysBack::ComboBoxesGiveKeysBack (juce::Component& b) : body (b)
{
    // A listener of the body hears the clicks of everything below it, boxes added later and re-made labels too.
    body.addMouseListener (this, true);
}

ComboBoxesGiveKeysBack::~ComboBoxesGiveKeysBack() { body.removeMouseListener (this); }

void ComboBoxesGiveKeysBack::mouseDown (const juce::MouseEvent& e)
{
    // The click lands on the box or on the label that shows its text, which passes the focus on to the box.
    auto* box = dynamic_cast<juce::ComboBox*> (e.eventComponent);
    if (box == nullptr && e.eventComponent != nullptr)
        box = e.eventComponent->findParentComponentOfClass<juce::ComboBox>();
    if (box == nullptr || box->isTextEditable())
        return;

    // The box has just taken the keys (the framework focuses a clicked component before telling its listeners).
    // Its menu opens on a later message and, being modal, takes the keys from whoever holds them while it is open.
    for (auto* holder = box->getParentComponent(); holder != nullptr; holder = holder->getParentComponent())
    {
        if (holder->getWantsKeyboardFocus())
        {
            if (holder->isShowing())
                holder->grabKeyboardFocus();
            return;
        }
    }
}
} // namespace KeyboardFocus
