#pragma once

#include "hosting/XErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Drives a component with pointer events through its window, as a user's hand would: the events enter at the
    window's peer, so hit-testing, transforms and the framework's click, drag and double-click logic all run.
    The window is put on the desktop (under Xvfb in the test runs), unmapped, for the helper's lifetime.

    The events come from a pen, which the framework treats like a mouse except that it takes a pen's position
    from its events alone: for a mouse it asks the X server, whose pointer is shared by every test process on
    the virtual display at the same time. So tests neither move nor depend on that pointer. (Touch, which would
    do the same, is not available on Linux.) */
class UserMouse
{
public:
    explicit UserMouse (juce::Component& windowToUse) : window (windowToUse)
    {
        ignoreXErrors();
        if (window.getPeer() == nullptr)
        {
            window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            addedToDesktop = true;
        }
        window.setVisible (true);

        // The component is visible, so it takes events, but its X window is not mapped: a mapped window would
        // take the display's input focus on the first click, from another test process's window, and expose
        // itself over other windows. Events entering at the peer need neither.
        if (auto* peer = window.getPeer(); peer != nullptr && addedToDesktop)
            peer->setVisible (false);
    }

    ~UserMouse()
    {
        if (addedToDesktop)
            window.removeFromDesktop();
    }

    /** A press and release at a point of `target` (its own coordinates; its centre by default). */
    void click (juce::Component& target, juce::Point<int> local)
    {
        press (target, local);
        release (target, local);
    }

    void click (juce::Component& target) { click (target, target.getLocalBounds().getCentre()); }

    /** A press at `from`, moves to `to` in a few steps and a release there, all in `target`'s coordinates. */
    void drag (juce::Component& target, juce::Point<int> from, juce::Point<int> to, int moves = 4)
    {
        press (target, from);
        for (int i = 1; i <= moves; ++i)
            moveTo (target, from + (to - from) * i / moves, juce::ModifierKeys::leftButtonModifier);
        release (target, to);
    }

    /** Two quick clicks at the same point. */
    void doubleClick (juce::Component& target, juce::Point<int> local)
    {
        click (target, local);
        press (target, local, false);
        release (target, local);
    }

    void doubleClick (juce::Component& target) { doubleClick (target, target.getLocalBounds().getCentre()); }

    /** A press; unless it continues a double-click, it comes long enough after the last one to count alone. */
    void press (juce::Component& target, juce::Point<int> local, bool separateClick = true)
    {
        if (separateClick)
            time += 2000;
        moveTo (target, local, {});
        moveTo (target, local, juce::ModifierKeys::leftButtonModifier);
    }

    void release (juce::Component& target, juce::Point<int> local) { moveTo (target, local, {}); }

    /** Moves the pointer with the given buttons held. */
    void moveTo (juce::Component& target, juce::Point<int> local, juce::ModifierKeys buttons)
    {
        auto* peer = window.getPeer();
        jassert (peer != nullptr);
        const auto inWindow = window.getLocalPoint (&target, local.toFloat());
        time += 20; // far enough apart to be separate events, close enough for a double-click

        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::pen, inWindow, buttons,
                                juce::MouseInputSource::defaultPressure, 0.0f, time);
    }

private:
    juce::Component& window;
    bool addedToDesktop = false;
    juce::int64 time = juce::Time::currentTimeMillis();
};
