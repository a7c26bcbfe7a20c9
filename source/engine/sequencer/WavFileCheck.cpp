#include "engine/sequencer/WavFileCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace WavFileCheck
{
namespace
{
/** The framework's reader sizes the chunks it takes into memory as int: a chunk must stay below 2 GiB. */
constexpr std::int64_t kLargestInMemoryChunk = std::numeric_limits<int>::max();

using Bytes = const std::uint8_t*;

bool is (Bytes id, const char* name) { return std::memcmp (id, name, 4) == 0; }

std::uint16_t le16 (Bytes p) { return (std::uint16_t) (p[0] | (p[1] << 8)); }
std::uint32_t le32 (Bytes p) { return (std::uint32_t) le16 (p) | ((std::uint32_t) le16 (p + 2) << 16); }
std::int64_t le64 (Bytes p) { return (std::int64_t) ((std::uint64_t) le32 (p) | ((std::uint64_t) le32 (p + 4) << 32)); }

Result damaged() { return { Verdict::damaged, {} }; }
Result unsupported (const juce::String& kind) { return { Verdict::unsupported, kind }; }

/** Reads at given places of a stream, never beyond its end. */
class Reader
{
public:
    explicit Reader (juce::InputStream& source) : in (source), total (std::max<std::int64_t> (0, source.getTotalLength())) {}

    /** Reads up to `count` bytes at `position`; the number read. */
    int readAt (std::int64_t position, std::uint8_t* destination, int count)
    {
        if (position < 0 || position >= total || ! in.setPosition (position))
            return 0;
        return std::max (0, in.read (destination, (int) std::min<std::int64_t> (count, total - position)));
    }

    juce::InputStream& in;
    const std::int64_t total;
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

        // The mask of every speaker (its top bit) is negative in the reader's int, which it then negates: an overflow.
        if ((le32 (fmt + 20) & 0x80000000u) != 0)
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

    return { { Verdict::readable, {} } };
}

/** Walks the sub-chunks of an "adtl" list as the framework's reader does, from `position` while it is before
    `listEnd` (the list's end with its pad byte, as the reader reckons it). False when the reader would stay in
    that walk for ever (a place past the end of the file, where it reads nothing, before the list's end), or would
    read the rest of the file for a sub-chunk too short for its own fields, or a sub-chunk runs past the end. */
bool adtlWalkEnds (Reader& reader, std::int64_t position, std::int64_t listEnd)
{
    while (position < listEnd)
    {
        if (position >= reader.total)
            return false;

        std::uint8_t header[8] {};
        const auto got = reader.readAt (position, header, 8);
        const auto afterHeader = position + got;

        // The reader's two int reads take what is left of the file, and a short read counts as 0.
        const std::uint32_t size = got == 8 ? le32 (header + 4) : 0;

        if (got == 8)
        {
            if ((std::int64_t) size > reader.total - afterHeader)
                return false;

            // Shorter than its cue identifier (and for "ltxt", its sixteen bytes of fields): the reader would take
            // its text length as negative and read everything up to the end of the file, once per such sub-chunk.
            if (((is (header, "labl") || is (header, "note")) && size < 4) || (is (header, "ltxt") && size < 20))
                return false;
        }

        position = afterHeader + (std::uint32_t) (size + (size & 1));
    }

    return true;
}
} // namespace

Result check (juce::InputStream& in)
{
    Reader reader (in);

    std::uint8_t head[12] {};
    if (reader.readAt (0, head, 12) != 12 || ! is (head + 8, "WAVE"))
        return {};

    // The framework reads RIFF and RF64 files only.
    if (is (head, "BW64"))
        return unsupported ("BW64");

    const bool rf64 = is (head, "RF64");
    if (! rf64 && ! is (head, "RIFF"))
        return {};

    std::uint64_t end = 0; // where the reader stops looking for chunks, as it reckons it
    std::int64_t position = 12;
    std::int64_t rf64DataSize = 0;

    if (rf64)
    {
        // The sizes of an RF64 file are in a "ds64" chunk that must come first.
        std::uint8_t ds64[36] {};
        if (reader.readAt (12, ds64, 36) != 36 || ! is (ds64, "ds64") || le32 (ds64 + 4) < 28)
            return damaged();

        const auto size = le32 (ds64 + 4);
        if ((std::int64_t) size > reader.total - 20)
            return damaged();

        end = (std::uint64_t) le64 (ds64 + 8) + 8;
        rf64DataSize = le64 (ds64 + 16);
        position = 20 + (std::int64_t) size + (size & 1);
    }
    else
    {
        end = (std::uint64_t) le32 (head + 4) + 8;
    }

    bool formatSeen = false;
    Format format;

    while ((std::uint64_t) position < end && position < reader.total)
    {
        std::uint8_t header[8] {};
        if (reader.readAt (position, header, 8) != 8)
            break; // a few stray bytes at the end, from which the reader takes no chunk

        const auto dataStart = position + 8;
        const bool isData = is (header, "data");
        std::int64_t size = le32 (header + 4);
        if (rf64 && isData && rf64DataSize > 0)
            size = rf64DataSize; // the reader takes an RF64 file's data size from "ds64"

        // The audio data is only read where it is, and judged against the file's size once a reader is open; a
        // size so large that the reader's sum of position and size would overflow is damage, though.
        if (isData && size > std::numeric_limits<std::int64_t>::max() - dataStart - 1)
            return damaged();

        // Every other chunk the reader knows it reads, and it must lie within the file; an unknown one is skipped.
        if (! isData && isKnownChunk (header) && size > reader.total - dataStart)
            return damaged();

        if (readsIntoMemory (header) && size > kLargestInMemoryChunk)
            return unsupported ("metadata of 2 GiB or more");

        if (is (header, "fmt "))
        {
            // The reader would take the fields of each format chunk in turn, and keep some of the first.
            if (formatSeen)
                return damaged();
            formatSeen = true;

            std::uint8_t fields[40] {};
            reader.readAt (dataStart, fields, (int) std::min<std::int64_t> (size, 40));
            format = judgeFormat (fields, size);

            if (format.handedToOggReader)
                return format.result;
        }
        else if (is (header, "LIST") && size >= 4)
        {
            std::uint8_t listType[4] {};
            reader.readAt (dataStart, listType, 4);
            if (is (listType, "adtl") && ! adtlWalkEnds (reader, dataStart + 4, dataStart + size + (size & 1)))
                return damaged();
        }
        else if (size == 0 && ! isKnownChunk (header))
        {
            break; // the reader ends its walk at an empty chunk it does not know
        }

        position = dataStart + size + (size & 1);
    }

    if (! formatSeen)
        return damaged();

    return format.result;
}

Result checkFile (const juce::File& file)
{
    juce::FileInputStream raw (file);
    if (! raw.openedOk())
        return {};

    // The walk reads a few bytes at many places: a buffer keeps it from asking the system for each.
    juce::BufferedInputStream in (raw, 8192);
    return check (in);
}
} // namespace WavFileCheck
