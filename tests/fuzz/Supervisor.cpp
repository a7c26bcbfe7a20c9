/*
 * Runs the fuzz workers as forked child processes and watches them from the parent. prepare makes
 * the output folder, a scratch folder and one WorkerSlot per worker in shared anonymous memory,
 * and deals the corpus seeds out among the workers. run then forks every worker and polls them
 * every 50 ms until none is left. Each poll records a promise a worker reported broken, reaps a
 * worker that ended and stops one whose input ran past the timeout. A failure is recorded once per
 * entry point, kind, signature and input hash, and the worker is restarted unless the deadline has
 * passed.
 */
#include "Supervisor.h"

#include "Worker.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// The interval of run's polling loop, and also the step of the wait for a hung worker's stack
// trace.
constexpr std::int64_t kPollMs = 50;
constexpr std::int64_t kProgressMs = 10000;
constexpr std::int64_t kHangReportMs = 10000; // for a hung worker to print where it was
// Only the last 64 KiB of a worker's log is saved or echoed.
constexpr size_t kLogTail = 64 * 1024;
// ended allows a restart while the incremented count is below 3, so the third failure outside an
// input retires the worker.
constexpr int kMostRestartsOutsideInputs = 3;

// Folds each byte into a 64-bit hash, written as 16 hex digits. It tells apart the inputs of one
// failure kind, and its first 12 digits name the saved file.
std::string hashOf (const std::string& bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const auto c : bytes)
        hash = (hash ^ (unsigned char) c) * 0x100000001b3ull;
    char text[17];
    std::snprintf (text, sizeof (text), "%016llx", (unsigned long long) hash);
    return text;
}

std::string tailOf (const std::string& text)
{
    return text.size() > kLogTail ? "...\n" + text.substr (text.size() - kLogTail) : text;
}

/** The words of a line with the folders left out of paths, so that it names the same fault everywhere. */
std::string withoutFolders (const std::string& line)
{
    // Splits on single spaces and keeps, of each word holding a slash, what follows the last
    // slash, along with a leading "(". For example, (/usr/lib/libfoo.so+0x10) becomes
    // (libfoo.so+0x10).
    std::string out;
    size_t from = 0;
    while (from <= line.size())
    {
        auto to = line.find (' ', from);
        if (to == std::string::npos)
            to = line.size();
        auto word = line.substr (from, to - from);
        if (const auto slash = word.rfind ('/'); slash != std::string::npos)
            word = (word[0] == '(' ? "(" : "") + word.substr (slash + 1);
        out += (out.empty() ? "" : " ") + word;
        from = to + 1;
    }
    return out;
}

/** What a sanitizer report says in one line: its summary, or the first undefined behaviour it names. */
std::string reportLine (const std::string& log)
{
    // A summary with no newline after it runs to the end of the log, because substr clamps a count
    // that is too long.
    if (const auto at = log.find ("SUMMARY: "); at != std::string::npos)
        return withoutFolders (log.substr (at + 9, log.find ('\n', at) - at - 9));

    const auto at = log.find ("runtime error: ");
    if (at == std::string::npos)
        return {};
    // Takes the whole line holding the runtime error and cuts it at its first ';'.
    const auto start = log.rfind ('\n', at) == std::string::npos ? 0 : log.rfind ('\n', at) + 1;
    const auto line = log.substr (start, log.find ('\n', at) - start);
    return withoutFolders (line.substr (0, line.find (';')));
}

/** Where a hung worker was, from the stack trace its abort printed: the innermost function of the engine's own
    sources (so that the same loop reached by different paths reads the same), else the innermost that is neither
    the C library's nor the sanitizer's. Empty without a trace. */
std::string loopingFunction (const std::string& log)
{
    std::string innermost;
    // Stack frames are the lines that start with four spaces and a '#'; frames without " in " name
    // no function and are skipped.
    for (size_t at = log.find ("    #"); at != std::string::npos; at = log.find ("    #", at + 1))
    {
        const auto line = log.substr (at, log.find ('\n', at) - at);
        const auto in = line.find (" in ");
        if (in == std::string::npos)
            continue;
        const auto frame = line.substr (in + 4);
        const auto function = frame.substr (0, frame.find (" /"));
        if (frame.find ("/source/engine/") != std::string::npos)
            return function;

        // A frame counts as runtime when its name starts with __ or its path runs through
        // sysdeps/, libsanitizer/ or libc.so.
        const bool runtime = frame.rfind ("__", 0) == 0 || frame.find ("sysdeps/") != std::string::npos
                             || frame.find ("libsanitizer/") != std::string::npos || frame.find ("libc.so") != std::string::npos;
        if (innermost.empty() && ! runtime)
            innermost = function;
    }
    return innermost;
}

