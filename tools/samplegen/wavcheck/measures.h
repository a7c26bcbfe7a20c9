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

/** Largest difference between two spectra over the bands where either lies above `floorDb`. */
double largestBandDifference (const std::vector<double>& a, const std::vector<double>& b, double floorDb);

/** Strongest frequency between lowHz and highHz in the mono mix between fromSeconds and toSeconds: the pitch
    a drum settles on. */
double dominantHz (const Wav& wav, double lowHz, double highHz, double fromSeconds, double toSeconds);

/** Fraction of the mono mix's energy above a frequency. */
double energyFractionAbove (const Wav& wav, double hz);

/** How much of the sample's energy a small speaker loses: the drop through a fourth-order high-pass at `hz`. */
double smallSpeakerLossDb (const Wav& wav, double hz);
} // namespace wavcheck
