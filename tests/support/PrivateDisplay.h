#pragma once

// A display of a test program's own, for tests that read back what they see on the screen.

#include "support/WindowManagerAtoms.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace PrivateDisplay
{
/** Starts an X server of this process's own (Xvfb), names the window manager's atoms there and points DISPLAY at
    it, so that what the tests draw and read back is never covered by another program's window. The server ends
    with the process. Must run before anything in the process opens the display. False, leaving DISPLAY alone, when
    Xvfb cannot be started. */
inline bool start()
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

    const auto name = ":" + number;
    if (! nameWindowManagerAtoms (name.c_str()))
    {
        kill (child, SIGKILL);
        return false;
    }
    setenv ("DISPLAY", name.c_str(), 1);
    return true;
}
} // namespace PrivateDisplay
