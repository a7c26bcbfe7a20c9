#pragma once

// Windows in tests: a display of the tests' own, and the window manager's atoms that a bare X server lacks.

#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace VirtualDisplay
{
/** A bare X server (the tests' virtual display) knows none of the window manager's atoms until a client creates
    them, and the framework sets some of them on every window without checking. Creates them through a connection
    of our own, kept open for the life of the process so that the server does not reset and forget them. False
    when there is no display. */
inline bool internWindowManagerAtoms()
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return false;

    // Loaded at run time, as the framework loads it, so that test programs need not link it.
    auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (x11 == nullptr)
        return false;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using Flush = int (*) (void*);
    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
    auto flush = reinterpret_cast<Flush> (dlsym (x11, "XFlush"));
    if (openDisplay == nullptr || internAtom == nullptr || flush == nullptr)
        return false;

    auto* display = openDisplay (nullptr);
    if (display == nullptr)
        return false;

    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                        "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE",
                        "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE", "_MOTIF_WM_HINTS",
                        "_NET_WM_ALLOWED_ACTIONS" })
        internAtom (display, name, 0);
    flush (display);
    return true;
}

/** Starts an X server of this process's own (Xvfb) and points DISPLAY at it, so that what the tests draw and read
    back is never covered by another program's window. The server ends with the process. Must run before anything
    in the process opens the display. False, leaving DISPLAY alone, when Xvfb cannot be started. */
inline bool startPrivateDisplay()
{
    int pipeEnds[2];
    if (pipe (pipeEnds) != 0)
        return false;

    const auto parent = getpid();
    const auto child = fork();
    if (child < 0)
        return false;

    if (child == 0)
    {
        // Only async-signal-safe calls until exec.
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit (1);

        close (pipeEnds[0]);
        const auto nothing = open ("/dev/null", O_RDWR);
        dup2 (nothing, 0);
        dup2 (nothing, 1);
        dup2 (nothing, 2);
        if (pipeEnds[1] != 3)
        {
            dup2 (pipeEnds[1], 3);
            close (pipeEnds[1]);
        }
        execlp ("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp", (char*) nullptr);
        _exit (127);
    }

    close (pipeEnds[1]);

    // The server writes its display number once it accepts clients.
    std::string number;
    pollfd waitFor { pipeEnds[0], POLLIN, 0 };
    while (poll (&waitFor, 1, 10000) > 0)
    {
        char c = 0;
        if (read (pipeEnds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close (pipeEnds[0]);

    if (number.empty())
    {
        kill (child, SIGKILL);
        return false;
    }

    setenv ("DISPLAY", (":" + number).c_str(), 1);
    return true;
}
} // namespace VirtualDisplay
