#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

/** Reading a file from outside once, into memory, so that everything that judges or decodes it sees the same bytes
    however the file changes meanwhile. */
namespace FileReading
{
/** What one read of a file gave. */
struct Contents
{
    juce::MemoryBlock bytes;
    bool opened = false; // false when the file could not be opened at all, or was not a regular file when opened
    bool whole = false;  // true when `bytes` is the whole file; false when it was larger than the limit and only its
                         // head was read
};

/** Opens the file at the path for reading when what the open finds there is a regular file; nullptr otherwise. The
    open itself never waits: a named pipe or a device, even one put at the path after any earlier look at it, is
    closed again unread. The stream reads the file that was opened, whatever the path leads to afterwards. */
std::unique_ptr<juce::InputStream> openRegularFile (const juce::File& file);

/** Reads a stream from its current position to its end, or, when it holds more than `limit` bytes, only its first
    `headBytes`. Ends as soon as the stream gives nothing more, whatever length it reported: a file that gets
    shorter while it is read simply gives fewer bytes. */
Contents readOnce (juce::InputStream& in, std::int64_t limit, std::int64_t headBytes);

/** The same for a file, opened once with openRegularFile: anything but a regular file is not opened. */
Contents readOnce (const juce::File& file, std::int64_t limit, std::int64_t headBytes);
} // namespace FileReading
