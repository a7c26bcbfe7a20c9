#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace wavcheck
{
/** Checks the WAVs of a folder as built-in samples and returns one line per fault found; none when the folder
    is fit to ship. Each file: peak at or below -1 dBFS without offset or clicks, channels that do not cancel in
    mono, and a tail that has died away by itself before the closing fade. Each family of four (Kick_1 ..
    Kick_4 and so on): equally loud to the ear and audibly different in colour. And what the names promise:
    kicks and toms that carry on small speakers, toms in pitch order above the kicks and as loud as them,
    cymbals with the sizzle of a cymbal up to the top, a ride whose strokes stand apart and whose bell rings,
    and all of them small enough to embed. The figures are printed to `figures` unless it is null. */
std::vector<std::string> checkSamples (const std::filesystem::path& folder, std::FILE* figures);
} // namespace wavcheck
