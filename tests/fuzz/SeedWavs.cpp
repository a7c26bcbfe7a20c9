/*
 * Builds WAV files byte by byte in little-endian order, and SeedWavs::all returns them with their
 * names. The set covers each sample encoding from 8-bit unsigned to 64-bit float, files carrying
 * extra chunks (INFO and adtl lists, cue, smpl, bext, inst, fact, axml, JUNK), extensible and RF64
 * headers, and files whose header sizes disagree with the data they hold. Riff strings chunks
 * together and adds pad bytes, while formatChunk and audio write the format and samples for an
 * Encoding. withSizes overwrites the header sizes afterwards. named rebuilds the whole set on each
 * call and returns one seed from it.
 */
#include "SeedWavs.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// The sample encodings; bitsOf and isFloat turn each one into the fields of the format chunk.
enum class Encoding
{
    unsigned8,
    int16,
    int24,
    int32,
    float32,
    float64
};

int bitsOf (Encoding encoding)
{
    switch (encoding)
    {
        case Encoding::unsigned8: return 8;
        case Encoding::int16: return 16;
        case Encoding::int24: return 24;
        case Encoding::int32: case Encoding::float32: return 32;
        case Encoding::float64: return 64;
    }
    // Reached only for a value outside the enumerators, since every enumerator has a case above.
    return 16;
}

bool isFloat (Encoding encoding) { return encoding == Encoding::float32 || encoding == Encoding::float64; }

// Writes the low `bytes` bytes of value, least significant first; for example, put(out, 0x1234, 2)
// appends 0x34 then 0x12. Past eight bytes it writes zeros, so put(out, 0, 12) appends twelve zero
// bytes, and the shift never reaches 64 bits.
void put (std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += i < 8 ? (char) (value >> (8 * i)) : '\0';
}

// Truncates or zero-fills text to exactly length bytes, for the fixed-width text fields of the
// broadcast extension.
std::string padded (std::string text, size_t length)
{
    text.resize (length, '\0');
    return text;
}

/** A RIFF file built chunk by chunk; odd-sized chunks get their pad byte. */
struct Riff
{
    // Holds every chunk added so far, without the RIFF header; infoList and labelList use it
    // directly as a LIST's content.
    std::string body;

    Riff& chunk (const char* id, const std::string& payload)
    {
        body += std::string (id, 4);
        // The size written is the payload's own, without the pad byte. A 27-byte JUNK chunk
        // records 27 but takes 8 + 28 bytes of body.
        put (body, payload.size(), 4);
        body += payload;
        if (payload.size() % 2 != 0)
            body += '\0';
        return *this;
    }

    std::string file() const
    {
        std::string out ("RIFF");
        // The RIFF size counts the "WAVE" tag and the chunks but not its own 8-byte header, so a
        // 100-byte body gives 104.
        put (out, 4 + body.size(), 4);
        return out + "WAVE" + body;
    }
};

/** A plain file (a 16-byte format chunk, then the data) with its RIFF and data sizes set as given: the sizes a
    writer leaves when it cannot go back to the header, or a file cut short. */
std::string withSizes (std::string file, std::uint32_t riffSize, std::uint32_t dataSize)
{
    // The data size sits at 12 (RIFF, size, WAVE) + 8 (fmt header) + 16 (fmt payload) + 4 (the
    // "data" id) = 40. This holds only for a 16-byte format chunk, meaning an integer,
    // non-extensible one placed first.
    constexpr size_t dataSizeAt = 12 + 8 + 16 + 4;
    std::string sizes;
    put (sizes, riffSize, 4);
    file.replace (4, 4, sizes);
    sizes.clear();
    put (sizes, dataSize, 4);
    file.replace (dataSizeAt, 4, sizes);
    return file;
}

