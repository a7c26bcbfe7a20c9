#pragma once

#include "support/DesktopUser.h"

#include <chrono>
#include <functional>
#include <thread>

/** Runs the message loop on the calling (message) thread for a while, so that timers fire and posted calls and
    repaints happen. The build forbids modal loops, which takes away MessageManager::runDispatchLoopUntil. */
inline void runMessageLoopFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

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

/** Runs the message loop until `done` answers true or a timer of `periodMs` started now has fired `periods` times.
    Whatever another timer of that period does at its next tick has happened by then, however slow the machine:
    true when `done` came first. */
inline bool pumpForPeriods (const std::function<bool()>& done, int periodMs, int periods)
{
    struct Clock : juce::Timer
    {
        int fired = 0;
        void timerCallback() override { ++fired; }
    } clock;
    clock.startTimer (periodMs);

    pumpUntil ([&] { return done() || clock.fired >= periods; }, 60000);
    return done();
}
