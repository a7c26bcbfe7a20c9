#pragma once

#include <cmath>
#include <vector>

/** The first sample at or after a point `beats` beats into a steady tempo. A point on a sample, give or take the
    rounding of the sum, falls on that sample. */
inline int firstSampleAtOrAfter (double beats, double bpm, double sampleRate)
{
    return (int) std::ceil (beats * 60.0 * sampleRate / bpm - 1.0e-6);
}

/** The first sample at or after each beat, at a steady tempo from `startBeat`. */
inline std::vector<int> samplesOfBeats (const std::vector<double>& beats, double bpm = 120.0, double sampleRate = 44100.0,
                                        double startBeat = 0.0)
{
    std::vector<int> samples;
    for (const auto beat : beats)
        samples.push_back (firstSampleAtOrAfter (beat - startBeat, bpm, sampleRate));
    return samples;
}
