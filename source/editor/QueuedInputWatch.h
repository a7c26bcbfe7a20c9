#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps a window's input from waiting unseen in the X client library's queue.

    The framework reads X events when the display connection becomes readable. A round trip made on the message
    thread (the tooltip window's pointer query, ten times a second) can pull a click that has just arrived into the
    library's own queue; the connection then has nothing left to read, and the click waits there until some later
    event arrives: a fraction of a second while the pages repaint, for ever in an idle window whose pointer stays
    still. This watch looks at that queue without any I/O and, when something waits in it, has the server send the
    window a message that nobody handles, so that the framework's own reader wakes and handles everything queued,
    in order. Where the windows are not X11 windows it does nothing.

    It looks once per display refresh, on the clock the framework keeps for each window's painting anyway (60 times
    a second on most displays), so it adds no wake-up of its own: a window at rest costs no more for it. */
class QueuedInputWatch
{
public:
    explicit QueuedInputWatch (juce::Component& watchedWindow);
    ~QueuedInputWatch();

private:
    void handOnQueuedInput();

    juce::Component& window;
   #if JUCE_LINUX || JUCE_BSD
    juce::VBlankAttachment refreshClock;
   #endif

    JUCE_DECLARE_NON_COPYABLE (QueuedInputWatch)
};