std::string howItEnded (int status)
{
    if (WIFSIGNALED (status))
        return "killed by signal " + std::to_string (WTERMSIG (status)) + " (" + strsignal (WTERMSIG (status)) + ")";
    return "exit code " + std::to_string (WEXITSTATUS (status));
}

std::string pad (std::string text, size_t width)
{
    text.resize (std::max (text.size(), width), ' ');
    return text;
}

class Supervisor
{
public:
    Supervisor (const FuzzOptions& optionsToUse, const Corpus& corpusToUse, const std::string& programToUse, bool quietToUse,
                bool echoLogsToUse)
        : options (optionsToUse), corpus (corpusToUse), program (programToUse), quiet (quietToUse), echoLogs (echoLogsToUse)
    {
    }

    // Removes the scratch folder with the workers' logs; saved failures live under options.out and
    // stay.
    ~Supervisor()
    {
        if (slots != nullptr)
            ::munmap (slots, sizeof (WorkerSlot) * workers.size());
        if (! scratch.empty())
        {
            std::error_code ignored;
            fs::remove_all (scratch, ignored);
        }
    }

    RunResult run()
    {
        // If prepare fails, result.started stays false and nothing is forked.
        if (! prepare())
            return result;

        result.started = true;
        const auto start = monotonicMs();
        const auto deadline = options.seconds >= 0.0 ? start + (std::int64_t) (options.seconds * 1000.0)
                                                     : std::numeric_limits<std::int64_t>::max();
        auto nextProgress = start + kProgressMs;
        bool stopping = false;

        for (size_t k = 0; k < workers.size(); ++k)
            startWorker (k);

        // A worker whose fork failed has pid -1 and counts as gone, as does one that was retired
        // or not restarted after the deadline.
        while (std::any_of (workers.begin(), workers.end(), [] (const Worker& w) { return w.pid > 0; }))
        {
            ::usleep ((useconds_t) kPollMs * 1000);
            const auto now = monotonicMs();
            elapsedMs = now - start;

            if (! stopping && now >= deadline)
            {
                // The stop flag is set once in each slot. From then on restart starts nothing, so
                // the loop ends when every worker has ended.
                stopping = true;
                for (size_t k = 0; k < workers.size(); ++k)
                    slots[k].stop = 1;
            }

            for (size_t k = 0; k < workers.size(); ++k)
                watch (k, now, stopping);

            if (now >= nextProgress)
            {
                // Advancing by the interval keeps the progress lines on a 10 s grid even when a
                // poll comes late.
                nextProgress += kProgressMs;
                if (! quiet)
                    printProgress();
            }
        }

        elapsedMs = monotonicMs() - start;
        for (size_t k = 0; k < workers.size(); ++k)
            for (int t = 0; t < kNumTargets; ++t)
            {
                result.tried[t] += slots[k].tried[t];
                result.accepted[t] += slots[k].accepted[t];
            }
        result.seconds = (double) elapsedMs / 1000.0;
        return result;
    }

private:
    struct Worker
    {
        // Above 0 only while a process runs; -1 before the first fork, after the process ended, or
        // when fork failed.
        pid_t pid = -1;
        WorkerPlan plan;
        int restartsOutsideInputs = 0;
    };

    const FuzzOptions& options;
    const Corpus& corpus;
    const std::string program;
    const bool quiet, echoLogs;

    std::vector<Worker> workers;
    WorkerSlot* slots = nullptr;
    std::string scratch;
    RunResult result;
    std::int64_t elapsedMs = 0;

