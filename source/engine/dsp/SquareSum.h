#pragma once

#include <algorithm>
#include <cmath>

/** Block sums of squares in double precision, for the level meters.

    The meters are defined by the in-order sum, whose additions wait on one another: one per sample at the
    latency of a double add. The interleaved sum runs eight partial sums that vectorise, and differs from the
    in-order one only by rounding. Each of the two lies within (n - 1) x 2^-53 of the exact sum relative to it
    (the terms are never negative, and each square of a float is exact in double), so a result computed from
    the interleaved sum can be checked against a band that holds the in-order sum for certain. */
namespace SquareSum
{
/** Sum of x^2, added in sample order. */
inline double inOrder (const float* x, int numSamples) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double) x[i] * (double) x[i];
    return sum;
}

/** Sum of x^2 in eight interleaved partial sums, which the compiler keeps in vector registers. */
inline double interleaved (const float* x, int numSamples) noexcept
{
    constexpr int kWays = 8;
    double partial[kWays] {};
    int i = 0;

    for (; i + kWays <= numSamples; i += kWays)
        for (int j = 0; j < kWays; ++j)
            partial[j] += (double) x[i + j] * (double) x[i + j];

    for (int j = 0; i < numSamples; ++i, ++j)
        partial[j] += (double) x[i] * (double) x[i];

    return ((partial[0] + partial[1]) + (partial[2] + partial[3])) + ((partial[4] + partial[5]) + (partial[6] + partial[7]));
}

/** How far, relative to the interleaved sum, the in-order sum of the same samples can lie from it. Twice
    the sum of both rounding bounds, so that rounding in the band's own arithmetic is covered as well. */
inline double relativeSpread (int numSamples) noexcept
{
    return 4.0 * (double) std::max (numSamples, 1) * 0x1p-53;
}
} // namespace SquareSum
