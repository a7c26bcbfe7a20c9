#pragma once

#include "Corpus.h"
#include "FuzzOptions.h"

#include <cstdint>
#include <string>
#include <vector>

/** One kind of failure a run found: its inputs counted, the first few saved. */
struct FailureKind
{
    Target target;
    std::string kind;      // "crash", "sanitizer", "hang", "promise" or "worker" (outside any input)
    std::string signature; // what tells one failure of this kind from another
    size_t count = 0;
    std::vector<std::string> saved; // the saved inputs
    std::vector<std::string> seen;  // hashes of the inputs counted
};

struct RunResult
{
    std::uint64_t tried[kNumTargets] {};
    std::uint64_t accepted[kNumTargets] {};
    std::vector<FailureKind> failures;
    double seconds = 0.0;
    bool started = false; // false when the run could not start (the reason was printed)
};

/** Runs the corpus's seeds and then changed inputs in `options.jobs` worker processes, watching each input for a
    hang, and saves every failing input into options.out with a text file saying what happened and how to replay
    it. Prints progress every ten seconds, and each failure as it comes; `quiet` leaves out the progress and the
    summary, `echoLogs` prints each failure's worker output too. */
RunResult runSupervised (const FuzzOptions& options, const Corpus& corpus, const std::string& program, bool quiet,
                         bool echoLogs);

/** Prints what a run tried and found. */
void printSummary (const FuzzOptions& options, const Corpus& corpus, const RunResult& result, const std::string& program);
