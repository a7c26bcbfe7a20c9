#pragma once

#include "Outcome.h"
#include "Runs.h"

#include <string>
#include <vector>

/** The promises every entry point keeps about what it plays and saves. */
namespace OutputJudge
{
inline constexpr const char* kNotFinite = "non-finite output";
inline constexpr const char* kBeyondBound = "output beyond the bound";
inline constexpr const char* kRoundTrip = "state save-restore-save not byte-identical";

/** Every sample finite and at most `bound` in magnitude; otherwise the first that is not, and where. */
Outcome judgeRender (const Render& render, double bound);

/** The same for each render in turn: the first one's problem. */
Outcome judgeRenders (const std::vector<Render>& renders, double bound);

/** A saved state restored and saved again must come back byte for byte; `context` starts the message. */
Outcome judgeRoundTrip (const std::string& first, const std::string& second, const std::string& context = {});
} // namespace OutputJudge
