#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A page's clock runs only while the page is visible, that is while its tab is the current one: a page in the
    background takes no ticks and repaints nothing. A page that comes to the front ticks at once, so that it shows
    current values before it is first painted. */
namespace PageClock
{
/** Starts or stops `clock` to match the page's visibility; the tab frame tells the page through visibilityChanged
    whenever it shows or hides it. */
inline void followVisibility (const juce::Component& page, juce::Timer& clock, int ticksPerSecond)
{
    if (! page.isVisible())
    {
        clock.stopTimer();
    }
    else if (! clock.isTimerRunning())
    {
        clock.timerCallback();
        clock.startTimerHz (ticksPerSecond);
    }
}
} // namespace PageClock
