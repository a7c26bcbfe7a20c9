#include "PrivateJackServer.h"

#include <jack/jack.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
std::string findOnPath (const std::string& program)
{
    const char* path = std::getenv ("PATH");
    std::istringstream folders (path != nullptr ? path : "/usr/bin:/bin");

    for (std::string folder; std::getline (folders, folder, ':');)
    {
        const auto candidate = (folder.empty() ? std::string (".") : folder) + "/" + program;
        if (access (candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

void ignoreJackMessage (const char*) {}
} // namespace

bool PrivateJackServer::start (const std::string& nameToUse, const std::string& logFile, int sampleRate, int periodSize)
{
    stop();
    serverName = nameToUse;
    logPath = logFile;
    error.clear();

    const auto jackd = findOnPath ("jackd");
    if (jackd.empty())
    {
        error = "jackd is not installed (scripts/setup.sh installs jackd2)";
        return false;
    }

    // Synchronous mode: each cycle waits for every client, so on a loaded machine a late player makes the server
    // late rather than leaving the recorder a half-written period. The timeout is generous for the same reason.
    std::vector<std::string> args { "jackd", "--no-realtime", "--sync", "-t", "5000", "-n", serverName,
                                    "-d", "dummy", "-r", std::to_string (sampleRate), "-p", std::to_string (periodSize),
                                    "-C", "2", "-P", "2" };
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back (arg.data());
    argv.push_back (nullptr);

    const auto parent = getpid();
    const auto child = fork();
    if (child < 0)
    {
        error = "fork failed";
        return false;
    }

    if (child == 0)
    {
        // Only async-signal-safe calls until exec.
        setsid();
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit (1);

        const auto log = open (logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const auto nothing = open ("/dev/null", O_RDONLY);
        if (log >= 0)
        {
            dup2 (log, STDOUT_FILENO);
            dup2 (log, STDERR_FILENO);
        }
        if (nothing >= 0)
            dup2 (nothing, STDIN_FILENO);

        execv (jackd.c_str(), argv.data());
        _exit (127);
    }

    pid = child;

    // libjack reports every refused connection on stderr; the polling below expects some.
    jack_set_error_function (ignoreJackMessage);
    jack_set_info_function (ignoreJackMessage);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (hasExited())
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

bool PrivateJackServer::hasExited()
{
    int status = 0;
    if (pid > 0 && waitpid (pid, &status, WNOHANG) == pid)
    {
        pid = -1;
        return true;
    }
    return false;
}

void PrivateJackServer::stop()
{
    if (pid <= 0)
        return;

    // Before the child's setsid() there is no group yet: then the server alone is signalled.
    if (kill (-pid, SIGTERM) != 0)
        kill (pid, SIGTERM);
    for (int i = 0; i < 100 && ! hasExited(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));

    if (pid > 0)
    {
        if (kill (-pid, SIGKILL) != 0)
            kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
        pid = -1;
    }
}

std::string PrivateJackServer::logTail() const
{
    std::ifstream log (logPath);
    std::stringstream text;
    text << log.rdbuf();
    const auto all = text.str();
    return all.size() > 2000 ? all.substr (all.size() - 2000) : all;
}
