#pragma once

#include "voice.h"
#include "wavfile.h"

#include <vector>

namespace samplegen
{
/** One built-in sample: its file, its format and the recipe that renders it. */
struct SampleEntry
{
    const char* fileName;
    int channels;
    WavFormat format;
    Voice (*render) (int variant);
    int variant;
};

/** The 32 built-in samples, four per lane; names and formats are fixed because presets and
    the engine refer to them. */
const std::vector<SampleEntry>& catalogue();
} // namespace samplegen
