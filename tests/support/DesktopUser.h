#pragma once

#include "hosting/XErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace juce
{
// The framework's own step of its message loop; the test program has no loop running.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

/** Delivers every message already posted (asynchronous calls, command messages, repaints), without waiting for
    timers that have not fired. */
inline void dispatchPendingMessages()
{
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** Puts a component in a window of its own and acts on it as a person with a mouse would. Events go through the
    window's peer, so hit testing, mouse listeners, button clicks and double-click detection are the framework's
    own. Needs a display: the suite runs under xvfb-run.

    Test programs share the display, with its one pointer and its one keyboard focus. By default the window sits
    off the screen and is never mapped: it covers no other program's window, the pointer never reaches it and it
    never takes the focus, so any number of such tests run side by side. A test that needs the display itself (the
    real pointer, the keyboard focus, the window on the screen) asks for `onScreen`, which maps the window, and
    names its suite "...OnScreen": CTest then runs it alone on the display. */
class DesktopUser
{
public:
    enum class Placement
    {
        hidden,
        onScreen
    };

    explicit DesktopUser (juce::Component& windowContent, Placement placement = Placement::hidden)
        : window (windowContent)
    {
        if (std::getenv ("DISPLAY") == nullptr)
            ADD_FAILURE() << "this test opens a window: run it under xvfb-run -a";

        if (placement == Placement::hidden)
            window.setTopLeftPosition (-4000, -4000);
        else
            expectTheDisplayToItself();

        ignoreXErrors();
        if (auto* topLevel = dynamic_cast<juce::TopLevelWindow*> (&window))
            topLevel->addToDesktop(); // with the style its own frame asks for
        else
            window.addToDesktop (0);
        window.setVisible (true);

        if (auto* peer = window.getPeer(); peer != nullptr && placement == Placement::hidden)
            peer->setVisible (false); // the component stays visible and takes events; its X window stays unmapped
    }

    ~DesktopUser()
    {
        if (window.isOnDesktop())
            window.removeFromDesktop();
    }

    /** Gives `target` the keyboard focus, as a click or the Tab key would, and waits until it has it: another
        program may hold the display's focus for a moment. Only a window on the screen can take the focus. */
    bool focus (juce::Component& target)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + 5000.0;
        while (! target.hasKeyboardFocus (true))
        {
            if (juce::Time::getMillisecondCounterHiRes() > end)
            {
                ADD_FAILURE() << "the keyboard focus never came: does the test hold the display, with its window on the screen?";
                return false;
            }
            target.grabKeyboardFocus();
            dispatchPendingMessages();
            if (! target.hasKeyboardFocus (true))
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        return true;
    }

    /** Press, then release, at `local` in `target`'s coordinates (its centre by default). */
    void click (juce::Component& target, juce::Point<int> local)
    {
        press (target, local);
        release (target, local);
    }

    void click (juce::Component& target) { click (target, target.getLocalBounds().getCentre()); }

    /** Two clicks in quick succession. */
    void doubleClick (juce::Component& target, juce::Point<int> local)
    {
        click (target, local);
        clock += 40;
        send (target, local, juce::ModifierKeys::leftButtonModifier);
        release (target, local);
    }

    void doubleClick (juce::Component& target) { doubleClick (target, target.getLocalBounds().getCentre()); }

    void press (juce::Component& target, juce::Point<int> local)
    {
        clock += 1000; // separate presses never count as a double-click
        send (target, local, {});
        clock += 20;
        send (target, local, juce::ModifierKeys::leftButtonModifier);
    }

    void dragTo (juce::Component& target, juce::Point<int> local)
    {
        clock += 20;
        send (target, local, juce::ModifierKeys::leftButtonModifier);
    }

    void release (juce::Component& target, juce::Point<int> local)
    {
        clock += 20;
        send (target, local, {});
    }

    /** The pointer moves to `local` with no button down; a point outside the window takes it off the window. */
    void moveTo (juce::Component& target, juce::Point<int> local) { release (target, local); }

    /** A key press as the window delivers it: to the component with the keyboard focus, else to the window. */
    bool pressKey (const juce::KeyPress& key)
    {
        auto* peer = window.getPeer();
        return peer != nullptr && peer->handleKeyPress (key);
    }

private:
    /** A window on the screen takes the display from tests running beside this one: CTest keeps them apart only
        for suites named "...OnScreen". */
    static void expectTheDisplayToItself()
    {
        if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
            if (! juce::String (test->test_suite_name()).endsWith ("OnScreen"))
                ADD_FAILURE() << "a window on the screen needs the display to itself: name the suite \"...OnScreen\"";
    }

    void send (juce::Component& target, juce::Point<int> local, juce::ModifierKeys buttons)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto inWindow = window.getLocalPoint (&target, local).toFloat();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                clock);
    }

    juce::Component& window;
    juce::int64 clock = juce::Time::currentTimeMillis();
};
