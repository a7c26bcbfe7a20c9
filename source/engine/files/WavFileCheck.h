#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

/** Our own bounded look at a WAV file's RIFF structure, taken before the framework's WAV reader sees the file.
    That reader trusts what a file says about itself: a list chunk that runs past the end of the file keeps it
    reading there for ever, a frame wider than its decoding block makes its decoding loop take nothing each turn,
    and sizes of 2 GiB or more overflow its int arithmetic. This pass walks the same chunks the reader walks, in the
    same bytes the reader will be given, and says whether and how much of them the reader may see. */
namespace WavFileCheck
{
/** The most channels a sample may have. A voice plays the first two; 64 is as many as a seventh-order ambisonic
    recording holds, more than any multi-microphone drum recording, and keeps a frame (at most 64 x 4 bytes) well
    inside the 5,760-byte block through which the framework's reader decodes, and which it never gets past when a
    frame is wider. */
constexpr int kMaxChannels = 64;

enum class Verdict
{
    notWav,      // not a RIFF WAVE file at all: the framework's WAV reader gives up on it at once
    readable,    // a WAV file the framework's reader can be given safely (its first `readerBytes`)
    damaged,     // a WAV file whose structure is broken or cut short before its audio
    unsupported  // a well-formed WAV file of a kind this app does not read; `kind` names it
};

struct Result
{
    Verdict verdict = Verdict::notWav;
    juce::String kind; // for `unsupported`: "64-bit float", "A-law", "2881 channels", ...

    /** For `readable`: how many of the bytes, from the start, the reader is to be given. All of them, or those before
        a metadata chunk after the whole audio that the reader could not read safely (one cut short by the end of
        the file, or malformed): other programs play such a file and ignore what follows the audio, and so do we. */
    std::int64_t readerBytes = 0;

    /** For `readable`: where the header leaves the audio's size unset, the whole frames from the audio's start to
        the end of the bytes, which are then the audio; -1 where the header's size stands. The three unset forms
        are a streamed file's (RIFF and data sizes both 0xFFFFFFFF, as a writer to a pipe leaves them), a "length
        unknown" header's (a data size of 0x7FFFF000 cut to whole frames, under a RIFF size that counts it with the
        header, as another writer to a pipe leaves them, with less audio after it) and an unfinished header's (a
        data size of 0 under a RIFF size that counts only the header, as a recorder stopped before it could finish
        leaves them). */
    std::int64_t framesToEnd = -1;

    /** For `readable`: the data size is set and runs past the end of the bytes: the audio is cut short. */
    bool audioCutShort = false;

    /** For `readable`: where the chunks start, within `readerBytes`, whose text the reader parses as XML ("axml",
        "iXML", those not empty). Its XML parser reads past the end of text that ends within a multi-byte character,
        and nothing here uses that metadata: the reader is to be given these chunks under another name. */
    std::vector<std::int64_t> xmlChunks {};
};

/** Judges `size` bytes of a file from its start. Reads chunk headers and the format chunk only, and ends after at
    most one step per 8 bytes. */
Result check (const void* bytes, std::size_t size);
} // namespace WavFileCheck
