// A click that a round trip on the framework's display connection pulled into the X library's queue: the
// connection then has nothing left to read, so the framework's reader never wakes for it. The watch must hand
// it on within a few of its ticks, in an idle window, without any other event arriving.

#include "editor/QueuedInputWatch.h"
#include "support/DesktopUser.h"
#include "support/MessageLoop.h"
#include "support/X11Screen.h"

#include <gtest/gtest.h>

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
} // namespace

TEST (QueuedInputWatchOnScreen, HandsOnAClickThatARoundTripLeftInTheLibraryQueue)
{
    // The framework brings a window that the display hands a press to to the front, mapped, and gives it the
    // display's focus, even a window kept off the screen: the test takes the display for its turn, so that it
    // takes the focus from no other test's window (an open menu closes when its window loses the focus).
    WatchedWindow window;
    DesktopUser user (window);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    runMessageLoopFor (50); // the window's own setup events are read and handled

    X11Screen otherClient; // a second connection to the display, as another program sending input has
    ASSERT_TRUE (otherClient.isOpen()) << "no display: run under xvfb-run -a";
    otherClient.click ((X11Screen::WindowId) peer->getNativeHandle(), { 20, 20 });

    // A pointer query is a round trip on the framework's connection: the click, already on its way, is read
    // into the library's queue while the reply is awaited, and the connection is left with nothing to read.
    (void) juce::Desktop::getMousePosition();
    EXPECT_EQ (window.presses, 0);

    EXPECT_TRUE (pumpUntil ([&] { return window.presses == 1; }, 1000)) << "the click stayed in the queue";
}
