#pragma once

#include "support/ScratchFolder.h"

#include <cstdlib>

/** Points HOME at a new empty folder for the lifetime of the object, so that the user presets file, the
    "Samples" folder and the editor's settings file of this test are its own even when tests run in parallel
    processes. */
class ScopedFreshHome : public ScratchFolder
{
public:
    ScopedFreshHome() : ScratchFolder ("home")
    {
        if (const char* home = std::getenv ("HOME"))
            previousHome = home;

        // Under the temporary folder, so that even a run outside CTest never touches a real home folder.
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedFreshHome()
    {
        if (previousHome.isNotEmpty())
            ::setenv ("HOME", previousHome.toRawUTF8(), 1);
        else
            ::unsetenv ("HOME");
    }

private:
    juce::String previousHome;
};
