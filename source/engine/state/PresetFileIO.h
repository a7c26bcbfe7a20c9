#pragma once

#include <juce_core/juce_core.h>

/** Reading and replacing the user presets file without ever losing what it held. Message thread. */
namespace PresetFileIO
{
/** A presets file larger than this is not read (and so counts as unreadable). */
inline constexpr juce::int64 kMaxFileBytes = 64 * 1024 * 1024;

enum class ReadOutcome
{
    missing,   // nothing there, or a folder: nothing to keep
    read,      // `bytes` holds the whole file
    unreadable // the file exists but could not be read whole, or is not a regular file (a named pipe, a device)
};

struct ReadResult
{
    ReadOutcome outcome = ReadOutcome::missing;
    juce::MemoryBlock bytes;
};

/** Reads the whole file when it is a regular file of at most kMaxFileBytes; anything else there is never opened. */
ReadResult readWhole (const juce::File& file);

/** Copies the file to the first free name "<file name>.bad-1", "-2", ... beside it, never over an earlier copy;
    what is not a regular file is moved there instead of copied, without being opened.
    Returns the copy, or an empty juce::File when no complete copy could be made. */
juce::File keepBackup (const juce::File& file);

/** Replaces the file's contents with the text as UTF-8 (no byte-order mark): the text goes to a temporary
    file in the same folder, is checked and flushed to disk, and is then renamed over the file, so that the
    file holds either its old or its new contents at every moment. The folder is created when missing.
    False, with the old file left as it was, when any of it fails. */
bool replaceContents (const juce::File& file, const juce::String& text);
} // namespace PresetFileIO
