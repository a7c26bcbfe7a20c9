#pragma once

#include "wavread.h"

#include <vector>

// What the checks measure on a decoded sample. Levels are in dB; "relative to the peak" means relative to the
// largest sample magnitude of the file.
namespace wavcheck
{
/** Largest sample magnitude over all channels. */
double peakOf (const Wav& wav);

/** Short-term loudness as the sample is heard: the loudest `windowSeconds` of the K-weighted signal (the
    loudness meters' weighting), in LUFS-like units for stereo playback. A mono file plays on both sides, so it
    counts twice, as the engine plays it. Windows running past either end count the missing part as silence. */
double loudestWindowLufs (const Wav& wav, double windowSeconds);

/** The loudest `windowSeconds` of the plain signal as an RMS level in dBFS (mean over the channels). */
double loudestWindowRmsDb (const Wav& wav, double windowSeconds);

/** Level of the stretch of `windowSeconds` that ends where the closing fade of `fadeSeconds` begins. */
struct TailLevels
{
    double rmsDb = 0.0; // RMS relative to the peak
    double maxDb = 0.0; // largest sample relative to the peak
};
TailLevels levelBeforeFade (const Wav& wav, double fadeSeconds, double windowSeconds);

/** Energy of the mono mix per third-octave band (centres 31.5 Hz to 16 kHz), relative to the total, in dB. */
std::vector<double> thirdOctaveSpectrum (const Wav& wav);

/** Centre frequency of band `index` of `thirdOctaveSpectrum`. */
double thirdOctaveCentreHz (std::size_t index);

/** Largest fall from one third-octave band to the next above it, over the bands centred at `fromHz` and up: a
    cliff in the spectrum, where a sound that is cut off above some frequency turns dull. */
double largestStepDownDb (const std::vector<double>& spectrum, double fromHz);

/** Largest difference between two spectra over the bands where either lies above `floorDb`. */
double largestBandDifference (const std::vector<double>& a, const std::vector<double>& b, double floorDb);

/** Strongest frequency between lowHz and highHz in the mono mix between fromSeconds and toSeconds: the pitch
    a drum settles on. */
double dominantHz (const Wav& wav, double lowHz, double highHz, double fromSeconds, double toSeconds);

/** Fraction of the mono mix's energy between two frequencies. */
double energyFraction (const Wav& wav, double lowHz, double highHz);

/** Seconds from the loudest 10 ms of the mono mix until its level has fallen `dropDb` below them for good. */
double decaySeconds (const Wav& wav, double dropDb);

/** How far the mono mix falls from its loudest 10 ms to its mean level between `fromSeconds` and `toSeconds`
    after them: how clearly each hit stands out of the ring of the one before when the sound is played in a row. */
double fallAfterHitDb (const Wav& wav, double fromSeconds, double toSeconds);

/** How far the strongest spectral line between lowHz and highHz in the first `seconds` of the mono mix stands
    above the median of the spectrum within a third of an octave around it: a clearly pitched partial. */
double toneProminenceDb (const Wav& wav, double lowHz, double highHz, double seconds);

/** How much of the sample's energy a small speaker loses: the drop through a fourth-order high-pass at `hz`. */
double smallSpeakerLossDb (const Wav& wav, double hz);
} // namespace wavcheck
