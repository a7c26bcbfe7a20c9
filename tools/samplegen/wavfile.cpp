/*
 * Builds a complete RIFF/WAVE file in memory from per-channel samples and writes it to disk.
 * encodeWav computes every size up front, then appends the RIFF header, a 16-byte plain or 40-byte
 * extensible format chunk, and an interleaved data chunk. All of it goes through ByteWriter, which
 * appends to the caller's vector. Each sample passes through quantise, which rounds and clamps it
 * to the format's integer range. writeFile truncates the target and reports whether the stream
 * stayed good after writing everything.
 */
#include "wavfile.h"

#include "dsp.h"

#include <cmath>
#include <fstream>

namespace samplegen
{
namespace
{
class ByteWriter
{
public:
    explicit ByteWriter (std::vector<std::uint8_t>& target) : out (target) {}
    void tag (const char* fourCc)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back (static_cast<std::uint8_t> (fourCc[i]));
    }
    void le (std::uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back (static_cast<std::uint8_t> ((value >> (8 * i)) & 0xFFu));
    }
    void raw (std::initializer_list<std::uint8_t> bytes)
    {
        for (auto b : bytes)
            out.push_back (b);
    }

private:
    // Held by reference, so the target vector must outlive the writer.
    std::vector<std::uint8_t>& out;
};

std::int32_t quantise (double x, std::int32_t maxCode)
{
    // Rounds half up: 0.5 at 16 bits gives floor(16383.5 + 0.5) = 16384, and -1.0 gives -32767, so
    // the lowest code is reached only below -1.
    const double scaled = std::floor (x * static_cast<double> (maxCode) + 0.5);
    // Written as a negated comparison so that NaN, for which every comparison is false, lands here
    // too; 1.0 becomes maxCode instead of overflowing.
    if (! (scaled < static_cast<double> (maxCode)))
        return scaled != scaled ? 0 : maxCode; // NaN gives silence rather than full scale
    if (scaled < -static_cast<double> (maxCode) - 1.0)
        return -maxCode - 1;
    return static_cast<std::int32_t> (scaled);
}
} // namespace

std::vector<std::uint8_t> encodeWav (const std::vector<std::vector<double>>& channels, WavFormat format)
{
    const bool extensible = format == WavFormat::extensible24;
    const std::uint32_t numChannels = static_cast<std::uint32_t> (channels.size());
    // The frame count comes from channel 0, and every channel is indexed up to it below.
    const std::uint32_t frames = channels.empty() ? 0u : static_cast<std::uint32_t> (channels[0].size());
    const std::uint32_t bytesPerSample = extensible ? 3u : 2u;
    const std::uint32_t blockAlign = numChannels * bytesPerSample;
    const std::uint32_t sampleRate = static_cast<std::uint32_t> (kSampleRate);
    const std::uint32_t dataBytes = frames * blockAlign;
    const std::uint32_t pad = dataBytes & 1u; // chunks are word-aligned
    const std::uint32_t fmtBytes = extensible ? 40u : 16u;
    // The WAVE tag plus both chunks with their 8-byte headers: mono 16-bit with 3 frames gives 4 +
    // 24 + 14 = 42, and mono 24-bit with 1 frame gives 4 + 48 + 12 = 64, including one pad byte.
    const std::uint32_t riffBytes = 4u + (8u + fmtBytes) + (8u + dataBytes + pad);

    std::vector<std::uint8_t> bytes;
    bytes.reserve (8u + riffBytes);
    ByteWriter w (bytes);
    w.tag ("RIFF");
    w.le (riffBytes, 4);
    w.tag ("WAVE");

    w.tag ("fmt ");
    w.le (fmtBytes, 4);
    w.le (extensible ? 0xFFFEu : 1u, 2);
    w.le (numChannels, 2);
    w.le (sampleRate, 4);
    w.le (sampleRate * blockAlign, 4);
    w.le (blockAlign, 2);
    w.le (bytesPerSample * 8u, 2);
    if (extensible)
    {
        w.le (22u, 2);                                // cbSize
        w.le (bytesPerSample * 8u, 2);                // valid bits
        w.le (numChannels == 1 ? 0x4u : 0x3u, 4);     // front centre, or front left + right
        // Sub-format GUID 00000001-0000-0010-8000-00AA00389B71: integer PCM.
        w.raw ({ 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 });
    }

    w.tag ("data");
    w.le (dataBytes, 4);
    const std::int32_t maxCode = extensible ? 8388607 : 32767;
    for (std::uint32_t i = 0; i < frames; ++i)
        for (const auto& c : channels)
            w.le (static_cast<std::uint32_t> (quantise (c[i], maxCode)), static_cast<int> (bytesPerSample));
    if (pad != 0)
        w.le (0u, 1);
    return bytes;
}

bool writeFile (const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    if (! file)
        return false;
    file.write (reinterpret_cast<const char*> (bytes.data()), static_cast<std::streamsize> (bytes.size()));
    return static_cast<bool> (file);
}
} // namespace samplegen
