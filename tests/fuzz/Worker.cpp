#include "Worker.h"

#include "EntryPoints.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

std::int64_t monotonicMs()
{
    timespec now {};
    clock_gettime (CLOCK_MONOTONIC, &now);
    return (std::int64_t) now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

namespace
{
/** Nothing to read, and everything written (a sanitizer's report included) into the worker's log. */
void redirectOutput (const std::string& log)
{
    if (const int nothing = ::open ("/dev/null", O_RDONLY); nothing >= 0)
    {
        ::dup2 (nothing, 0);
        ::close (nothing);
    }
    if (const int file = ::open (log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644); file >= 0)
    {
        ::dup2 (file, 1);
        ::dup2 (file, 2);
        ::close (file);
    }
}

void copyText (char* into, size_t capacity, const std::string& text)
{
    std::snprintf (into, capacity, "%s", text.c_str());
}
} // namespace

void runWorker (const FuzzOptions& options, const Corpus& corpus, const WorkerPlan& plan, WorkerSlot& slot)
{
    // No worker outlives the supervisor, however it ends.
    ::prctl (PR_SET_PDEATHSIG, SIGKILL);
    redirectOutput (plan.log);

    // A home of its own: the presets file, the "Samples" folder and the settings are this worker's alone.
    const auto home = plan.scratch + "/home";
    std::error_code ignored;
    std::filesystem::create_directories (home + "/.config", ignored);
    ::setenv ("HOME", home.c_str(), 1);
    ::setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv ("TMPDIR", plan.scratch.c_str(), 1);

    {
        // The processor's parameter tree and timers need the framework's message system.
        juce::ScopedJuceInitialiser_GUI framework;
        EntryPoints::installNamedSamples();
        EntryPoints entryPoints (juce::File (plan.scratch), options.bound);

        // A restarted worker takes a new seed, or it would walk into the same failure again.
        Mutator mutator (options.seed + (std::uint64_t) plan.index + std::uint64_t { 1000003 } * (std::uint64_t) plan.generation);

        std::vector<std::string> donors[kNumTargets];
        std::vector<std::string> taken[kNumTargets]; // changed inputs the engine took, to change further
        for (int t = 0; t < kNumTargets; ++t)
            donors[t] = corpus.bytesOf ((Target) t);

        const auto runOne = [&] (Target target, const std::string& bytes, bool isSeed)
        {
            std::memcpy (slot.data, bytes.data(), bytes.size());
            slot.size = bytes.size();
            slot.target = (int) target;
            slot.isSeed = isSeed ? 1 : 0;
            slot.startedMs = monotonicMs();
            slot.sequence.fetch_add (1);
            slot.running = 1;
            slot.tried[(int) target].fetch_add (1);

            const auto outcome = entryPoints.run (target, bytes);
            slot.running = 0;

            if (! outcome.promise.empty())
            {
                // The supervisor saves the input from the slot; it must not change until then.
                copyText (slot.promise, sizeof (slot.promise), outcome.promise);
                copyText (slot.detail, sizeof (slot.detail), outcome.detail);
                slot.promiseBroken = 1;
                while (slot.promiseBroken != 0)
                    ::usleep (1000);
            }
            if (outcome.accepted)
                slot.accepted[(int) target].fetch_add (1);
            return outcome.accepted;
        };

        for (auto k = slot.seedsBegun.load(); k < plan.seeds.size() && slot.stop == 0; k = slot.seedsBegun.load())
        {
            slot.seedsBegun = k + 1;
            const auto& seed = corpus.seeds[plan.seeds[k]];
            runOne (seed.target, seed.bytes, true);
        }

        while (slot.stop == 0 && (options.inputs < 0 || (long long) slot.changedBegun.load() < options.inputs))
        {
            const auto n = slot.changedBegun.fetch_add (1);
            const auto target = options.targets[n % options.targets.size()];
            auto& pool = taken[(int) target];
            const auto& seeds = donors[(int) target];

            const auto& base = ! pool.empty() && mutator.oneIn (3) ? pool[mutator.below (pool.size())]
                                                                   : seeds[mutator.below (seeds.size())];
            auto input = mutator.mutate (base, infoOf (target).grammar, seeds);

            if (runOne (target, input, false))
            {
                if (pool.size() < 256)
                    pool.push_back (std::move (input));
                else
                    pool[mutator.below (pool.size())] = std::move (input);
            }
        }
    }

    std::fflush (nullptr);
    std::exit (0);
}
