#pragma once

#include "voice.h"

#include <vector>

namespace samplegen
{
/** Peak level of every built-in sample: -1 dBFS, headroom for inter-sample peaks. */
constexpr double kTargetPeak = 0.891;

/** Turns a raw voice into the channels of a finished sample: folded to mono if asked, offset
    removed, silent tail trimmed, edges faded and the peak normalised to kTargetPeak. */
std::vector<std::vector<double>> finishVoice (const Voice& voice, int channels);
} // namespace samplegen
