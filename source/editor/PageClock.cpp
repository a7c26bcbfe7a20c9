#include "editor/PageClock.h"

#include <algorithm>

namespace
{
double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }
} // namespace

PageClock::PageClock (juce::Component& pageToTick, juce::Timer& pageTimer, int rate)
    : page (pageToTick),
      timer (pageTimer),
      ticksPerSecond (rate),
      periodMs (1000.0 / rate),
      refreshClock (&pageToTick, [this] { refreshed(); })
{
    page.addComponentListener (this); // a page is built hidden: nothing ticks before the tab frame shows it
}

PageClock::~PageClock()
{
    page.removeComponentListener (this);
    timer.stopTimer();
}

// The tab frame shows and hides a page; putting the editor in a window, or taking it out, changes its hierarchy.
void PageClock::componentVisibilityChanged (juce::Component&) { follow(); }
void PageClock::componentParentHierarchyChanged (juce::Component&) { follow(); }

void PageClock::follow()
{
    const auto visible = page.isVisible();
    const auto shownNow = visible && ! ticking;
    ticking = visible;
    if (shownNow)
        tick (nowMs());

    // A window's refresh clock runs from the moment it has a peer; before that, and without one, the timer ticks.
    if (ticking && page.getPeer() == nullptr)
    {
        if (! timer.isTimerRunning())
            timer.startTimerHz (ticksPerSecond);
    }
    else
    {
        timer.stopTimer();
    }
}

void PageClock::tick (double now)
{
    dueMs = now + periodMs;
    timer.timerCallback();
}

void PageClock::refreshed()
{
    const auto now = nowMs();
    const auto halfFrame = 0.5 * std::min (now - lastRefreshMs, periodMs);
    lastRefreshMs = now;
    if (! ticking || timer.isTimerRunning() || now + halfFrame < dueMs)
        return;

    // The refresh nearest to the tick's time takes it, so that the page keeps its rate on average; after a stall
    // the ticks go on from now rather than catch up in a burst.
    const auto due = dueMs;
    timer.timerCallback();
    dueMs = std::max (due + periodMs, now + 0.5 * periodMs);
}