std::string formatChunk (Encoding encoding, int channels, int rate, bool extensible)
{
    const int bits = bitsOf (encoding);
    // Bytes per frame: two channels of 24 bits give 6, and the byte rate written below is rate
    // times this.
    const int frameBytes = channels * bits / 8;
    // Tag 3 marks IEEE float and 1 marks integer PCM. The extensible form writes 0xfffe as its tag
    // and carries this one in its subformat instead.
    const int tag = isFloat (encoding) ? 3 : 1;

    std::string out;
    put (out, extensible ? 0xfffe : (std::uint64_t) tag, 2);
    put (out, (std::uint64_t) channels, 2);
    put (out, (std::uint64_t) rate, 4);
    put (out, (std::uint64_t) (rate * frameBytes), 4);
    put (out, (std::uint64_t) frameBytes, 2);
    put (out, (std::uint64_t) bits, 2);

    // The extensible form adds a 22-byte extension: valid bits, a channel mask (front centre for
    // mono, front left and right otherwise), then the subformat, which is the tag followed by the
    // 14 bytes written below.
    if (extensible)
    {
        put (out, 22, 2);
        put (out, (std::uint64_t) bits, 2);
        put (out, channels == 1 ? 0x4 : 0x3, 4);
        put (out, (std::uint64_t) tag, 2);
        out += std::string ("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 14);
    }
    else if (isFloat (encoding))
    {
        // A non-extensible float format carries a zero extension size, which makes its chunk 18
        // bytes instead of 16.
        put (out, 0, 2);
    }
    return out;
}

/** A decaying tone, a different phase on each channel, in the encoding. */
std::string audio (Encoding encoding, int channels, int frames, int rate)
{
    std::string out;
    for (int i = 0; i < frames; ++i)
    {
        for (int channel = 0; channel < channels; ++channel)
        {
            // A 220 Hz sine at amplitude 0.6, shifted by the channel index in radians, decaying by
            // e^-3 (to about 5%) over the whole length.
            const double x = 0.6 * std::sin (2.0 * M_PI * 220.0 * i / rate + channel) * std::exp (-3.0 * i / frames);
            switch (encoding)
            {
                // Unsigned 8-bit samples centre on 128, so x = 0 writes 128 and x = 0.6 writes 128
                // + 76 = 204.
                case Encoding::unsigned8: put (out, (std::uint64_t) (128 + std::lround (127.0 * x)), 1); break;
                // A negative value cast to uint64 keeps its two's-complement low bytes, so put
                // writes it correctly in 2, 3 or 4 bytes; -1 becomes 0xff 0xff.
                case Encoding::int16: put (out, (std::uint64_t) std::lround (32767.0 * x), 2); break;
                case Encoding::int24: put (out, (std::uint64_t) std::lround (8388607.0 * x), 3); break;
                case Encoding::int32: put (out, (std::uint64_t) std::llround (2147483647.0 * x), 4); break;
                case Encoding::float32:
                {
                    const auto sample = (float) x;
                    std::uint32_t word;
                    // memcpy takes the float's bit pattern as an integer, so put can write it
                    // least significant byte first.
                    std::memcpy (&word, &sample, 4);
                    put (out, word, 4);
                    break;
                }
                case Encoding::float64:
                {
                    std::uint64_t word;
                    std::memcpy (&word, &x, 8);
                    put (out, word, 8);
                    break;
                }
            }
        }
    }
    return out;
}

// The fact chunk's payload: the frame count in 4 bytes.
std::string frameCount (int frames)
{
    std::string out;
    put (out, (std::uint64_t) frames, 4);
    return out;
}

// The strings keep their terminating zero, so both are odd in length (10 and 11 bytes) and each
// chunk gets a pad byte.
std::string infoList()
{
    Riff info;
    info.chunk ("INAM", std::string ("Fuzz Seed", 10)).chunk ("ISFT", std::string ("Tinkerbeat", 11));
    return "INFO" + info.body;
}

/** Two cue points, and their labels, a note and a labelled region in a LIST of type adtl. */
std::string cuePoints (int first, int second)
{
    // A count of 2, then 24 bytes per point: id, position, the "data" chunk id, chunk start, block
    // start and sample offset. Both position and sample offset are the given frame.
    std::string out;
    put (out, 2, 4);
    for (int id = 1; id <= 2; ++id)
    {
        put (out, (std::uint64_t) id, 4);
        put (out, (std::uint64_t) (id == 1 ? first : second), 4);
        out += "data";
        put (out, 0, 4);
        put (out, 0, 4);
        put (out, (std::uint64_t) (id == 1 ? first : second), 4);
    }
    return out;
}

std::string labelList()
{
    // Each text chunk holds the cue id it belongs to, followed by the zero-terminated words.
    const auto text = [] (int cue, const std::string& words)
    {
        std::string out;
        put (out, (std::uint64_t) cue, 4);
        return out + words + '\0';
    };

    std::string region;
    // The labelled region for cue 2 spans 300 frames and has purpose "rgn ". It has 8 zero bytes
    // for country, language, dialect and code page, then "Tail" with its zero.
    put (region, 2, 4);
    put (region, 300, 4);
    region += "rgn ";
    put (region, 0, 8);
    region += std::string ("Tail", 5);

    Riff labels;
    labels.chunk ("labl", text (1, "Hit")).chunk ("labl", text (2, "Second hit")).chunk ("note", text (1, "A note"))
        .chunk ("ltxt", region);
    return "adtl" + labels.body;
}

std::string samplerLoop()
{
    std::string out;
    // Manufacturer, product and sample period are zero, and the MIDI unity note is 60. Pitch
    // fraction and SMPTE fields are zero, followed by one loop and no sampler data. The loop
    // belongs to cue 1, has type 0, runs from 100 to 900, and has zero fraction and play count.
    put (out, 0, 4 * 3);
    put (out, 60, 4);
    put (out, 0, 4 * 3);
    put (out, 1, 4);
    put (out, 0, 4);
    put (out, 1, 4);
    put (out, 0, 4);
    put (out, 100, 4);
    put (out, 900, 4);
    put (out, 0, 4 * 2);
    return out;
}

std::string broadcastExtension()
{
    // Fixed-width description, originator and reference fields, then the date and time fields.
    // After those come a time reference of 44100 (low, then high word) and version 2, then 64 + 10
    // + 180 zero bytes before the coding history text.
    std::string out = padded ("Seed for the fuzz program", 256) + padded ("Tinkerbeat", 32) + padded ("", 32)
                      + "2024-06-11" + "12:00:00";
    put (out, 44100, 4);
    put (out, 0, 4);
    put (out, 2, 2);
    out += padded ("", 64 + 10 + 180);
    return out + "A=PCM,F=48000,W=24,M=mono\r\n";
}

std::string instrument()
{
    return std::string ("\x3c\x00\x00\x00\x7f\x01\x7f", 7);
}

std::string rf64 (Encoding encoding, int channels, int frames, int rate)
{
    // The header and data sizes are set to 0xffffffff, so a reader must take the real sizes from
    // the ds64 chunk that comes first.
    const auto samples = audio (encoding, channels, frames, rate);
    const auto format = formatChunk (encoding, channels, rate, false);

    std::string sizes;
    // ds64 holds the 64-bit RIFF size (WAVE + ds64 + fmt + data, each chunk with its 8-byte
    // header), the data size, the frame count and a zero table length, 28 bytes in all.
    put (sizes, 4 + (8 + 28) + (8 + format.size()) + (8 + samples.size()), 8);
    put (sizes, samples.size(), 8);
    put (sizes, (std::uint64_t) frames, 8);
    put (sizes, 0, 4);

    Riff body;
    body.chunk ("ds64", sizes).chunk ("fmt ", format);
    // The data chunk is written by hand rather than through chunk, so its size field can hold
    // 0xffffffff instead of the real length.
    body.body += "data";
    put (body.body, 0xffffffff, 4);
    body.body += samples;

    std::string out ("RF64");
    put (out, 0xffffffff, 4);
    return out + "WAVE" + body.body;
}
} // namespace

