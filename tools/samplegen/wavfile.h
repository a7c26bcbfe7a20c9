#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace samplegen
{
enum class WavFormat
{
    pcm16,        // format tag 1, 16-bit
    extensible24, // format tag 0xFFFE, 24-bit PCM sub-format
};

/** A complete RIFF/WAVE file at 44.1 kHz. Samples are in [-1, 1] and rounded to the nearest
    integer step, without dither, so the output depends on the input alone. */
std::vector<std::uint8_t> encodeWav (const std::vector<std::vector<double>>& channels, WavFormat format);

/** Writes bytes to a file; false when the file cannot be written completely. */
bool writeFile (const std::string& path, const std::vector<std::uint8_t>& bytes);
} // namespace samplegen
