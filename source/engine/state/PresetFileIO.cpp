#include "engine/state/PresetFileIO.h"

#include "engine/files/FileChecks.h"
#include "engine/files/FileReading.h"

#include <cstdio>

namespace PresetFileIO
{
ReadResult readWhole (const juce::File& file)
{
    ReadResult result;

    if (! file.existsAsFile())
        return result;

    result.outcome = ReadOutcome::unreadable;

    // A named pipe or a device is never waited on, even one put at the path after the look above: the open judges
    // what it finds there.
    const auto in = FileReading::openRegularFile (file);
    if (in == nullptr)
        return result;

    const auto size = in->getTotalLength();
    if (size < 0 || size > kMaxFileBytes)
        return result;

    juce::MemoryBlock bytes;
    if (size > 0)
    {
        bytes.setSize ((size_t) size);
        if (in->read (bytes.getData(), (int) size) != (int) size)
            return result;
    }

    result.outcome = ReadOutcome::read;
    result.bytes = std::move (bytes);
    return result;
}

juce::File keepBackup (const juce::File& file)
{
    constexpr int kMaxBackups = 1000;

    for (int n = 1; n <= kMaxBackups; ++n)
    {
        const auto backup = file.getSiblingFile (file.getFileName() + ".bad-" + juce::String (n));
        if (backup.exists())
            continue;

        // What is not a regular file cannot be copied without opening it: it is renamed instead (the framework's
        // move falls back to a copy when a rename fails).
        if (! FileChecks::isRegularFile (file))
        {
            const auto renamed = std::rename (file.getFullPathName().toRawUTF8(), backup.getFullPathName().toRawUTF8()) == 0;
            return renamed ? backup : juce::File();
        }

        if (file.copyFileTo (backup) && backup.getSize() == file.getSize())
            return backup;

        backup.deleteFile(); // a partial copy would pass for a good one later
        return {};
    }

    return {};
}

bool replaceContents (const juce::File& file, const juce::String& text)
{
    if (file == juce::File() || file.isDirectory() || file.getParentDirectory().createDirectory().failed())
        return false;

    const auto numBytes = text.getNumBytesAsUTF8();
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return false;

        if (numBytes > 0 && ! out.write (text.toRawUTF8(), numBytes))
            return false;

        out.flush(); // reaches the disk before the rename makes it the file
        if (out.getStatus().failed())
            return false;
    }

    if (temporary.getFile().getSize() != (juce::int64) numBytes)
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace PresetFileIO