namespace SeedWavs
{
std::vector<Seed> all()
{
    std::vector<Seed> seeds;
    const auto add = [&] (const char* name, const std::string& bytes) { seeds.push_back ({ name, bytes }); };

    // 601 frames of 8-bit mono make an odd 601-byte data chunk, so the file ends with a pad byte.
    add ("pcm8-mono-info.wav", Riff()
                                   .chunk ("fmt ", formatChunk (Encoding::unsigned8, 1, 22050, false))
                                   .chunk ("LIST", infoList())
                                   .chunk ("data", audio (Encoding::unsigned8, 1, 601, 22050))
                                   .file());

    add ("pcm16-stereo-markers.wav", Riff()
                                         .chunk ("fmt ", formatChunk (Encoding::int16, 2, 44100, false))
                                         .chunk ("data", audio (Encoding::int16, 2, 4096, 44100))
                                         .chunk ("cue ", cuePoints (0, 2000))
                                         .chunk ("smpl", samplerLoop())
                                         .chunk ("LIST", labelList())
                                         .file());

    add ("pcm24-mono-bext.wav", Riff()
                                    .chunk ("bext", broadcastExtension())
                                    .chunk ("fmt ", formatChunk (Encoding::int24, 1, 48000, false))
                                    .chunk ("data", audio (Encoding::int24, 1, 1000, 48000))
                                    .file());

    add ("pcm32-mono-junk.wav", Riff()
                                    .chunk ("fmt ", formatChunk (Encoding::int32, 1, 96000, false))
                                    .chunk ("JUNK", std::string (27, '\0'))
                                    .chunk ("data", audio (Encoding::int32, 1, 500, 96000))
                                    .file());

    add ("float32-stereo-fact.wav", Riff()
                                        .chunk ("fmt ", formatChunk (Encoding::float32, 2, 44100, false))
                                        .chunk ("fact", frameCount (1500))
                                        .chunk ("data", audio (Encoding::float32, 2, 1500, 44100))
                                        .file());

    add ("extensible-pcm16-labels.wav", Riff()
                                            .chunk ("fmt ", formatChunk (Encoding::int16, 2, 44100, true))
                                            .chunk ("data", audio (Encoding::int16, 2, 800, 44100))
                                            .chunk ("cue ", cuePoints (10, 400))
                                            .chunk ("LIST", labelList())
                                            .file());

    add ("extensible-float32-inst.wav", Riff()
                                            .chunk ("fmt ", formatChunk (Encoding::float32, 1, 48000, true))
                                            .chunk ("fact", frameCount (700))
                                            .chunk ("inst", instrument())
                                            .chunk ("data", audio (Encoding::float32, 1, 700, 48000))
                                            .file());

    add ("rf64-pcm16-mono.wav", rf64 (Encoding::int16, 1, 500, 44100));

    add ("float64-mono.wav", Riff()
                                 .chunk ("fmt ", formatChunk (Encoding::float64, 1, 44100, false))
                                 .chunk ("fact", frameCount (300))
                                 .chunk ("data", audio (Encoding::float64, 1, 300, 44100))
                                 .file());

    add ("pcm16-one-frame.wav", Riff()
                                    .chunk ("fmt ", formatChunk (Encoding::int16, 1, 44100, false))
                                    .chunk ("data", audio (Encoding::int16, 1, 1, 44100))
                                    .chunk ("JUNK", std::string (1, '\0'))
                                    .file());

    // Enough data that a much larger channel count still leaves whole frames to decode.
    add ("pcm16-8ch.wav", Riff()
                              .chunk ("fmt ", formatChunk (Encoding::int16, 8, 44100, false))
                              .chunk ("data", audio (Encoding::int16, 8, 2048, 44100))
                              .file());

    // Written to a pipe: the "length unknown" sizes, the 900 frames written after them.
    const auto piped = Riff()
                           .chunk ("fmt ", formatChunk (Encoding::int16, 1, 44100, false))
                           .chunk ("data", audio (Encoding::int16, 1, 900, 44100))
                           .file();
    // The RIFF size is the data size plus 36, as for a plain file (4 for WAVE, 8 + 16 for fmt, 8
    // for the data header), while the file holds only 900 frames, 1800 bytes.
    add ("pcm16-length-unknown.wav", withSizes (piped, 0x7ffff000u + 36, 0x7ffff000u));

    // Cut short: the header counts 1,000 frames, the file holds 640.
    const auto whole = Riff()
                           .chunk ("fmt ", formatChunk (Encoding::int16, 2, 44100, false))
                           .chunk ("data", audio (Encoding::int16, 2, 640, 44100))
                           .file();
    // 640 stereo 16-bit frames are 2560 bytes, but the header claims 4000 (1000 frames of 4 bytes)
    // and a RIFF size of 4036.
    add ("pcm16-cut-short.wav", withSizes (whole, 36 + 4000, 4000));

    // Metadata in XML cut off within a character, before the audio.
    add ("pcm16-axml-cut.wav", Riff()
                                   .chunk ("fmt ", formatChunk (Encoding::int16, 1, 44100, false))
                                   .chunk ("axml", "<ebucore:ebuCoreMain>\xfd")
                                   .chunk ("data", audio (Encoding::int16, 1, 400, 44100))
                                   .file());

    return seeds;
}

Seed named (const std::string& name)
{
    // Every seed is rebuilt on each call; when no name matches, an empty Seed is returned.
    for (auto& seed : all())
        if (seed.name == name)
            return seed;
    return {};
}
} // namespace SeedWavs
