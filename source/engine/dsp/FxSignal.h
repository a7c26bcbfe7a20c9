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
/** Sum of x^2 in four interleaved partial sums, which the compiler can keep in one vector register (a single
    running sum must be added in order and cannot); the result is returned in double. */
inline double sumOfSquares (const float* x, int numSamples) noexcept
{
    float partial[4] {};
    int i = 0;

    for (; i + 4 <= numSamples; i += 4)
        for (int j = 0; j < 4; ++j)
            partial[j] += x[i + j] * x[i + j];

    double total = (double) partial[0] + (double) partial[1] + (double) partial[2] + (double) partial[3];
    for (; i < numSamples; ++i)
        total += (double) (x[i] * x[i]);

    return total;
}
} // namespace FxSignal
