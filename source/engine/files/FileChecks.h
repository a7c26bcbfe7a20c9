#pragma once

#include <juce_core/juce_core.h>

namespace FileChecks
{
/** Whether the path leads to a regular file (through symbolic links). A FIFO, device or socket is not one, and
    must never be opened: opening or reading it could block the calling thread for good. */
bool isRegularFile (const juce::File& file);
} // namespace FileChecks
