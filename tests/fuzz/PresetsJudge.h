#pragma once

#include "Outcome.h"
#include "Runs.h"

#include <string>
#include <vector>

/** The judge of a presets file the preset library rewrote: its original bytes must survive, unchanged, in a copy
    (UserPresets.json.bad-N) or with every datum of them in the rewritten file, which may add ids, descriptions
    and new presets. Two things the library may drop without a copy, since they hold no data: a byte-order mark
    at the very start and NUL bytes at the very end (as some editors save a file), and an empty id, which
    identifies nothing and is given a fresh one. */
namespace PresetsJudge
{
/** The promises it finds broken, by what was lost. */
inline constexpr const char* kRepairedLost = "presets file rewritten without a copy: it needed repair to be read";
inline constexpr const char* kExtraLost = "presets file rewritten without a copy: it was not a plain preset list";
inline constexpr const char* kEntryLost = "presets file rewritten without a copy: an entry changed or went";
inline constexpr const char* kUnreadableWrite = "presets file rewritten without a copy: the new file is not strict JSON";

/** Judges `rewritten` (the file's bytes now) against `original`, given the bytes of every copy kept beside it. */
Outcome judge (const std::string& original, const std::string& rewritten, const std::vector<std::string>& copies);

/** The whole run: what each preset played is finite and within `bound`, then the rewrite as above. */
Outcome judge (const PresetsRun& run, double bound);

/** What the library did, for a seed's expected verdict: "reads 3 user presets", and ", keeps a copy" when it did. */
std::string verdict (const PresetsRun& run);
} // namespace PresetsJudge
