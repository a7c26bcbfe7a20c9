#pragma once

#include "support/DesktopUser.h"

#include <chrono>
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
