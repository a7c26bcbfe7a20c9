#pragma once

#include <filesystem>

namespace wavcheck
{
/** Proves that the sample check refuses what it is there to refuse: each case copies the committed samples
    into `scratch`, spoils one thing the way a careless recipe would, and expects the check to name that fault;
    the committed samples themselves must pass. Prints a line per case and returns the number of failures. */
int refuseSpoiltSamples (const std::filesystem::path& committed, const std::filesystem::path& scratch);
} // namespace wavcheck
