// A click that a round trip on the framework's display connection pulled into the X library's queue: the
// connection then has nothing left to read, so the framework's reader never wakes for it. The watch must hand
// it on within a few of its ticks, in an idle window, without any other event arriving.

#include "editor/QueuedInputWatch.h"
#include "support/DesktopUser.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace
{
/** A window that counts the presses it is given and watches its queued input. */
struct WatchedWindow : juce::Component
{
    WatchedWindow() { setSize (200, 100); }
    void mouseDown (const juce::MouseEvent&) override { ++presses; }

    int presses = 0;
    QueuedInputWatch watch { *this };
};

/** Another client of the display, as the X server sees a second program (or a test driver) sending input. */
class OtherClient
{
public:
    OtherClient() : display (XOpenDisplay (nullptr)) {}
    ~OtherClient()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isOpen() const { return display != nullptr; }

    /** Sends a left-button press and release at `position` in `window`, and waits until the server has passed
        them on to the window's owner. */
    void click (::Window window, juce::Point<int> position)
    {
        for (const auto type : { ButtonPress, ButtonRelease })
        {
            XEvent event {};
            event.xbutton.type = type;
            event.xbutton.display = display;
            event.xbutton.window = window;
            event.xbutton.root = DefaultRootWindow (display);
            event.xbutton.x = position.x;
            event.xbutton.y = position.y;
            event.xbutton.button = Button1;
            event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            event.xbutton.same_screen = True;
            XSendEvent (display, window, False, NoEventMask, &event);
        }
        XSync (display, False);
    }

private:
    ::Display* display;
};
} // namespace

TEST (QueuedInputWatch, HandsOnAClickThatARoundTripLeftInTheLibraryQueue)
{
    WatchedWindow window;
    DesktopUser user (window);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    runMessageLoopFor (50); // the window's own setup events are read and handled

    OtherClient other;
    ASSERT_TRUE (other.isOpen()) << "no display: run under xvfb-run -a";
    other.click ((::Window) peer->getNativeHandle(), { 20, 20 });

    // A pointer query is a round trip on the framework's connection: the click, already on its way, is read
    // into the library's queue while the reply is awaited, and the connection is left with nothing to read.
    (void) juce::Desktop::getMousePosition();
    EXPECT_EQ (window.presses, 0);

    EXPECT_TRUE (pumpUntil ([&] { return window.presses == 1; }, 1000)) << "the click stayed in the queue";
}
