#include "PrivateJackServer.h"

#include <jack/jack.h>

#include <chrono>
#include <thread>

namespace
{
void ignoreJackMessage (const char*) {}
} // namespace

bool PrivateJackServer::start (const std::string& nameToUse, const std::string& logFile, int sampleRate, int periodSize)
{
    stop();
    serverName = nameToUse;
    error.clear();

    // Synchronous mode: each cycle waits for every client, so on a loaded machine a late player makes the server
    // late rather than leaving the recorder a half-written period. The timeout is generous for the same reason.
    if (! server.start ({ "jackd", "--no-realtime", "--sync", "-t", "5000", "-n", serverName, "-d", "dummy",
                          "-r", std::to_string (sampleRate), "-p", std::to_string (periodSize), "-C", "2", "-P", "2" },
                        logFile))
    {
        error = server.lastError() + " (scripts/setup.sh installs jackd2)";
        return false;
    }

    // libjack reports every refused connection on stderr; the polling below expects some.
    jack_set_error_function (ignoreJackMessage);
    jack_set_info_function (ignoreJackMessage);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (server.hasExited())
        {
            error = "jackd exited at start-up";
            return false;
        }
        if (acceptsClients())
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    error = "jackd did not accept clients within 20 s";
    stop();
    return false;
}

bool PrivateJackServer::acceptsClients() const
{
    jack_status_t status {};
    auto* client = jack_client_open ("tinkerbeat-probe", (jack_options_t) (JackNoStartServer | JackServerName), &status,
                                     serverName.c_str());
    if (client == nullptr)
        return false;

    jack_client_close (client);
    return true;
}
