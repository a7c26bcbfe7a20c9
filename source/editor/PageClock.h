#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Ticks a page while it is visible, that is while its tab is the current one: a page in the background takes no
    ticks and repaints nothing, and a page that comes to the front ticks at once, so that it shows current values
    before it is first painted.

    In a window the ticks ride the refresh clock that the framework keeps for painting the window anyway, so a page
    at rest adds no wake-up of its own, and what a tick repaints is painted in the same refresh. Without a window
    (an editor painted into an image) the page's own timer ticks it. */
class PageClock : private juce::ComponentListener
{
public:
    /** Ticks `page` through the callback of `pageTimer`, its own timer, `ticksPerSecond` times a second. */
    PageClock (juce::Component& page, juce::Timer& pageTimer, int ticksPerSecond);
    ~PageClock() override;

    /** True while the page is visible, and so ticks. */
    bool isTicking() const noexcept { return ticking; }

private:
    void componentVisibilityChanged (juce::Component&) override;
    void componentParentHierarchyChanged (juce::Component&) override;

    /** Starts or stops the ticks with the page's visibility, on the window's refresh clock or on the timer. */
    void follow();
    void tick (double nowMs);
    void refreshed();

    juce::Component& page;
    juce::Timer& timer;
    const int ticksPerSecond;
    const double periodMs;
    bool ticking = false;
    double dueMs = 0.0;         // when the next tick is due, on the millisecond counter
    double lastRefreshMs = 0.0; // when the window's refresh clock last came by
    juce::VBlankAttachment refreshClock;

    JUCE_DECLARE_NON_COPYABLE (PageClock)
};
