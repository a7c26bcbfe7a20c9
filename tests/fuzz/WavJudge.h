#pragma once

#include "Outcome.h"
#include "Runs.h"

#include <string>

/** The judge of a user's WAV file: what it decodes to is finite and within the sample limit, what a slot plays of it
    is finite and bounded, and a project that names it saves, restores and saves again to the same bytes. */
namespace WavJudge
{
Outcome judge (const WavRun& run, float sampleLimit, double bound);

/** What the load did, for a seed's expected verdict: "loads 441 frames" or "refused: damaged". */
std::string verdict (const WavRun& run);
} // namespace WavJudge
