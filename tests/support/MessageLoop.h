#pragma once

#include <juce_events/juce_events.h>

#include <thread>

namespace juce
{
// The framework's own step of its message loop on Linux. The build forbids modal loops, which takes away
// MessageManager::runDispatchLoopUntil, so tests drive the loop with the step it is made of.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

/** Runs the message loop on the calling (message) thread for a while: posted calls, timers, repaints. */
inline void runMessageLoopFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
}
