#pragma once

// The X display as a test reads it: windows found by size, clicks sent to them, and their pixels read back. Kept
// apart from the tests because the X headers' macros clash with GoogleTest's and the framework's names.

#include <juce_graphics/juce_graphics.h>

class X11Screen
{
public:
    using WindowId = unsigned long;

    /** Opens the display that DISPLAY names. */
    X11Screen();
    ~X11Screen();

    bool isOpen() const { return display != nullptr; }

    /** A viewable window without children under `top` (itself included) that has the given size, or 0: the
        innermost of a stack of embedded windows. */
    WindowId findWindowOfSize (WindowId top, int width, int height);

    /** A press and release of the left button at a point of the window, as the server would report them. Returns
        once the server has passed both on to the window's owner. */
    void click (WindowId window, juce::Point<int> at);

    /** How many pixels of the area differ clearly from its most common colour: the ink of whatever is drawn
        there. -1 when the area cannot be read. */
    int inkIn (WindowId window, juce::Rectangle<int> area);

    /** The window's pixels, for a look at what the test saw. */
    juce::Image grab (WindowId window, int width, int height);

    X11Screen (const X11Screen&) = delete;
    X11Screen& operator= (const X11Screen&) = delete;

private:
    void search (WindowId window, int width, int height, WindowId& found);

    void* display = nullptr;
};
