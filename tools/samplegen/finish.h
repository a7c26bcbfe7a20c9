#pragma once

#include "voice.h"

#include <stdexcept>
#include <vector>

namespace samplegen
{
/** Highest peak of any built-in sample: -1 dBFS, headroom for inter-sample peaks. */
constexpr double kTargetPeak = 0.891;

/** Every sample ends in a fade of this length, which begins only once the sound has stayed kTailDb below
    its peak for kQuietSeconds: it has died away by itself. */
constexpr double kFadeSeconds = 0.02;
constexpr double kTailDb = -62.0;
constexpr double kQuietSeconds = 0.01;

/** Short-term loudness is measured over the loudest stretch of this length. */
constexpr double kLoudnessWindowSeconds = 0.05;

/** The channels of one sample, double precision, before they are written. */
using Channels = std::vector<std::vector<double>>;

/** A recipe whose sound is still ringing at the end of its render, so that its fade would cut it off. */
struct CutOffTail : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

/** Turns a raw voice into the channels of a sample: folded to mono if asked, offset removed, ended with the
    short fade once the tail has died away, and started with the voice's fade-in. The level is left as it
    is; `gainForLoudness` gives the gain to its lane's loudness. Throws CutOffTail when the voice's render
    ends while it still sounds. */
Channels finishVoice (const Voice& voice, int channels);

/** Short-term loudness as a power: the loudest window of the K-weighted signal, mean over the channels
    (a mono sample plays on both sides of the stereo bus, so the mean is the same as heard). */
double shortTermLoudness (const Channels& channels);

/** The gain that brings a sample to a short-term loudness (a power, as `shortTermLoudness` gives it). */
double gainForLoudness (const Channels& channels, double loudness);

/** True when a sample at `gain` peaks no higher than kTargetPeak. */
bool fitsUnderPeakLimit (const Channels& channels, double gain);

/** Largest sample magnitude over all channels. */
double peakOf (const Channels& channels);
} // namespace samplegen
