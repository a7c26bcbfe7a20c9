// One private JACK server per test program run, started before the first test and stopped after the last,
// whatever the tests did. CTest runs each test in a program run of its own, so runs never share a server.

#include "PrivateJackServer.h"
#include "StandaloneRig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
PrivateJackServer server;
std::string startProblem = "the JACK server has not been started";

/** JACK keeps at most eight servers in its registry (/dev/shm/jack-shm-registry); a server that died without
    shutting down keeps its entry until one of the same name starts. */
std::string registryHint()
{
    if (server.logTail().find ("Too many servers already active") == std::string::npos)
        return {};
    return "\nJACK's registry is full: servers that died without shutting down still hold their entries.";
}

class JackServerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const std::string work = TINKERBEAT_STANDALONE_TEST_WORK;
        mkdir (work.c_str(), 0755);

        const auto name = "tinkerbeat-gtest-" + std::to_string (getpid());
        log = work + "/" + name + ".log";

        // Every JACK client of this process, the holder's included, finds the server through this variable.
        setenv ("JACK_DEFAULT_SERVER", name.c_str(), 1);

        if (server.start (name, log, StandaloneRig::kSampleRate, StandaloneRig::kPeriod))
            startProblem.clear();
        else
            startProblem = server.lastError() + "; its log (" + log + "):\n" + server.logTail() + registryHint();
    }

    void TearDown() override
    {
        server.stop();

        // The server's log only matters when something failed.
        if (::testing::UnitTest::GetInstance()->Passed())
            std::remove (log.c_str());
    }

private:
    std::string log;
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment (new JackServerEnvironment);
} // namespace

const std::string& privateJackServerName() { return server.name(); }

std::string privateJackServerProblem()
{
    if (! startProblem.empty())
        return startProblem;
    return server.isRunning() ? std::string() : "the JACK server has stopped; its log:\n" + server.logTail();
}
