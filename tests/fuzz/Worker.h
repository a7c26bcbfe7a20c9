#pragma once

#include "Corpus.h"
#include "FuzzOptions.h"
#include "Mutator.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/** What a worker process shares with the supervisor, in memory both see: the input it is running (so that the
    supervisor can save it when the worker dies or hangs), its counts and the request to stop. */
struct WorkerSlot
{
    std::atomic<int> stop;                 // supervisor: finish the input in hand, then exit
    std::atomic<int> running;              // worker: 1 while `data` is being run
    std::atomic<std::uint64_t> sequence;   // worker: inputs begun, so that a finished one is not taken for a hang
    std::atomic<std::int64_t> startedMs;   // worker: when the input in hand began (monotonicMs)
    std::atomic<int> target;               // worker: the entry point of the input in hand
    std::atomic<std::uint64_t> size;       // worker: its size
    std::atomic<std::uint64_t> isSeed;     // worker: 1 when it is a seed, unchanged
    std::atomic<std::uint64_t> seedsBegun; // seeds of this slot begun, over the worker's restarts
    std::atomic<std::uint64_t> changedBegun; // changed inputs begun, over the worker's restarts
    std::atomic<std::uint64_t> tried[kNumTargets];
    std::atomic<std::uint64_t> accepted[kNumTargets];
    std::atomic<int> promiseBroken; // worker: 1 when `data` broke a promise; it waits until the supervisor sets 0
    char promise[256];              // the broken promise, in its fixed words
    char detail[8192];              // and what broke it
    char data[Mutator::kMaxBytes];
};

/** Milliseconds of a clock that every process on the machine shares. */
std::int64_t monotonicMs();

/** One worker's share of the run. */
struct WorkerPlan
{
    int index = 0;        // 0 .. jobs - 1
    int generation = 0;   // how many times this slot's worker has been started before
    std::string scratch;  // a folder of its own; HOME points into it
    std::string log;      // its standard output and error go here
    std::vector<size_t> seeds; // indexes in the corpus of the seeds it runs first
};

/** Runs the plan's seeds, then changed inputs until the slot says stop or the options' count is done, and exits
    the process with 0; an input that breaks a promise is handed to the supervisor through the slot, and the worker
    goes on. A crash or a sanitizer report ends it otherwise. Called in a new child process, before anything of the
    framework has started. */
[[noreturn]] void runWorker (const FuzzOptions& options, const Corpus& corpus, const WorkerPlan& plan, WorkerSlot& slot);
