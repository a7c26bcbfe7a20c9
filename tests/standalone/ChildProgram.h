#pragma once

#include <csignal>
#include <string>
#include <sys/types.h>
#include <vector>

/** A program the tests start and own: it runs in a process group of its own, which stop() ends as a whole, and
    the kernel ends it should the tests die first. */
class ChildProgram
{
public:
    /** Starts args[0] (looked up on PATH when it has no slash) with extra "NAME=value" environment entries,
        writing its output to `logFile`. False (with the reason in lastError()) when it cannot be started. */
    bool start (const std::vector<std::string>& args, const std::string& logFile,
                const std::vector<std::string>& environment = {});

    /** Sends `signal` to the group and waits up to 5 s for the program to end, then ends it for good. Safe to call
        twice. */
    void stop (int signal = SIGTERM);

    ~ChildProgram() { stop(); }

    bool hasExited();
    bool isRunning() { return pid > 0 && ! hasExited(); }
    const std::string& lastError() const { return error; }

    /** The end of the program's log, for failure messages. */
    std::string logTail() const;

private:
    pid_t pid = -1;
    std::string logPath;
    std::string error;
};
