#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <initializer_list>
#include <vector>

/** WAV files put together byte by byte, with every size written as told: the damaged and unusual files that no
    writer makes. Little-endian throughout, as RIFF is. */
namespace CraftedWav
{
/** Bytes appended one field at a time. */
struct Bytes
{
    Bytes& id (const char* fourChars) { return raw (fourChars, 4); }
    Bytes& u8 (std::uint8_t value) { data.push_back (value); return *this; }
    Bytes& u16 (std::uint32_t value) { return u8 ((std::uint8_t) value).u8 ((std::uint8_t) (value >> 8)); }
    Bytes& u32 (std::uint32_t value) { return u16 (value & 0xffff).u16 (value >> 16); }
    Bytes& u64 (std::uint64_t value) { return u32 ((std::uint32_t) value).u32 ((std::uint32_t) (value >> 32)); }
    Bytes& f32 (float value) { std::uint32_t bits; std::memcpy (&bits, &value, 4); return u32 (bits); }
    Bytes& zeros (size_t count) { data.resize (data.size() + count, 0); return *this; }
    Bytes& append (const juce::MemoryBlock& more) { return raw (more.getData(), more.getSize()); }
    Bytes& text (const char* characters) { return raw (characters, std::strlen (characters)); }

    /** The bytes so far. */
    juce::MemoryBlock block() const { return { data.data(), data.size() }; }

private:
    Bytes& raw (const void* bytes, size_t count)
    {
        const auto* first = static_cast<const std::uint8_t*> (bytes);
        data.insert (data.end(), first, first + count);
        return *this;
    }

    std::vector<std::uint8_t> data; // grown as a vector does: a file of many small fields is made in linear time
};

/** A chunk: its four-character id, its body, and the size its header claims (the body's own size when negative).
    An odd-sized body gets its pad byte unless `padded` is false. */
struct Chunk
{
    const char* id;
    juce::MemoryBlock body;
    std::int64_t claimedSize = -1;
    bool padded = true;
};

/** A RIFF (or, with another container id, RF64 or BW64) WAVE file of the given chunks, whose header claims
    `claimedRiffSize` bytes after its first eight (the real count when negative). */
inline juce::MemoryBlock file (const std::vector<Chunk>& chunks, const char* container = "RIFF",
                               std::int64_t claimedRiffSize = -1)
{
    Bytes body;
    body.id ("WAVE");
    for (const auto& chunk : chunks)
    {
        body.id (chunk.id).u32 ((std::uint32_t) (chunk.claimedSize >= 0 ? chunk.claimedSize : (std::int64_t) chunk.body.getSize()));
        body.append (chunk.body);
        if (chunk.padded && chunk.body.getSize() % 2 != 0)
            body.u8 (0);
    }

    Bytes whole;
    whole.id (container).u32 ((std::uint32_t) (claimedRiffSize >= 0 ? claimedRiffSize : (std::int64_t) body.block().getSize()));
    return whole.append (body.block()).block();
}

/** The 16 bytes of a plain format chunk. */
inline juce::MemoryBlock format (std::uint32_t tag, std::uint32_t channels, std::uint32_t sampleRate, std::uint32_t bits)
{
    const auto blockAlign = channels * ((bits + 7) / 8);
    return Bytes().u16 (tag).u16 (channels).u32 (sampleRate).u32 (sampleRate * blockAlign).u16 (blockAlign).u16 (bits).block();
}

/** The GUID of a registered format tag as an extensible format chunk names it. */
inline Bytes taggedSubFormat (std::uint32_t tag)
{
    return Bytes().u32 (tag).u16 (0x0000).u16 (0x0010).u8 (0x80).u8 (0x00).u8 (0x00).u8 (0xaa).u8 (0x00).u8 (0x38).u8 (0x9b).u8 (0x71);
}

/** The 40 bytes of an extensible format chunk with the given sub-format GUID (16 bytes). */
inline juce::MemoryBlock extensibleFormat (std::uint32_t channels, std::uint32_t sampleRate, std::uint32_t bits, const Bytes& subFormat,
                                           std::uint32_t channelMask = 0)
{
    return Bytes().append (format (0xfffe, channels, sampleRate, bits)).u16 (22).u16 (bits).u32 (channelMask).append (subFormat.block()).block();
}

/** `frames` frames of 16-bit samples on each of `channels` channels, a quiet ramp. */
inline juce::MemoryBlock pcm16 (int channels, int frames)
{
    Bytes data;
    for (int i = 0; i < frames * channels; ++i)
        data.u16 ((std::uint32_t) ((i % 200) * 40));
    return data.block();
}

/** The given 32-bit float samples. */
inline juce::MemoryBlock floats (std::initializer_list<float> samples)
{
    Bytes data;
    for (auto sample : samples)
        data.f32 (sample);
    return data.block();
}

/** A plain, good 16-bit mono file of `frames` frames at 44.1 kHz, followed by the given chunks. */
inline juce::MemoryBlock goodPcm16With (std::vector<Chunk> after = {}, int frames = 100)
{
    std::vector<Chunk> chunks { { "fmt ", format (1, 1, 44100, 16) }, { "data", pcm16 (1, frames) } };
    chunks.insert (chunks.end(), after.begin(), after.end());
    return file (chunks);
}

/** A mono 32-bit float kick of 0.2 s at 44.1 kHz, a falling tone at full scale, with what a damaged float file
    holds among its samples: not-a-number, infinities and values up to the float maximum, in short runs. */
inline juce::MemoryBlock hostileFloatKick()
{
    const auto inf = std::numeric_limits<float>::infinity();
    const float wild[] { std::numeric_limits<float>::quiet_NaN(), inf, -inf, 3.4e38f, -3.4e38f, 1.19e38f, -1.0e30f, 5.0e3f };

    Bytes data;
    double phase = 0.0;
    for (int i = 0; i < 8820; ++i)
    {
        const auto t = i / 44100.0;
        phase += 2.0 * 3.141592653589793 * (50.0 + 150.0 * std::exp (-t * 40.0)) / 44100.0;
        const auto tone = (float) (std::exp (-t * 12.0) * std::sin (phase));
        data.f32 (i % 500 < 16 ? wild[(size_t) ((i / 2) % 8)] : tone);
    }

    return file ({ { "fmt ", format (3, 1, 44100, 32) }, { "data", data.block() } });
}

inline bool write (const juce::File& target, const juce::MemoryBlock& bytes)
{
    return target.replaceWithData (bytes.getData(), bytes.getSize());
}
} // namespace CraftedWav
