#pragma once

#include "Targets.h"

#include <cstddef>
#include <cstdint>
#include <string>

/** What every fuzz target and the replayer share: one process, one scratch home, the engine's entry points with
    their promises checked. */
namespace FuzzHarness
{
/** What the line of a broken promise starts with, for whoever reads a run's output. */
inline constexpr const char* kBrokenPromise = "ERROR: broken promise";

/** What the line of an input's verdict starts with, when a replay prints it. */
inline constexpr const char* kVerdict = "verdict: ";

/** Who runs the inputs: libFuzzer, many in one process, where only a share of the WAV files that load is also played
    in a processor; or a replay, every promise of every input. */
enum class Use { fuzzing, replaying };

/** Once per process, before anything reads HOME: points HOME and XDG_CONFIG_HOME into a scratch folder of the
    process's own (made in TMPDIR, removed at exit), so that no real presets file or sample is touched; starts the
    framework for the rest of the process's life; writes the samples the state seeds name by name. */
void initialise (Use use);

/** Runs one input at the target's entry point and returns what it made of the input. A broken promise prints one
    line to stderr, starting with kBrokenPromise and saying which promise and how, then aborts, so that the fuzzer
    keeps the input. */
std::string run (Target target, const std::uint8_t* data, size_t size);

/** Ends what initialise() started, entry points first and the framework after them, for a process that ends by
    returning or calling exit after its inputs: the framework's own statics then find nothing of it left. */
void shutdown();
} // namespace FuzzHarness
