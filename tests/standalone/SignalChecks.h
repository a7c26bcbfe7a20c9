#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

/** Measurements on a recorded channel, over the half-open index range [from, to). */
namespace SignalChecks
{
inline float peak (const float* x, std::int64_t from, std::int64_t to)
{
    float result = 0.0f;
    for (auto i = from; i < to; ++i)
        result = std::max (result, std::abs (x[i]));
    return result;
}

inline float rms (const float* x, std::int64_t from, std::int64_t to)
{
    if (to <= from)
        return 0.0f;

    double sum = 0.0;
    for (auto i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return (float) std::sqrt (sum / (double) (to - from));
}

/** The index of the last sample above `threshold`, or from - 1 when there is none. */
inline std::int64_t lastAbove (const float* x, std::int64_t from, std::int64_t to, float threshold)
{
    for (auto i = to - 1; i >= from; --i)
        if (std::abs (x[i]) > threshold)
            return i;
    return from - 1;
}

/** The index of the first sample above `threshold`, or `to` when there is none. */
inline std::int64_t firstAbove (const float* x, std::int64_t from, std::int64_t to, float threshold)
{
    for (auto i = from; i < to; ++i)
        if (std::abs (x[i]) > threshold)
            return i;
    return to;
}

/** What is left of `a` once the best-fitting multiple of `b` is taken away, relative to `a`: 0 when `a` is `b`
    made louder or softer, near 1 when they share nothing. A change of waveform shows here, a change of level
    does not. */
inline float shapeResidual (const float* a, const float* b, std::int64_t from, std::int64_t to)
{
    double ab = 0.0, bb = 0.0, aa = 0.0;
    for (auto i = from; i < to; ++i)
    {
        ab += (double) a[i] * b[i];
        bb += (double) b[i] * b[i];
        aa += (double) a[i] * a[i];
    }
    if (aa <= 0.0 || bb <= 0.0)
        return 1.0f;

    const auto gain = ab / bb;
    double rest = 0.0;
    for (auto i = from; i < to; ++i)
    {
        const auto d = (double) a[i] - gain * b[i];
        rest += d * d;
    }
    return (float) std::sqrt (rest / aa);
}

/** The gain from `dry` to `wet` in dB for each window of `window` samples where the dry signal sounds, as the
    spread between the largest and the smallest. A fixed gain spreads 0 dB; a compressor, whose gain follows
    the level, spreads more. */
inline float gainSpreadDb (const float* wet, const float* dry, std::int64_t from, std::int64_t to, int window)
{
    float lowest = 1000.0f, highest = -1000.0f;
    for (auto start = from; start + window <= to; start += window)
    {
        const auto dryLevel = rms (dry, start, start + window);
        if (dryLevel < 1.0e-3f)
            continue;
        const auto gainDb = 20.0f * std::log10 (std::max (rms (wet, start, start + window), 1.0e-9f) / dryLevel);
        lowest = std::min (lowest, gainDb);
        highest = std::max (highest, gainDb);
    }
    return highest >= lowest ? highest - lowest : 0.0f;
}
} // namespace SignalChecks
