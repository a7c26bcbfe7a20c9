#pragma once

#include "ChildProgram.h"

#include <string>

/** A JACK server of the tests' own on the dummy back end: no sound card needed, and no other program's
    server is touched. It runs in a process group of its own, which stop() ends as a whole; should the tests
    die first, the kernel ends it with them. */
class PrivateJackServer
{
public:
    /** Starts `jackd` under the given server name, writing its output to `logFile`, and waits until a client
        can connect. False (with the reason in lastError()) when it does not come up in time. */
    bool start (const std::string& serverName, const std::string& logFile, int sampleRate, int periodSize);

    /** Ends the server's process group: politely, then for good. Safe to call twice. */
    void stop() { server.stop(); }

    ~PrivateJackServer() { stop(); }

    /** True while the server process lives. */
    bool isRunning() { return server.isRunning(); }
    const std::string& name() const { return serverName; }
    const std::string& lastError() const { return error; }

    /** The end of the server's log, for failure messages. */
    std::string logTail() const { return server.logTail(); }

private:
    bool acceptsClients() const;

    ChildProgram server;
    std::string serverName;
    std::string error;
};
