#pragma once

// What the page tests share: a page in a window of its own that a user's mouse and keyboard reach through the
// window's peer, and the message loop run until something happens (timers, asynchronous updates).

#include "support/DesktopUser.h"
#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <thread>

namespace PageTest
{
using ::pumpForPeriods;
using ::pumpUntil;
using ::runMessageLoopFor;

/** A user of a page (or the whole editor) in a window of its own, hidden unless the test asks for it on the
    screen: the test's mouse reaches it through the window, while the real pointer, which other test programs on
    the same display move, never hovers it. */
class PageUser : public DesktopUser
{
public:
    explicit PageUser (juce::Component& content, Placement placement = Placement::hidden)
        : DesktopUser (content, placement)
    {
        runMessageLoopFor (20);
    }

    using DesktopUser::click;

    /** A click on the centre with `keys` (Alt, Shift ...) held: the framework reads held keys from its current
        modifiers, not from the mouse event. */
    void click (juce::Component& target, juce::ModifierKeys keys)
    {
        juce::ModifierKeys::currentModifiers = keys;
        click (target);
        juce::ModifierKeys::currentModifiers = {};
    }

    /** Presses on the centre, drags vertically by `dy` pixels in steps (negative is up) and lets go there. */
    void dragVertically (juce::Component& target, int dy)
    {
        const auto start = target.getLocalBounds().getCentre();
        press (target, start);
        for (int step = 1; step <= 8; ++step)
            dragTo (target, start + juce::Point<int> (0, dy * step / 8));
        release (target, start + juce::Point<int> (0, dy));
    }

    /** Focuses a control, as a click or a tab would, and types a key into it. The keyboard focus is the display's:
        the page must be on the screen (`onScreen`), in a suite named "...OnScreen". */
    void typeKey (juce::Component& target, const juce::KeyPress& key)
    {
        if (focus (target))
            pressKey (key);
    }
};
} // namespace PageTest
