// One entry point as a libFuzzer target: the build makes TinkerbeatFuzz-<name> for each, with TINKERBEAT_FUZZ_TARGET
// naming it. scripts/test.sh --sanitize address --fuzz <seconds> runs them; given files instead of folders, one runs
// those inputs once each (a failing input's .txt says how).

#include "FuzzHarness.h"

#include <cstdio>
#include <cstdlib>

extern "C"
{
const char* __asan_default_options();
const char* __ubsan_default_options();
int LLVMFuzzerInitialize (int* argc, char*** argv);
int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);
}

// Built in, so that the command a failing input's note gives replays it under the same checks; the environment's
// ASAN_OPTIONS and UBSAN_OPTIONS override them. Undefined behaviour ends the run like a crash, so that libFuzzer
// keeps the input.
extern "C" __attribute__ ((visibility ("default"), used)) const char* __asan_default_options()
{
    return "detect_leaks=1:check_initialization_order=1:strict_init_order=1";
}

extern "C" __attribute__ ((visibility ("default"), used)) const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

namespace
{
Target fuzzedTarget()
{
    const auto target = targetNamed (TINKERBEAT_FUZZ_TARGET);
    if (! target)
    {
        std::fprintf (stderr, "no entry point is named %s\n", TINKERBEAT_FUZZ_TARGET);
        std::exit (2);
    }
    return *target;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzHarness::initialise (FuzzHarness::Use::fuzzing);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static const auto target = fuzzedTarget();
    FuzzHarness::run (target, data, size);
    return 0;
}