    bool prepare()
    {
        std::error_code failure;
        fs::create_directories (options.out, failure);
        if (! fs::is_directory (options.out))
        {
            std::fprintf (stderr, "cannot make the folder %s for failing inputs\n", options.out.c_str());
            return false;
        }

        const char* tmp = std::getenv ("TMPDIR");
        auto pattern = std::string (tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tinkerbeat-fuzz-XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so pattern then names the folder it made.
        if (::mkdtemp (pattern.data()) == nullptr)
        {
            std::fprintf (stderr, "cannot make a scratch folder: %s\n", std::strerror (errno));
            return false;
        }
        scratch = pattern;

        workers.resize ((size_t) options.jobs);
        // The mapping is shared and anonymous, so the parent and every forked worker see the same
        // slots.
        void* memory = ::mmap (nullptr, sizeof (WorkerSlot) * workers.size(), PROT_READ | PROT_WRITE,
                               MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
        {
            std::fprintf (stderr, "cannot map the workers' shared memory: %s\n", std::strerror (errno));
            return false;
        }
        slots = static_cast<WorkerSlot*> (memory);

        for (size_t k = 0; k < workers.size(); ++k)
        {
            // Placement new builds each slot in the raw mapping before any worker is forked.
            new (&slots[k]) WorkerSlot();
            auto& plan = workers[k].plan;
            plan.index = (int) k;
            plan.scratch = scratch + "/worker-" + std::to_string (k);
            plan.log = scratch + "/worker-" + std::to_string (k) + ".log";
            fs::create_directories (plan.scratch, failure);
            // Seeds are dealt round robin: with 3 workers and 7 seeds, worker 0 gets 0, 3 and 6,
            // worker 1 gets 1 and 4, and worker 2 gets 2 and 5.
            for (size_t s = k; s < corpus.seeds.size(); s += workers.size())
                plan.seeds.push_back (s);
        }
        return true;
    }

    void startWorker (size_t k)
    {
        // Buffered output is flushed first, or the child would print the parent's unwritten text a
        // second time.
        std::fflush (nullptr);
        const pid_t pid = ::fork();
        if (pid == 0)
            runWorker (options, corpus, workers[k].plan, slots[k]);

        // A failed fork leaves pid negative, so run and watch treat the worker as gone and it is
        // not tried again.
        if (pid < 0)
            std::fprintf (stderr, "cannot start worker %zu: %s\n", k, std::strerror (errno));
        workers[k].pid = pid;
    }

    void watch (size_t k, std::int64_t now, bool stopping)
    {
        auto& worker = workers[k];
        auto& slot = slots[k];
        if (worker.pid <= 0)
            return;

        // A broken promise does not end the worker. It is recorded and the flag cleared, so the
        // next poll does not count it again.
        if (slot.promiseBroken != 0)
        {
            record (k, (Target) slot.target.load(), inputOf (slot), "promise", slot.promise, slot.detail, {});
            slot.promiseBroken = 0;
        }

        int status = 0;
        if (::waitpid (worker.pid, &status, WNOHANG) == worker.pid)
        {
            worker.pid = -1;
            // A worker that exited with code 0 is done and is not restarted.
            if (WIFEXITED (status) && WEXITSTATUS (status) == 0)
                return;

            if (ended (k, status))
                restart (k, stopping);
            return;
        }

        // The sequence is read before the input is copied. If it has changed by then, the worker
        // has moved on and the copy may not be the input that hung, so this poll does nothing.
        const auto sequence = slot.sequence.load();
        // Only a worker inside an input for longer than the timeout counts as hung.
        if (slot.running == 0 || now - slot.startedMs.load() <= (std::int64_t) (options.timeoutSeconds * 1000.0))
            return;

        // Hung: the input in hand is saved before the worker goes. An abort signal to its main thread first, so
        // that a sanitizer build prints where it was.
        const auto input = inputOf (slot);
        if (slot.sequence.load() != sequence)
            return;

        bool gone = false;
        // The main thread's id equals the process id, so tgkill with both sends SIGABRT to that
        // thread. The loop then waits up to 10 s, in 50 ms steps, for the worker to print its
        // trace and end.
        if (options.stackOnHang)
            ::syscall (SYS_tgkill, worker.pid, worker.pid, SIGABRT);
        for (std::int64_t waited = 0; options.stackOnHang && waited < kHangReportMs && ! gone; waited += kPollMs)
        {
            ::usleep ((useconds_t) kPollMs * 1000);
            gone = ::waitpid (worker.pid, &status, WNOHANG) == worker.pid;
        }
        // Without stackOnHang, or if the abort did not end it, the worker is killed with SIGKILL
        // and reaped by a blocking waitpid.
        if (! gone)
        {
            ::kill (worker.pid, SIGKILL);
            ::waitpid (worker.pid, &status, 0);
        }
        worker.pid = -1;

        // The log is read only after the process has ended, so any trace in it is complete.
        const auto log = readLog (k);
        const auto where = loopingFunction (log);
        char limit[64];
        std::snprintf (limit, sizeof (limit), "no result within %g s", options.timeoutSeconds);
        // When the looping function is found it becomes part of the signature, so hangs in
        // different places count as different kinds.
        record (k, (Target) slot.target.load(), input, "hang", where.empty() ? limit : std::string (limit) + ", in " + where,
                "the worker was stopped after " + std::to_string ((monotonicMs() - slot.startedMs.load()) / 1000) + " s", log);
        restart (k, stopping);
    }

    /** Takes note of a worker that ended other than by finishing; false when it should not be started again. */
    bool ended (size_t k, int status)
    {
        auto& slot = slots[k];
        const auto log = readLog (k);
        const auto target = (Target) slot.target.load();

        // If running is still set, the worker ended inside an input. It is recorded as a sanitizer
        // failure when its log has a report line, and as a crash otherwise.
        if (slot.running != 0)
        {
            const auto report = reportLine (log);
            record (k, target, inputOf (slot), report.empty() ? "crash" : "sanitizer", report.empty() ? howItEnded (status) : report,
                    howItEnded (status), log);
            return true;
        }

        // Outside any input: starting up, or a leak found at its exit.
        const auto report = reportLine (log);
        // No input is saved for these, and the target is whatever the slot last held.
        record (k, target, {}, "worker", report.empty() ? howItEnded (status) : report,
                "worker " + std::to_string (k) + " failed outside an input: " + howItEnded (status), log);
        return ++workers[k].restartsOutsideInputs < kMostRestartsOutsideInputs;
    }

    void restart (size_t k, bool stopping)
    {
        if (stopping)
            return;
        // running is cleared so the new worker's slot does not look as if it were still inside the
        // old input. generation counts the starts and is written into the saved notes.
        slots[k].running = 0;
        ++workers[k].plan.generation;
        startWorker (k);
    }

    /** The entry points given, or for a replay those of the saved inputs. */
    std::vector<Target> targetsRun() const
    {
        // Lists options.targets first, then each entry point of a seed not yet listed, once each.
        auto targets = options.targets;
        for (const auto& seed : corpus.seeds)
            if (std::find (targets.begin(), targets.end(), seed.target) == targets.end())
                targets.push_back (seed.target);
        return targets;
    }

    static std::string inputOf (const WorkerSlot& slot)
    {
        // The size comes from shared memory that the worker writes, so it is clamped to the data
        // buffer.
        return std::string (slot.data, (size_t) std::min<std::uint64_t> (slot.size.load(), sizeof (slot.data)));
    }

    std::string readLog (size_t k) const
    {
        return readWholeFile (workers[k].plan.log).value_or (std::string());
    }

    void record (size_t k, Target target, const std::string& input, const std::string& kind, const std::string& signature,
                 const std::string& detail, const std::string& log)
    {
        // Failures are grouped by entry point, kind and signature, in the order first seen.
        auto found = std::find_if (result.failures.begin(), result.failures.end(), [&] (const FailureKind& f)
                                   { return f.target == target && f.kind == kind && f.signature == signature; });
        if (found == result.failures.end())
            found = result.failures.insert (result.failures.end(), FailureKind { target, kind, signature, 0, {}, {} });

        // Worker failures have no input, so every one is counted; an input already seen in this
        // kind is counted once.
        const bool hasInput = kind != "worker";
        const auto hash = hashOf (input);
        if (hasInput && std::find (found->seen.begin(), found->seen.end(), hash) != found->seen.end())
            return; // the same input again: counted once
        if (hasInput)
            found->seen.push_back (hash);
        ++found->count;

        std::string saved;
        // At most keep files are written per kind, and at least one even when keep is 0 or less.
        // Later inputs of that kind are only counted and printed.
        if (found->saved.size() < (size_t) std::max (options.keep, 1))
        {
            const auto base = (fs::absolute (options.out) / (std::string (infoOf (target).name) + "-" + kind + "-" + hash.substr (0, 12))).string();
            // The input keeps its entry point's extension and gets its notes in a .txt beside it;
            // a worker failure writes only the .txt.
            saved = hasInput ? base + infoOf (target).extension : base + ".txt";
            if (hasInput)
                std::ofstream (saved, std::ios::binary).write (input.data(), (std::streamsize) input.size());

            std::ofstream about (hasInput ? saved + ".txt" : saved, std::ios::binary);
            about << "Entry point: " << infoOf (target).name << "\n"
                  << "Failure: " << kind << ": " << signature << "\n"
                  << "Detail: " << detail << "\n";
            // The notes give the run's seed, the worker index, its start number and the --replay
            // command that runs the saved input again.
            if (hasInput)
                about << "Input: " << input.size() << " bytes, " << (slots[k].isSeed != 0 ? "a seed" : "a changed input")
                      << " of worker " << k << " (seed " << options.seed << " + " << k << ", start "
                      << workers[k].plan.generation << ")\n"
                      << "Replay: " << program << " --replay " << saved << "\n";
            if (! log.empty())
                about << "--- worker output ---\n" << tailOf (log);
            found->saved.push_back (saved);
        }

        std::printf ("[%4lld s] %s %s: %s%s%s\n", (long long) (elapsedMs / 1000), infoOf (target).name, kind.c_str(),
                     signature.c_str(), saved.empty() ? "" : "\n         saved ", saved.c_str());
        if (echoLogs)
            std::printf ("         %s\n%s%s%s", detail.c_str(), log.empty() ? "" : "--- worker output ---\n",
                         tailOf (log).c_str(), log.empty() ? "" : "--- end ---\n");
        std::fflush (stdout);
    }

    void printProgress()
    {
        std::string line;
        for (const auto target : targetsRun())
        {
            std::uint64_t tried = 0;
            for (size_t k = 0; k < workers.size(); ++k)
                tried += slots[k].tried[(int) target];
            line += "  " + std::string (infoOf (target).name) + " " + std::to_string (tried);
        }
        size_t failures = 0;
        for (const auto& failure : result.failures)
            failures += failure.count;
        std::printf ("[%4lld s] inputs tried:%s; failures: %zu\n", (long long) (elapsedMs / 1000), line.c_str(), failures);
        std::fflush (stdout);
    }
};
} // namespace

RunResult runSupervised (const FuzzOptions& options, const Corpus& corpus, const std::string& program, bool quiet, bool echoLogs)
{
    return Supervisor (options, corpus, program, quiet, echoLogs).run();
}

void printSummary (const FuzzOptions& options, const Corpus& corpus, const RunResult& result, const std::string& program)
{
    std::printf ("\nInputs tried in %.0f s by %d worker%s (seed %llu, %g s per input at most):\n", result.seconds, options.jobs,
                 options.jobs == 1 ? "" : "s", (unsigned long long) options.seed, options.timeoutSeconds);
    for (int t = 0; t < kNumTargets; ++t)
    {
        const auto seeds = corpus.bytesOf ((Target) t).size();
        // Entry points that were neither tried nor seeded are left out.
        if (result.tried[t] == 0 && seeds == 0)
            continue;
        std::printf ("  %s %8llu  (%zu seeds among them; the engine took %llu)\n", pad (infoOf ((Target) t).name, 8).c_str(),
                     (unsigned long long) result.tried[t], seeds, (unsigned long long) result.accepted[t]);
    }

    if (result.failures.empty())
    {
        std::printf ("No failure.\n");
        return;
    }

    // The heading counts inputs across all kinds, then each kind is listed with its saved files.
    size_t inputs = 0;
    for (const auto& failure : result.failures)
        inputs += failure.count;
    std::printf ("FAILURES: %zu input%s, %zu kind%s; saved in %s\n", inputs, inputs == 1 ? "" : "s", result.failures.size(),
                 result.failures.size() == 1 ? "" : "s", fs::absolute (options.out).string().c_str());
    for (const auto& failure : result.failures)
    {
        std::printf ("  %s %s %s: %zu input%s\n", pad (infoOf (failure.target).name, 8).c_str(), pad (failure.kind, 9).c_str(),
                     failure.signature.c_str(), failure.count, failure.count == 1 ? "" : "s");
        for (const auto& saved : failure.saved)
            std::printf ("      %s\n", saved.c_str());
    }
    std::printf ("Each saved input has a .txt beside it with what happened. Replay one with:\n  %s --replay <saved input>\n",
                 program.c_str());
}
