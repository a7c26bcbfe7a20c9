// The fuzz program: changed inputs through the three places where files from outside enter the engine (the host's
// saved state, the user presets file, a user's WAV file), in worker processes watched by a supervisor. It fails on
// a crash, a sanitizer report, an input that takes longer than the time limit, or a broken promise: output that
// is not finite or beyond a sane bound, a state that does not save, restore and save to the same bytes, or a
// presets file rewritten with its original bytes neither kept in a copy nor all in the new file. Every failing
// input is saved with a note beside it and can be run again alone with --replay. The seeds are the committed
// corpus (tests/fuzz/corpus) and the WAV files of SeedWavs; the changes are Mutator's, from a fixed seed.
// Run it in the address build: scripts/test.sh --sanitize address --fuzz <seconds> [options]; --help lists them.

#include "Corpus.h"
#include "FuzzOptions.h"
#include "SeedWriter.h"
#include "Supervisor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

// The sanitizer builds' defaults for this program: an abort prints where it happened (the supervisor stops a hung
// worker with one), and undefined behaviour ends the worker, which the supervisor then reports, rather than
// scrolling past. The environment's options override them.
extern "C" __attribute__ ((visibility ("default"), used)) const char* __asan_default_options()
{
    return "handle_abort=1";
}

extern "C" __attribute__ ((visibility ("default"), used)) const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

namespace
{
/** Runs one input of each kind that must fail and checks that each was caught as that kind and saved. */
int selfCheck (FuzzOptions options, const std::string& program)
{
    Corpus corpus;
    for (const char* input : { "pass", "crash", "hang", "promise" })
        corpus.seeds.push_back ({ Target::selfCheck, input, input });

    options.jobs = 1;
    options.inputs = 0;
    options.seconds = -1.0;
    options.timeoutSeconds = 2.0;
    options.stackOnHang = false; // an abort report would count as a real one in the sanitizer builds' suite
    options.out = (fs::temp_directory_path() / ("tinkerbeat-fuzz-self-check-" + std::to_string (::getpid()))).string();

    const auto result = runSupervised (options, corpus, program, true, false);

    int failed = 0;
    const auto check = [&] (bool ok, const std::string& what)
    {
        std::printf ("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
        failed += ok ? 0 : 1;
    };

    check (result.started, "the run started");
    check (result.tried[(int) Target::selfCheck] == 4, "four inputs were tried, the one after each failure too");
    for (const auto& [input, kinds] : { std::pair<std::string, std::vector<std::string>> { "crash", { "crash", "sanitizer" } },
                                        { "hang", { "hang" } },
                                        { "promise", { "promise" } } })
    {
        const auto caught = std::find_if (result.failures.begin(), result.failures.end(), [&] (const FailureKind& failure)
        {
            return std::find (kinds.begin(), kinds.end(), failure.kind) != kinds.end() && failure.count == 1
                   && failure.saved.size() == 1 && readWholeFile (failure.saved[0]) == input;
        });
        check (caught != result.failures.end(), "the input \"" + input + "\" was caught as a " + kinds[0] + " and saved");
    }
    check (result.failures.size() == 3, "nothing else failed (" + std::to_string (result.failures.size()) + " kinds)");

    std::error_code ignored;
    fs::remove_all (options.out, ignored);
    return failed == 0 ? 0 : 1;
}

std::string joined (const std::vector<Target>& targets)
{
    std::string text;
    for (const auto target : targets)
        text += (text.empty() ? "" : ", ") + std::string (infoOf (target).name);
    return text;
}
} // namespace

int main (int argc, char** argv)
{
    std::string error;
    auto options = parseOptions (argc, argv, TINKERBEAT_FUZZ_CORPUS, error);
    if (! options)
    {
        if (error.empty())
            return 0;
        std::fprintf (stderr, "%s\n", error.c_str());
        return 2;
    }

    std::error_code ignored;
    const auto program = fs::read_symlink ("/proc/self/exe", ignored).string();

    if (! options->writeSeeds.empty())
        return writeSeeds (options->writeSeeds);

    if (options->selfCheck)
        return selfCheck (*options, program);

    Corpus corpus;
    bool loaded;
    if (! options->replay.empty())
    {
        if (options->targets.size() > 1)
        {
            std::fprintf (stderr, "--replay takes one --target at most\n");
            return 2;
        }
        options->jobs = 1;
        options->inputs = 0;
        loaded = corpus.loadSaved (options->replay, options->targets.empty() ? std::nullopt : std::optional (options->targets[0]), error);
        std::printf ("Replaying %zu saved input%s (%g s per input at most)\n", corpus.seeds.size(),
                     corpus.seeds.size() == 1 ? "" : "s", options->timeoutSeconds);
    }
    else
    {
        loaded = corpus.load (options->corpus, options->targets, error);
        std::string plan = "changed inputs";
        if (options->inputs >= 0)
            plan = std::to_string (options->inputs) + " " + plan + " per worker";
        if (options->seconds >= 0.0)
            plan += " for " + std::to_string ((long long) options->seconds) + " s";
        std::printf ("Fuzzing %s: %zu seeds, then %s, with %d worker%s from seed %llu; %g s per input at most.\n"
                     "Failing inputs are saved in %s\n",
                     joined (options->targets).c_str(), corpus.seeds.size(), plan.c_str(), options->jobs,
                     options->jobs == 1 ? "" : "s", (unsigned long long) options->seed, options->timeoutSeconds,
                     fs::absolute (options->out).string().c_str());
    }
    if (! loaded)
    {
        std::fprintf (stderr, "%s\n", error.c_str());
        return 2;
    }
    std::fflush (stdout);

    const auto result = runSupervised (*options, corpus, program, false, ! options->replay.empty());
    if (! result.started)
        return 2;

    printSummary (*options, corpus, result, program);
    return result.failures.empty() ? 0 : 1;
}
