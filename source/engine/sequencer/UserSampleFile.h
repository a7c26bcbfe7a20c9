#pragma once

#include "engine/sequencer/SampleDecoding.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>

/** A user's sample file, read once: the same bytes in memory are checked and decoded, so a file that changes while
    it loads changes nothing, and no reader ever sees a file that our checks have not. */
namespace UserSampleFile
{
/** The most bytes of a file that are read: the largest sample's audio (32-bit samples decode to their own size)
    with room for any metadata a sample carries. A larger file is refused as too large from its head alone. */
constexpr std::int64_t kMaxFileBytes = SampleDecoding::kMaxBytes + 16 * 1024 * 1024;

/** How much of a larger file is read, to say how large its audio is: far more than any header before the audio. */
constexpr std::int64_t kHeadBytes = 1024 * 1024;

/** Why a file was refused, for the message that tells the user. */
enum class Refusal
{
    none,        // not refused (or a bad slot index, which is not the file's fault)
    unreadable,  // no existing regular file at that path, or one that cannot be opened
    empty,       // no bytes, or a header with no audio behind it
    notWav,      // no decoder accepts it
    damaged,     // a broken or cut-short structure, a header no sample rate can be read from, or less audio
                 // data than the header claims
    unsupported, // a well-formed WAV file of a kind this app does not read (an encoding, too many channels)
    tooLarge     // would decode to more than 50 MiB, or is too large to be read at all
};

/** A refusal with what its message needs. */
struct LoadRefusal
{
    Refusal reason = Refusal::none;
    juce::String unsupportedKind; // for `unsupported`: what kind of WAV file it is ("64-bit float")
    int sizeMb = 0;               // for `tooLarge`: the decoded size in whole MiB, rounded up; 0 when unknown
};

/** What reading a file gave: its audio, or why it was refused. */
struct Read
{
    LoadRefusal refusal;
    juce::AudioBuffer<float> audio; // decoded only when asked, and only when not refused
    double sampleRate = 0.0;
};

/** Reads a file once and judges it: a regular file only, a WAV file only once our own check has passed its bytes,
    then a reader of `formats` that takes the file's extension, over the same bytes. With `decode`, an accepted file
    is decoded whole (see SampleDecoding::decodeWhole). */
Read read (juce::AudioFormatManager& formats, const juce::File& file, bool decode);

/** The same for bytes from a stream; `file` names them, for the choice of reader by extension. */
Read read (juce::AudioFormatManager& formats, juce::InputStream& in, const juce::File& file, bool decode);
} // namespace UserSampleFile
