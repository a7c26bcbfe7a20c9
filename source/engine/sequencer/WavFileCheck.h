#pragma once

#include <juce_core/juce_core.h>

/** Our own bounded look at a WAV file's RIFF structure, taken before the framework's WAV reader sees the file.
    That reader trusts what a file says about itself: a list chunk that runs past the end of the file keeps it
    reading there for ever, a frame wider than its decoding block makes its decoding loop take nothing each turn,
    and sizes of 2 GiB or more overflow its int arithmetic. This pass walks the same chunks the reader walks, reads
    only their headers and the format chunk, and says whether the reader may be given the file. */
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
    readable,    // a WAV file the framework's reader can be given safely
    damaged,     // a WAV file whose structure is broken or cut short
    unsupported  // a well-formed WAV file of a kind this app does not read; `kind` names it
};

struct Result
{
    Verdict verdict = Verdict::notWav;
    juce::String kind; // for `unsupported`: "64-bit float", "A-law", "2881 channels", ...
};

/** Judges the stream from its start to its total length. Reads chunk headers and the format chunk only, and
    ends after at most one step per 8 bytes of the stream. */
Result check (juce::InputStream& in);

/** Judges a file the same way; a file that cannot be opened is `notWav`. */
Result checkFile (const juce::File& file);
} // namespace WavFileCheck
