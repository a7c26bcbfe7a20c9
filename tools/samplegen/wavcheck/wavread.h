#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace wavcheck
{
/** A decoded WAV file as the checks see it. */
struct Wav
{
    int formatTag = 0, channels = 0, bits = 0, sampleRate = 0;
    std::vector<std::vector<double>> data; // per channel, in [-1, 1)

    std::size_t frames() const { return data.empty() ? 0 : data[0].size(); }
};

/** Reads a 16- or 24-bit PCM (plain or extensible) RIFF/WAVE file, checking every size it states.
    False with `problem` set when the file is not one. */
bool readWav (const std::filesystem::path& path, Wav& wav, std::string& problem);
} // namespace wavcheck
