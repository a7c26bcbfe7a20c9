#include "engine/files/WavFileCheck.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace WavFileCheck
{
namespace
{
/** The framework's reader sizes the chunks it takes into memory as int: a chunk must stay below 2 GiB. */
constexpr std::int64_t kLargestInMemoryChunk = std::numeric_limits<int>::max();

/** The size a writer leaves in a header it could not go back to, writing to a pipe. */
constexpr std::uint32_t kUnsetSize = 0xffffffffu;

/** The "length unknown" a writer of another kind leaves in a header written to a pipe: this many bytes of audio, cut
    to whole frames, and a RIFF size that counts them with the header. */
constexpr std::uint32_t kUnknownLength = 0x7ffff000u;

/** The channel mask of all speakers, its top bit alone: the reader takes the mask as an int, where this one is the
    most negative, and negates it. Every other mask, with the top bit or without, it reads. */
constexpr std::uint32_t kAllSpeakersMask = 0x80000000u;

using Bytes = const std::uint8_t*;

bool is (Bytes id, const char* name) { return std::memcmp (id, name, 4) == 0; }

std::uint16_t le16 (Bytes p) { return (std::uint16_t) (p[0] | (p[1] << 8)); }
std::uint32_t le32 (Bytes p) { return (std::uint32_t) le16 (p) | ((std::uint32_t) le16 (p + 2) << 16); }
std::int64_t le64 (Bytes p) { return (std::int64_t) ((std::uint64_t) le32 (p) | ((std::uint64_t) le32 (p + 4) << 32)); }

Result damaged() { return { Verdict::damaged, {} }; }
Result unsupported (const juce::String& kind) { return { Verdict::unsupported, kind }; }

/** The file's bytes, looked at in place and never beyond their end. */
struct View
{
    Bytes data;
    std::int64_t size;

    bool holds (std::int64_t position, std::int64_t count) const noexcept
    {
        return position >= 0 && count >= 0 && position <= size && count <= size - position;
    }

    Bytes at (std::int64_t position) const noexcept { return data + position; }
};

/** The chunks the framework's reader copies into memory with int sizes; it skips every other chunk it does not
    know, and reads a fixed few bytes of "acid". */
bool readsIntoMemory (Bytes id)
{
    for (const auto* name : { "bext", "smpl", "inst", "INST", "cue ", "axml", "iXML", "LIST", "Trkn" })
        if (is (id, name))
            return true;
    return false;
}

/** The chunks the framework's reader knows; an unknown one of size 0 ends its walk. */
bool isKnownChunk (Bytes id) { return readsIntoMemory (id) || is (id, "fmt ") || is (id, "data") || is (id, "acid"); }

bool isOggVorbisTag (std::uint32_t tag)
{
    return tag == 0x674f || tag == 0x6750 || tag == 0x6751 || tag == 0x676f || tag == 0x6770 || tag == 0x6771;
}

juce::String encodingName (std::uint32_t tag)
{
    switch (tag)
    {
        case 0x0002: return "Microsoft ADPCM";
        case 0x0006: return "A-law";
        case 0x0007: return "mu-law";
        case 0x0011: return "IMA ADPCM";
        case 0x0031: return "GSM 6.10";
        case 0x0050: return "MPEG audio";
        case 0x0055: return "MP3";
        case 0x00ff:
        case 0x1610: return "AAC";
        case 0x2000: return "AC-3";
        case 0xf1ac: return "FLAC";
        default: break;
    }

    if (isOggVorbisTag (tag))
        return "Ogg Vorbis";

    return "format tag 0x" + juce::String::toHexString ((juce::int64) tag).paddedLeft ('0', 4);
}

enum class Samples { pcm, ieeeFloat };

struct Format
{
    Result result;
    bool handedToOggReader = false;
    std::int64_t bytesPerFrame = 0; // of a readable format, as the reader reckons it
};

/** Judges a format chunk of `size` bytes whose first (up to) 40 bytes are `fmt`, zero beyond the chunk. */
Format judgeFormat (Bytes fmt, std::int64_t size)
{
    if (size < 16)
        return { damaged() };

    const auto tag = le16 (fmt);
    const auto channels = le16 (fmt + 2);
    const auto sampleRate = le32 (fmt + 4);
    const auto bits = le16 (fmt + 14);

    // The reader takes the rate as a signed int (one of 2^31 or more reads as negative) and, for a sample wider
    // than 64 bits, divides the byte rate by it: -1 there stops the program.
    if (sampleRate == 0 || sampleRate > (std::uint32_t) std::numeric_limits<int>::max())
        return { damaged() };

    // The reader hands such a file to its Ogg Vorbis reader and reads no further chunk, as it always did.
    if (isOggVorbisTag (tag))
        return { { Verdict::readable, {} }, true };

    if (channels == 0)
        return { damaged() };

    Samples samples;
    if (tag == 0x0001)
    {
        samples = Samples::pcm;
    }
    else if (tag == 0x0003)
    {
        samples = Samples::ieeeFloat;
    }
    else if (tag == 0xfffe)
    {
        if (size < 40)
            return { damaged() };

        if (le32 (fmt + 20) == kAllSpeakersMask)
            return { unsupported ("the all-speakers channel mask") };

        // The sub-format's GUID: the registered format tags share one base; the reader also takes one ambisonic kind.
        static constexpr std::uint8_t tagBase[] { 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
        static constexpr std::uint8_t ambisonicBase[] { 0x86, 0x44, 0xc8, 0xc1, 0xca, 0x00, 0x00, 0x00 };
        const auto data1 = le32 (fmt + 24);
        const auto data2 = le16 (fmt + 28), data3 = le16 (fmt + 30);

        if (data2 == 0x0000 && data3 == 0x0010 && std::memcmp (fmt + 32, tagBase, 8) == 0)
        {
            if (data1 != 0x0001 && data1 != 0x0003)
                return { unsupported (encodingName (data1)) };
            samples = data1 == 0x0001 ? Samples::pcm : Samples::ieeeFloat;
        }
        else if (data1 == 0x0001 && data2 == 0x0721 && data3 == 0x11d3 && std::memcmp (fmt + 32, ambisonicBase, 8) == 0)
        {
            samples = Samples::pcm;
        }
        else
        {
            return { unsupported ("an unknown extensible sub-format") };
        }
    }
    else
    {
        return { unsupported (encodingName (tag)) };
    }

    // No encoding stores a sample in no bits or in more than 64.
    if (bits == 0 || bits > 64)
        return { damaged() };

    if (samples == Samples::pcm && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return { unsupported (juce::String (bits) + "-bit PCM") };

    if (samples == Samples::ieeeFloat && bits != 32)
        return { unsupported (juce::String (bits) + "-bit float") };

    if (channels > kMaxChannels)
        return { unsupported (juce::String (channels) + " channels, at most " + juce::String (kMaxChannels)) };

    return { { Verdict::readable, {} }, false, (std::int64_t) channels * bits / 8 };
}

/** Walks the sub-chunks of an "adtl" list as the framework's reader does, from `position` while it is before
    `listEnd` (the list's end with its pad byte, as the reader reckons it). False when the reader would stay in
    that walk for ever (at the end of the file, where it reads nothing, before the list's end), or would read the
    rest of the file for a sub-chunk too short for its own fields, or a sub-chunk runs past the end. */
bool adtlWalkEnds (const View& file, std::int64_t position, std::int64_t listEnd)
{
    while (position < listEnd)
    {
        if (! file.holds (position, 8))
            return false;

        const auto header = file.at (position);
        const auto size = le32 (header + 4);
        const auto afterHeader = position + 8;

        if ((std::int64_t) size > file.size - afterHeader)
            return false;

        // Shorter than its cue identifier (and for "ltxt", its sixteen bytes of fields): the reader would take its
        // text length as negative and read everything up to the end of the file, once per such sub-chunk.
        if (((is (header, "labl") || is (header, "note")) && size < 4) || (is (header, "ltxt") && size < 20))
            return false;

        position = afterHeader + size + (size & 1);
    }

    return true;
}

/** A header written to a pipe with the "length unknown" sizes: the largest whole frames within kUnknownLength as the
    data size, the RIFF size counting them with the header and the data's pad byte, and less audio than that in the
    file. Frames are known only from a format chunk before the data, where such a writer puts it. */
bool isUnknownLength (const View& file, std::uint32_t riffSize, std::uint32_t dataSize, std::int64_t bodyStart,
                      const Format& format)
{
    const auto frameBytes = format.bytesPerFrame;
    if (frameBytes <= 0 || dataSize != kUnknownLength - kUnknownLength % (std::uint32_t) frameBytes)
        return false;

    return (std::int64_t) riffSize == (std::int64_t) dataSize + (bodyStart - 8) + (dataSize & 1)
           && (std::int64_t) dataSize > file.size - bodyStart;
}

/** Whether the reader can take a chunk it knows, of `size` bytes starting at `bodyStart`, safely. */
bool readerCanTake (const View& file, Bytes header, std::int64_t bodyStart, std::int64_t size)
{
    if (size > file.size - bodyStart)
        return false;

    if (readsIntoMemory (header) && size > kLargestInMemoryChunk)
        return false;

    if (is (header, "LIST") && size >= 4 && is (file.at (bodyStart), "adtl"))
        return adtlWalkEnds (file, bodyStart + 4, bodyStart + size + (size & 1));

    return true;
}
} // namespace

Result check (const void* bytes, std::size_t size)
{
    const View file { static_cast<Bytes> (bytes), (std::int64_t) size };

    if (! file.holds (0, 12) || ! is (file.at (8), "WAVE"))
        return {};

    // The framework reads RIFF and RF64 files only.
    if (is (file.at (0), "BW64"))
        return unsupported ("BW64");

    const bool rf64 = is (file.at (0), "RF64");
    if (! rf64 && ! is (file.at (0), "RIFF"))
        return {};

    const auto riffSize = le32 (file.at (4));
    std::uint64_t end = 0; // where the reader stops looking for chunks, as it reckons it
    std::int64_t position = 12;
    std::int64_t rf64DataSize = 0;

    if (rf64)
    {
        // The sizes of an RF64 file are in a "ds64" chunk that must come first.
        if (! file.holds (12, 36) || ! is (file.at (12), "ds64") || le32 (file.at (16)) < 28)
            return damaged();

        const auto ds64Size = le32 (file.at (16));
        if ((std::int64_t) ds64Size > file.size - 20)
            return damaged();

        end = (std::uint64_t) le64 (file.at (20)) + 8;
        rf64DataSize = le64 (file.at (28));
        position = 20 + (std::int64_t) ds64Size + (ds64Size & 1);
    }
    else
    {
        end = (std::uint64_t) riffSize + 8;
    }

    Result result { Verdict::readable, {} };
    result.readerBytes = file.size;

    bool formatSeen = false;
    Format format;
    std::int64_t audioStart = -1; // where the audio begins, once the data chunk is found
    bool audioRunsToEnd = false;

    while ((std::uint64_t) position < end && position < file.size)
    {
        if (! file.holds (position, 8))
            break; // a few stray bytes at the end, from which the reader takes no chunk

        const auto header = file.at (position);
        const auto bodyStart = position + 8;
        const auto storedSize = le32 (header + 4);
        std::int64_t chunkSize = storedSize;

        if (is (header, "data"))
        {
            if (rf64 && rf64DataSize > 0)
                chunkSize = rf64DataSize; // the reader takes an RF64 file's data size from "ds64"

            // A size so large that the reader's sum of position and size would overflow is damage.
            if (chunkSize > std::numeric_limits<std::int64_t>::max() - bodyStart - 1)
                return damaged();

            audioStart = bodyStart;

            const bool streamed = ! rf64 && riffSize == kUnsetSize && storedSize == kUnsetSize;
            const bool unfinished = ! rf64 && storedSize == 0 && (std::int64_t) riffSize + 8 == bodyStart;
            if (streamed || unfinished || (! rf64 && isUnknownLength (file, riffSize, storedSize, bodyStart, format)))
            {
                audioRunsToEnd = true;
                break; // the rest of the file is audio
            }

            // The audio is read only where it is, and judged once the reader is open: a file too large to load says
            // so before one cut short.
            result.audioCutShort = chunkSize > file.size - bodyStart;
        }
        else if (isKnownChunk (header))
        {
            if (! readerCanTake (file, header, bodyStart, chunkSize))
            {
                // Before the audio, the audio cannot follow; after it, the reader is given the file up to this chunk.
                if (is (header, "fmt ") || audioStart < 0)
                    return damaged();

                result.readerBytes = position;
                break;
            }

            if ((is (header, "axml") || is (header, "iXML")) && chunkSize > 0)
                result.xmlChunks.push_back (position);

            if (is (header, "fmt "))
            {
                // The reader would take the fields of each format chunk in turn, and keep some of the first.
                if (formatSeen)
                    return damaged();
                formatSeen = true;

                std::uint8_t fields[40] {};
                std::memcpy (fields, file.at (bodyStart), (size_t) std::min<std::int64_t> (chunkSize, 40));
                format = judgeFormat (fields, chunkSize);

                if (format.handedToOggReader)
                {
                    Result handedOn { Verdict::readable, {} };
                    handedOn.readerBytes = file.size;
                    handedOn.xmlChunks = std::move (result.xmlChunks);
                    return handedOn;
                }
            }
        }
        else if (chunkSize > file.size - bodyStart && audioStart < 0)
        {
            return damaged(); // a chunk cut short by the end of the file before any audio: none follows
        }
        else if (chunkSize == 0)
        {
            break; // the reader ends its walk at an empty chunk it does not know
        }

        position = bodyStart + chunkSize + (chunkSize & 1);
    }

    if (! formatSeen)
        return damaged();

    if (format.result.verdict != Verdict::readable)
        return format.result;

    if (audioRunsToEnd)
        result.framesToEnd = (file.size - audioStart) / format.bytesPerFrame;

    return result;
}
} // namespace WavFileCheck
