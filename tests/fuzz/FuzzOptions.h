#pragma once

#include "Targets.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/** The fuzz program's command line. */
struct FuzzOptions
{
    static constexpr std::uint64_t kDefaultSeed = 20240611;

    std::vector<Target> targets { Target::state, Target::presets, Target::wav };
    double seconds = -1.0;        // how long to run; below 0, until the inputs are done
    long long inputs = -1;        // changed inputs per worker after the seeds; below 0, no limit
    int jobs = 1;                 // worker processes
    std::uint64_t seed = kDefaultSeed; // worker k starts from seed + k
    double timeoutSeconds = 10.0; // one input running longer is a hang
    double bound = 1.0e5;         // the largest output sample magnitude taken as sane
    int keep = 5;                 // failing inputs saved per kind of failure
    std::string out = "fuzz-failures";
    std::string corpus;           // folder with state/, presets/ and wav/
    std::vector<std::string> replay;
    std::string writeSeeds;
    bool selfCheck = false;
    bool stackOnHang = true;      // stop a hung worker with an abort first, so that a sanitizer build prints where
};

/** The options, or nothing with `error` set (empty for --help, after the usage has been printed). */
std::optional<FuzzOptions> parseOptions (int argc, char** argv, const std::string& defaultCorpus, std::string& error);

void printUsage (const char* program);
