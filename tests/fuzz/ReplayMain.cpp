// The fuzz targets' entry points through a plain main, for the builds without libFuzzer: runs saved inputs (the seed
// corpus, a failing input) once each, every one in a process of its own, and reports each crash, hang and broken
// promise as what it is, and what each input did. An input's entry point is --target's, else the name of the folder
// it is in (tests/fuzz/corpus/state/..., build-fuzz/fuzz-failures/presets/...). With --verdicts, each input must
// also do what a list says of it. With --write-seeds it writes the seeds the engine makes instead.

#include "FuzzHarness.h"
#include "SeedWriter.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr double kDefaultTimeoutSeconds = 10.0; // a hang in the Release build, as the fuzz runs reckon it

void printUsage (const char* program)
{
    std::printf ("usage: %s [--target state|presets|wav|selfcheck] [--timeout S] [--verdicts F] <file or folder>...\n"
                 "       %s --write-seeds <folder>\n"
                 "Runs each input once at its entry point, in a process of its own, and fails on a crash, a hang (no\n"
                 "result within S seconds, %g by default) or a broken promise. An input's entry point is --target's,\n"
                 "else the name of the folder it is in; folders are read whole, but for .txt files. With --verdicts,\n"
                 "it also fails on an input that does not do what the file F says of it (lines of\n"
                 "'<folder>/<file name>: <verdict>'), and on one that F says nothing of. --write-seeds writes the\n"
                 "seeds the engine makes (state/, presets/ and wav/) into the folder.\n",
                 program, program, kDefaultTimeoutSeconds);
}

struct Input
{
    Target target;
    std::string path;

    /** How a list of verdicts names it: its folder and file name, "wav/pcm16-one-frame.wav". */
    std::string key() const
    {
        const auto file = fs::absolute (path);
        return file.parent_path().filename().string() + "/" + file.filename().string();
    }
};

