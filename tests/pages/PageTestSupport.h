#pragma once

// What the page tests share: a window on the (virtual) desktop, a user's mouse that clicks and drags the real
// controls through the window's peer, the message loop run for a while so that timers fire, and a recorder of
// the areas a component asks to repaint.

#include "support/VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <thread>

namespace juce
{
// The framework's own message pump step; its modal loops are switched off in this build.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace PageTest
{
/** Runs before main, so before the framework first looks the window manager's atoms up. */
inline const bool windowManagerAtomsInterned = VirtualDisplay::internWindowManagerAtoms();

/** Runs the message loop until `done` answers true or `timeoutMs` has passed; true when it was done. */
inline bool pumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}

/** Runs the message loop for `ms` milliseconds. */
inline void pumpFor (int ms)
{
    pumpUntil ([] { return false; }, ms);
}

/** Puts a component on the desktop as a window of its own, for as long as it lives. The window is placed away from
    the real pointer, so that only this test's mouse is ever over it. */
class DesktopWindow
{
public:
    explicit DesktopWindow (juce::Component& c) : component (c)
    {
        const auto pointer = juce::Desktop::getMousePosition();
        const auto x = pointer.x > 600 ? pointer.x - component.getWidth() - 100 : pointer.x + 100;
        component.setTopLeftPosition (x, 0);
        component.addToDesktop (0);
        component.setVisible (true);
        pumpFor (20);
    }

    ~DesktopWindow() { component.removeFromDesktop(); }

    DesktopWindow (const DesktopWindow&) = delete;
    DesktopWindow& operator= (const DesktopWindow&) = delete;

private:
    juce::Component& component;
};

/** A user's mouse: presses, drags and releases on real components through their window's peer, as the window
    system would report them. */
class UserMouse
{
public:
    void moveTo (juce::Component& target, juce::Point<float> local) { send (target, local, {}); }

    void moveTo (juce::Component& target) { moveTo (target, centreOf (target)); }

    void press (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods = {})
    {
        send (target, local, {});
        send (target, local, mods.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void dragTo (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods = {})
    {
        send (target, local, mods.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void release (juce::Component& target, juce::Point<float> local)
    {
        send (target, local, {});
    }

    void click (juce::Component& target, juce::ModifierKeys mods = {}) { click (target, centreOf (target), mods); }

    void click (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods = {})
    {
        time += 1000; // far enough from the last click not to make a double-click
        press (target, local, mods);
        release (target, local);
    }

    void doubleClick (juce::Component& target) { doubleClick (target, centreOf (target)); }

    void doubleClick (juce::Component& target, juce::Point<float> local)
    {
        click (target, local);
        time += 50;
        press (target, local);
        release (target, local);
    }

    /** Presses at the centre, moves vertically by `dy` pixels in steps and releases there. */
    void dragVertically (juce::Component& target, float dy)
    {
        time += 1000;
        const auto start = centreOf (target);
        press (target, start);
        for (int step = 1; step <= 8; ++step)
            dragTo (target, start + juce::Point<float> (0.0f, dy * (float) step / 8.0f));
        release (target, start + juce::Point<float> (0.0f, dy));
    }

    /** Moves the pointer onto the window, away from every control (the top-left corner). */
    void moveAway (juce::Component& anyComponentInWindow)
    {
        auto& top = *anyComponentInWindow.getTopLevelComponent();
        send (top, { 1.0f, 1.0f }, {});
    }

    static juce::Point<float> centreOf (juce::Component& c) { return c.getLocalBounds().getCentre().toFloat(); }

private:
    void send (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods)
    {
        auto* peer = target.getPeer();
        jassert (peer != nullptr); // the target must be in a window on the desktop
        if (peer == nullptr)
            return;

        const auto inPeer = peer->getComponent().getLocalPoint (&target, local);
        juce::ModifierKeys::currentModifiers = mods;
        time += 10;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    juce::int64 time = juce::Time::currentTimeMillis();
};

/** A user's keyboard: focuses a control and types a key into its window. */
inline void typeKey (juce::Component& target, const juce::KeyPress& key)
{
    target.grabKeyboardFocus();
    if (auto* peer = target.getPeer())
        peer->handleKeyPress (key);
}

/** Records the areas a component is asked to repaint, its children's included, in the component's own
    coordinates. Install with `RepaintRecorder::install`; the component owns it. */
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    static RepaintRecorder& install (juce::Component& c)
    {
        auto* recorder = new RepaintRecorder();
        c.setCachedComponentImage (recorder);
        recorder->clear();
        return *recorder;
    }

    void clear()
    {
        areas.clear();
        wholeComponent = false;
    }

    /** Total repainted pixels: the sum of the recorded rectangles' areas. */
    int totalArea() const
    {
        int sum = 0;
        for (const auto& r : areas)
            sum += r.getWidth() * r.getHeight();
        return sum;
    }

    juce::Array<juce::Rectangle<int>> areas;
    bool wholeComponent = false;

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { wholeComponent = true; return false; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return false; }
    void releaseResources() override {}
};

/** Paints a component and its children into an image at `scale`. */
inline juce::Image snapshot (juce::Component& c, float scale = 1.0f)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
}
} // namespace PageTest
