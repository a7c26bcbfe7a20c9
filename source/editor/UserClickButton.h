#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A button that tells a user's click apart from a state change pushed by code.

    A parameter attachment moves its button with a click notification, so `onClick` also runs when the host
    automates the parameter, a preset loads or another page sets it. Handlers that must answer the user alone
    (a status message, switching a second parameter) check `isUserClick()`: it is true while the button handles
    a click made with the mouse, the Return key or an accessibility press. */
template <typename ButtonBase>
class UserClickButton : public ButtonBase
{
public:
    using ButtonBase::ButtonBase;

    bool isUserClick() const noexcept { return userClick; }

protected:
    void mouseUp (const juce::MouseEvent& e) override
    {
        const juce::ScopedValueSetter<bool> clicking (userClick, true);
        ButtonBase::mouseUp (e);
    }

    // Return and accessibility presses arrive as the button's click command.
    void handleCommandMessage (int commandId) override
    {
        const juce::ScopedValueSetter<bool> clicking (userClick, true);
        ButtonBase::handleCommandMessage (commandId);
    }

private:
    bool userClick = false;
};

using UserClickTextButton = UserClickButton<juce::TextButton>;
using UserClickToggleButton = UserClickButton<juce::ToggleButton>;
