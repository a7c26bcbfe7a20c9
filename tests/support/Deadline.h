#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#ifndef TINKERBEAT_SLOWDOWN
 #define TINKERBEAT_SLOWDOWN 1
#endif

/** Runs `work` on the calling thread while a watchdog thread waits for it at most `seconds`, times how many times
    slower this build runs (the sanitizer and Debug builds), as CTest's time-outs are. A call that never returns
    cannot be stopped, only reported: the watchdog then fails the test, naming `what`, and ends the test program at
    once, so that a hang shows as this test's failure rather than as the test runner's time-out. */
template <typename Work>
void finishWithin (double releaseSeconds, const std::string& what, Work&& work)
{
    const double seconds = releaseSeconds * TINKERBEAT_SLOWDOWN;
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;

    std::thread watchdog ([&]
    {
        std::unique_lock<std::mutex> held (lock);
        if (finished.wait_for (held, std::chrono::duration<double> (seconds), [&] { return done; }))
            return;

        ADD_FAILURE() << what << " did not return within " << seconds << " s";
        std::fflush (stdout);
        std::fflush (stderr);
        std::_Exit (1);
    });

    work();

    {
        const std::lock_guard<std::mutex> held (lock);
        done = true;
    }
    finished.notify_all();
    watchdog.join();
}
