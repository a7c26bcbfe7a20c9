/*
 * Starts a program in a session and process group of its own, with its output sent to a log file,
 * standard input read from /dev/null, and the caller's environment entries laid over this
 * process's. start() first ends any child it already has, so an object owns at most one child at a
 * time. hasExited() reaps the child without blocking and clears pid once it has, which isRunning()
 * and stop() rely on. stop() signals the whole group, polls for up to 5 s, then kills the group
 * and reaps the child.
 */
#include "ChildProgram.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
std::string findOnPath (const std::string& program)
{
    // A name with a slash is taken as a path as it stands and is only checked for being
    // executable.
    if (program.find ('/') != std::string::npos)
        return access (program.c_str(), X_OK) == 0 ? program : std::string();

    const char* path = std::getenv ("PATH");
    // With no PATH set, the search falls back to "/usr/bin:/bin".
    std::istringstream folders (path != nullptr ? path : "/usr/bin:/bin");

    for (std::string folder; std::getline (folders, folder, ':');)
    {
        // An empty PATH entry, as in "a::b" or a trailing colon, stands for the current folder.
        const auto candidate = (folder.empty() ? std::string (".") : folder) + "/" + program;
        if (access (candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

/** This process's environment with `overrides` put in place of entries of the same name. */
std::vector<std::string> environmentWith (const std::vector<std::string>& overrides)
{
    std::vector<std::string> result;
    for (auto** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text (*entry);
        // The name keeps its '=' so that an override "PATH=..." does not also replace
        // "PATHEXT=...".
        const auto name = text.substr (0, text.find ('=') + 1);
        bool replaced = false;
        for (const auto& o : overrides)
            replaced = replaced || o.compare (0, name.size(), name) == 0;
        if (! replaced)
            result.push_back (text);
    }
    result.insert (result.end(), overrides.begin(), overrides.end());
    return result;
}

// The pointers point into `texts`, which must outlive the result and must not grow meanwhile; the
// trailing null ends the list as execve expects.
std::vector<char*> pointersTo (std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (auto& text : texts)
        result.push_back (text.data());
    result.push_back (nullptr);
    return result;
}
} // namespace

bool ChildProgram::start (const std::vector<std::string>& args, const std::string& logFile,
                          const std::vector<std::string>& environment)
{
    stop();
    logPath = logFile;
    error.clear();

    const auto program = args.empty() ? std::string() : findOnPath (args.front());
    if (program.empty())
    {
        error = (args.empty() ? std::string ("nothing") : args.front()) + " cannot be found";
        return false;
    }

    // Everything the child needs is prepared before fork: after it, only async-signal-safe calls.
    auto argTexts = args;
    auto envTexts = environmentWith (environment);
    const auto argv = pointersTo (argTexts);
    const auto envp = pointersTo (envTexts);

    // Taken before fork so that the child can tell whether this process died before the child's
    // prctl took effect.
    const auto parent = getpid();
    const auto child = fork();
    if (child < 0)
    {
        error = "fork failed";
        return false;
    }

    if (child == 0)
    {
        // The new session makes the child lead its own group, so that stop() can reach anything it
        // starts in turn with kill(-pid).
        setsid();
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit (1);

        // The log is truncated on each start; should it fail to open, the child keeps this
        // process's output.
        const auto log = open (logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const auto nothing = open ("/dev/null", O_RDONLY);
        if (log >= 0)
        {
            dup2 (log, STDOUT_FILENO);
            dup2 (log, STDERR_FILENO);
        }
        if (nothing >= 0)
            dup2 (nothing, STDIN_FILENO);

        execve (program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails; 127 is the code shells use for a program that cannot be
        // run.
        _exit (127);
    }

    pid = child;
    return true;
}

bool ChildProgram::hasExited()
{
    int status = 0;
    // Once the child is reaped, pid is -1, and later calls return true at once without waiting
    // again.
    if (pid > 0 && waitpid (pid, &status, WNOHANG) == pid)
    {
        pid = -1;
        return true;
    }
    return pid <= 0;
}

void ChildProgram::stop (int signal)
{
    if (pid <= 0)
        return;

    // Before the child's setsid() there is no group yet: then the program alone is signalled.
    if (kill (-pid, signal) != 0)
        kill (pid, signal);
    // 100 polls of 50 ms give the child up to 5 s to end on `signal`.
    for (int i = 0; i < 100 && ! hasExited(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));

    if (pid > 0)
    {
        if (kill (-pid, SIGKILL) != 0)
            kill (pid, SIGKILL);
        // The blocking wait reaps the killed child, so that no zombie is left behind.
        waitpid (pid, nullptr, 0);
        pid = -1;
    }
}

std::string ChildProgram::logTail() const
{
    std::ifstream log (logPath);
    std::stringstream text;
    text << log.rdbuf();
    const auto all = text.str();
    // Only the last 2000 bytes are kept, enough for a failure message.
    return all.size() > 2000 ? all.substr (all.size() - 2000) : all;
}