/** The verdict each input must give, by Input::key(); '#' starts a comment line, and line ends may be CR LF. */
std::optional<std::map<std::string, std::string>> readVerdicts (const std::string& path)
{
    std::ifstream in (path);
    if (! in)
        return std::nullopt;

    std::map<std::string, std::string> verdicts;
    for (std::string line; std::getline (in, line);)
    {
        while (! line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();

        const auto colon = line.find (": ");
        if (line.empty() || line[0] == '#' || colon == std::string::npos)
            continue;
        verdicts[line.substr (0, colon)] = line.substr (colon + 2);
    }
    return verdicts;
}

std::optional<std::string> readWholeFile (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    if (! in)
        return std::nullopt;
    return std::string (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
}

/** The files given, folders read whole (sorted, .txt notes left out), each with its entry point. */
bool collectInputs (const std::vector<std::string>& paths, std::optional<Target> forced, std::vector<Input>& inputs)
{
    for (const auto& path : paths)
    {
        std::vector<fs::path> files;
        std::error_code failure;
        if (fs::is_directory (path, failure))
        {
            for (const auto& entry : fs::recursive_directory_iterator (path, failure))
                if (entry.is_regular_file() && entry.path().extension() != ".txt")
                    files.push_back (entry.path());
            std::sort (files.begin(), files.end());
        }
        else
        {
            files.emplace_back (path);
        }

        for (const auto& file : files)
        {
            const auto target = forced ? forced : targetNamed (fs::absolute (file).parent_path().filename().string());
            if (! target)
            {
                std::fprintf (stderr, "cannot tell the entry point of %s: it is in no folder named after one "
                                      "(state, presets, wav); give --target\n", file.c_str());
                return false;
            }
            inputs.push_back ({ *target, file.string() });
        }
    }
    return true;
}

/** In the child: the input runs with a real-time alarm set, whose signal ends the process as a hang. */
[[noreturn]] void runChild (const Input& input, const std::string& bytes, double timeoutSeconds)
{
    ::prctl (PR_SET_PDEATHSIG, SIGKILL);
    FuzzHarness::initialise (FuzzHarness::Use::replaying);

    itimerval alarm {};
    alarm.it_value.tv_sec = (time_t) timeoutSeconds;
    alarm.it_value.tv_usec = (suseconds_t) ((timeoutSeconds - (double) alarm.it_value.tv_sec) * 1.0e6);
    ::setitimer (ITIMER_REAL, &alarm, nullptr);

    const auto verdict = FuzzHarness::run (input.target, reinterpret_cast<const std::uint8_t*> (bytes.data()), bytes.size());
    std::fprintf (stderr, "%s%s\n", FuzzHarness::kVerdict, verdict.c_str());
    FuzzHarness::shutdown();
    std::fflush (nullptr);
    std::exit (0);
}

std::string howItEnded (int status)
{
    if (WIFSIGNALED (status))
        return "killed by signal " + std::to_string (WTERMSIG (status)) + " (" + strsignal (WTERMSIG (status)) + ")";
    return "exit code " + std::to_string (WEXITSTATUS (status));
}

/** The line of `output` that holds `text`, without its end; empty when none does. */
std::string lineHolding (const std::string& output, const std::string& text)
{
    const auto at = output.find (text);
    if (at == std::string::npos)
        return {};
    const auto start = output.rfind ('\n', at);
    const auto from = start == std::string::npos ? 0 : start + 1;
    return output.substr (from, output.find ('\n', at) - from);
}

struct Verdict
{
    std::string kind;   // empty when every promise held; otherwise "crash", "hang", "promise", "unreadable" or
                        // "verdict" (it did something else than it must)
    std::string reason; // what happened
    std::string did;    // what the entry point made of the input, when it kept its promises
};

/** Runs one input in a child process; its standard error is passed on, and read for a broken promise. */
Verdict runAlone (const Input& input, const std::string& bytes, double timeoutSeconds)
{
    int pipeEnds[2];
    if (::pipe (pipeEnds) != 0)
        return { "crash", std::string ("cannot make a pipe: ") + std::strerror (errno), {} };

    std::fflush (nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return { "crash", std::string ("cannot start a process: ") + std::strerror (errno), {} };
    if (child == 0)
    {
        ::close (pipeEnds[0]);
        ::dup2 (pipeEnds[1], STDERR_FILENO);
        ::close (pipeEnds[1]);
        if (const int nothing = ::open ("/dev/null", O_RDONLY); nothing >= 0)
            ::dup2 (nothing, STDIN_FILENO);
        runChild (input, bytes, timeoutSeconds);
    }

    ::close (pipeEnds[1]);
    std::string output;
    char buffer[4096];
    for (;;)
    {
        const auto got = ::read (pipeEnds[0], buffer, sizeof (buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        output.append (buffer, (size_t) got);
        ::write (STDERR_FILENO, buffer, (size_t) got);
    }
    ::close (pipeEnds[0]);

    int status = 0;
    while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }

    if (WIFEXITED (status) && WEXITSTATUS (status) == 0)
    {
        const auto line = lineHolding (output, FuzzHarness::kVerdict);
        return { {}, {}, line.empty() ? std::string() : line.substr (line.find (FuzzHarness::kVerdict) + std::strlen (FuzzHarness::kVerdict)) };
    }
    if (WIFSIGNALED (status) && WTERMSIG (status) == SIGALRM)
    {
        char text[64];
        std::snprintf (text, sizeof (text), "no result within %g s", timeoutSeconds);
        return { "hang", text, {} };
    }
    const auto promise = lineHolding (output, FuzzHarness::kBrokenPromise);
    if (! promise.empty() && WIFSIGNALED (status) && WTERMSIG (status) == SIGABRT)
        return { "promise", promise.substr (promise.find ("broken promise")), {} };

    const auto summary = lineHolding (output, "SUMMARY: ");
    return { "crash", howItEnded (status) + (summary.empty() ? "" : "; " + summary), {} };
}
} // namespace

int main (int argc, char** argv)
{
    std::optional<Target> forced;
    std::optional<std::map<std::string, std::string>> verdicts;
    double timeoutSeconds = kDefaultTimeoutSeconds;
    std::vector<std::string> paths;

    for (int i = 1; i < argc; ++i)
    {
        const std::string option (argv[i]);
        const bool hasValue = i + 1 < argc;
        if (option == "--help" || option == "-h")
        {
            printUsage (argv[0]);
            return 0;
        }
        if (option == "--write-seeds" && hasValue)
            return writeSeeds (argv[i + 1]);
        if (option == "--target" && hasValue)
        {
            forced = targetNamed (argv[++i]);
            if (! forced)
            {
                std::fprintf (stderr, "no entry point is named '%s' (state, presets, wav or selfcheck)\n", argv[i]);
                return 2;
            }
        }
        else if (option == "--verdicts" && hasValue)
        {
            verdicts = readVerdicts (argv[++i]);
            if (! verdicts)
            {
                std::fprintf (stderr, "cannot read the verdicts in '%s'\n", argv[i]);
                return 2;
            }
        }
        else if (option == "--timeout" && hasValue)
        {
            char* end = nullptr;
            timeoutSeconds = std::strtod (argv[++i], &end);
            if (end == argv[i] || *end != '\0' || ! (timeoutSeconds >= 0.01))
            {
                std::fprintf (stderr, "--timeout takes a number of seconds, not '%s'\n", argv[i]);
                return 2;
            }
        }
        else if (option.rfind ("-", 0) == 0)
        {
            printUsage (argv[0]);
            return 2;
        }
        else
        {
            paths.push_back (option);
        }
    }

    std::vector<Input> inputs;
    if (paths.empty() || ! collectInputs (paths, forced, inputs))
    {
        if (paths.empty())
            printUsage (argv[0]);
        return 2;
    }
    if (inputs.empty())
    {
        std::fprintf (stderr, "no input in the folders given\n");
        return 2;
    }

    int failed = 0;
    for (const auto& input : inputs)
    {
        const auto bytes = readWholeFile (input.path);
        auto verdict = bytes ? runAlone (input, *bytes, timeoutSeconds) : Verdict { "unreadable", "cannot read the file", {} };

        if (verdict.kind.empty() && verdicts)
        {
            const auto expected = verdicts->find (input.key());
            if (expected == verdicts->end())
                verdict = { "verdict", "it did \"" + verdict.did + "\", and the verdicts say nothing of " + input.key(), {} };
            else if (expected->second != verdict.did)
                verdict = { "verdict", "it did \"" + verdict.did + "\" where it must do \"" + expected->second + "\"", {} };
        }

        if (verdict.kind.empty())
            std::printf ("ok     %-9s %s (%s)\n", nameOf (input.target), input.path.c_str(), verdict.did.c_str());
        else
            std::printf ("FAILED %s %s %s: %s\n", verdict.kind.c_str(), nameOf (input.target), input.path.c_str(),
                         verdict.reason.c_str());
        std::fflush (stdout);
        failed += verdict.kind.empty() ? 0 : 1;
    }

    std::printf ("%zu input%s run, %d failed\n", inputs.size(), inputs.size() == 1 ? "" : "s", failed);
    return failed == 0 ? 0 : 1;
}
