/*
 * Loads a whole WAV file into memory and decodes it into per-channel doubles, rejecting anything
 * that is not plain or extensible 16- or 24-bit PCM. readWav checks the RIFF header and its stated
 * size, then walks the chunks in order. A format chunk fills the Wav fields, and a later data
 * chunk is decoded with those fields into wav.data. Every multi-byte field is read little-endian
 * through le. Each failure returns false with a short reason in problem, and wav may already be
 * partly filled by then.
 */
#include "wavread.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace wavcheck
{
namespace
{
// Assembles up to four bytes starting at at, lowest byte first; with bytes 3 the top byte stays
// zero, so sign extension is left to the caller.
std::uint32_t le (const std::vector<unsigned char>& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint32_t> (b[at + static_cast<std::size_t> (i)]) << (8 * i);
    return v;
}
} // namespace

bool readWav (const std::filesystem::path& path, Wav& wav, std::string& problem)
{
    std::ifstream in (path, std::ios::binary);
    const std::vector<unsigned char> b ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::string (b.begin(), b.begin() + 4) != "RIFF" || std::string (b.begin() + 8, b.begin() + 12) != "WAVE")
        return problem = "not a RIFF/WAVE file", false;
    // The RIFF size counts everything after its own eight-byte header, so a 50-byte file must
    // state 42; trailing bytes and truncation both fail here.
    if (le (b, 4, 4) + 8u != b.size())
        return problem = "RIFF size does not match the file size", false;
    std::size_t pos = 12;
    bool haveFormat = false;
    while (pos + 8 <= b.size())
    {
        const std::string id (b.begin() + static_cast<long> (pos), b.begin() + static_cast<long> (pos) + 4);
        const std::size_t size = le (b, pos + 4, 4);
        const std::size_t body = pos + 8;
        if (body + size > b.size())
            return problem = "chunk runs past the end", false;
        if (id == "fmt ")
        {
            wav.formatTag = static_cast<int> (le (b, body, 2));
            wav.channels = static_cast<int> (le (b, body + 2, 2));
            wav.sampleRate = static_cast<int> (le (b, body + 4, 4));
            wav.bits = static_cast<int> (le (b, body + 14, 2));
            if (wav.formatTag == 0xFFFE)
            {
                static const unsigned char pcmGuid[16] = { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71 };
                if (size != 40 || le (b, body + 16, 2) != 22 || le (b, body + 18, 2) != static_cast<std::uint32_t> (wav.bits)
                    || ! std::equal (pcmGuid, pcmGuid + 16, b.begin() + static_cast<long> (body) + 24))
                    return problem = "malformed extensible format chunk", false;
            }
            else if (wav.formatTag != 1 || size != 16)
                return problem = "unexpected format chunk", false;
            haveFormat = true;
        }
        else if (id == "data")
        {
            if (! haveFormat || (wav.bits != 16 && wav.bits != 24) || wav.channels < 1)
                return problem = "data before a usable format chunk", false;
            const std::size_t width = static_cast<std::size_t> (wav.bits / 8);
            // A trailing partial frame is dropped: 10 bytes of 16-bit stereo give 2 frames.
            const std::size_t frames = size / (width * static_cast<std::size_t> (wav.channels));
            wav.data.assign (static_cast<std::size_t> (wav.channels), std::vector<double> (frames));
            const double full = wav.bits == 16 ? 32768.0 : 8388608.0;
            for (std::size_t f = 0; f < frames; ++f)
                for (std::size_t c = 0; c < static_cast<std::size_t> (wav.channels); ++c)
                {
                    std::uint32_t raw = le (b, body + (f * static_cast<std::size_t> (wav.channels) + c) * width, static_cast<int> (width));
                    // Shifts the sample's top bit into bit 31 and back to sign-extend it: 24-bit
                    // 0xFFFFFF becomes -1, and 16-bit 0x8000 becomes -32768, which divides to
                    // -1.0.
                    std::int32_t v = static_cast<std::int32_t> (raw << (32 - wav.bits)) >> (32 - wav.bits);
                    wav.data[c][f] = static_cast<double> (v) / full;
                }
        }
        // A chunk body of odd size is followed by one pad byte, so a 3-byte body puts the next
        // chunk at body + 4.
        pos = body + size + (size & 1u);
    }
    if (wav.data.empty() || wav.data[0].empty())
        return problem = "no audio", false;
    return true;
}
} // namespace wavcheck
