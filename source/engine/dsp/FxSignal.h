#pragma once

#include <cstdint>
#include <cstring>

/** Small sample helpers shared by the effects. Non-finite samples are turned into silence where they would
    otherwise enter a filter or feedback loop and stay there for good. */
namespace FxSignal
{
/** x when finite, else 0. The test is on the exponent bits (all ones for infinity and NaN), so it is an integer
    mask: no branch, loops using it vectorise, and no compiler flag about non-finite math can remove it. */
inline float finiteOrZero (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    const std::uint32_t keep = (bits & 0x7f800000u) == 0x7f800000u ? 0u : ~0u;
    bits &= keep;
    std::memcpy (&x, &bits, sizeof bits);
    return x;
}

/** dest += src * gain, where a product that is not finite counts as silence. */
inline void addSanitised (float* dest, const float* src, float gain, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        dest[i] += finiteOrZero (src[i] * gain);
}
/** Sum of x^2 in double precision, in eight interleaved partial sums that the compiler keeps in vector registers (a
    single running sum must be added in order and cannot). It differs from the in-order sum only by rounding. */
inline double sumOfSquares (const float* x, int numSamples) noexcept
{
    constexpr int kWays = 8;
    double partial[kWays] {};
    int i = 0;

    for (; i + kWays <= numSamples; i += kWays)
        for (int j = 0; j < kWays; ++j)
            partial[j] += (double) x[i + j] * (double) x[i + j];

    for (int j = 0; j < kWays && i < numSamples; ++i, ++j) // fewer than kWays samples are left
        partial[j] += (double) x[i] * (double) x[i];

    return ((partial[0] + partial[1]) + (partial[2] + partial[3])) + ((partial[4] + partial[5]) + (partial[6] + partial[7]));
}
} // namespace FxSignal
