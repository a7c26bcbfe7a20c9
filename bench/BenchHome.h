#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** A home folder of the benchmark's own while it lives: the editor reads its settings and the user presets from
    there, and the user's own stay untouched. */
class BenchHome
{
public:
    BenchHome()
    {
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~BenchHome() { folder.deleteRecursively(); }

private:
    const juce::File folder = juce::File::createTempFile ("tinkerbeat-bench-home");

    JUCE_DECLARE_NON_COPYABLE (BenchHome)
};
