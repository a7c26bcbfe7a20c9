#pragma once

#include <algorithm>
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

/** Sum of x^2, for the meters. The squares go into sixteen interleaved float partial sums, which the compiler keeps in vector
    registers, over runs of 256 samples, short enough that a run's sum stays within a few float roundings; the runs
    add up in double. Summing double squares costs a conversion per sample and half the lanes per instruction,
    which the meters of every busy lane paid on every block. Not finite when a sample is not. */
inline double sumOfSquares (const float* x, int numSamples) noexcept
{
    constexpr int kWays = 16, kRun = 256;
    double total = 0.0;

    for (int start = 0; start < numSamples; start += kRun)
    {
        const auto end = std::min (start + kRun, numSamples);
        float partial[kWays] {};
        int i = start;

        for (; i + kWays <= end; i += kWays)
            for (int j = 0; j < kWays; ++j)
                partial[j] += x[i + j] * x[i + j];

        for (int j = 0; j < kWays && i < end; ++i, ++j) // fewer than kWays samples are left
            partial[j] += x[i] * x[i];

        float run = 0.0f;
        for (int j = 0; j < kWays; ++j)
            run += partial[j];
        total += (double) run;
    }

    return total;
}
} // namespace FxSignal
