#pragma once

#include "voice.h"
#include "wavfile.h"

#include <vector>

namespace samplegen
{
/** One built-in sample: its file, its format, the recipe that renders it and the loudness of its lane. */
struct SampleEntry
{
    const char* fileName;
    int channels;
    WavFormat format;
    Voice (*render) (int variant);
    int variant;
    /** Short-term loudness as `shortTermLoudness` measures it: the same for the four variants of a lane. */
    double loudness;
};

/** The 32 built-in samples, four per lane; names and formats are fixed because presets and
    the engine refer to them. */
const std::vector<SampleEntry>& catalogue();
} // namespace samplegen
