/*
 * Decides whether a path leads to a regular file before anything opens it.
 */
#include "engine/files/FileChecks.h"

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace FileChecks
{
bool isRegularFile (const juce::File& file)
{
    const auto path = file.getFullPathName();
    // An empty path is refused before any system call.
    if (path.isEmpty())
        return false;

   #if JUCE_WINDOWS
    return file.existsAsFile();
   #else
    struct stat info {};
    return ::stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
   #endif
}
} // namespace FileChecks
