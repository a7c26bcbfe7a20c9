// The framework's X11 declarations are only visible to a file that asks for them before its first framework include.
// The platform macros come with that include, so the compiler's own are asked here.
#if defined (__linux__) || defined (__FreeBSD__) || defined (__NetBSD__) || defined (__OpenBSD__)
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif
#include "editor/QueuedInputWatch.h"

// A refresh comes often enough that a click never waits noticeably; the check reads no socket and costs next to
// nothing. The attachment follows the window onto whatever peer it gets, also one made after this watch.
QueuedInputWatch::QueuedInputWatch (juce::Component& watchedWindow)
    : window (watchedWindow)
   #if JUCE_LINUX || JUCE_BSD
      , refreshClock (&watchedWindow, [this] { handOnQueuedInput(); })
   #endif
{
}

QueuedInputWatch::~QueuedInputWatch() = default;

void QueuedInputWatch::handOnQueuedInput()
{
   #if JUCE_LINUX || JUCE_BSD
    // The display connection is opened with the first window, which may come after this watch.
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    auto* peer = window.getPeer();
    if (display == nullptr || peer == nullptr)
        return;

    const auto& x11 = *juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (x11.xEventsQueued (display, QueuedAlready) == 0)
        return;

    // A client message of no type: the framework's reader passes over it, after everything queued before it.
    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.display = display;
    wake.xclient.window = (::Window) peer->getNativeHandle();
    wake.xclient.message_type = None;
    wake.xclient.format = 32;
    x11.xSendEvent (display, wake.xclient.window, False, NoEventMask, &wake);
    x11.xFlush (display);
   #endif
}
