#pragma once

#include "Outcome.h"
#include "Runs.h"

/** The judge of a host state restored: what it plays is finite and bounded, what it saves is strict JSON that comes
    back byte for byte through another restore, and a state that is not an object changes nothing at all. */
namespace StateJudge
{
inline constexpr const char* kNotStrictJson = "saved state is not a strict JSON object";
inline constexpr const char* kNonObjectChanged = "a state that is not an object changed what is saved";

Outcome judge (const StateRun& run, double bound);

/** What the restore did, for a seed's expected verdict: "applied" or "changes nothing". */
const char* verdict (const StateRun& run);
} // namespace StateJudge
