#pragma once

#include <cstdint>
#include <cstring>

/** Inline log2 and exp2 for the effects' inner loops, accurate to a few float roundings (about 1e-7) and several
    times cheaper than the library calls. They are written without data-dependent branches or floating-point
    selects (range checks happen on integers), so loops calling them vectorise even with the default
    trapping-math setting. Arguments must be finite. */
namespace FastMath
{
inline float bitsToFloat (std::uint32_t bits) noexcept
{
    float f;
    std::memcpy (&f, &bits, sizeof f);
    return f;
}

inline std::uint32_t floatToBits (float f) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof bits);
    return bits;
}

// For non-negative floats the bit patterns order like the values. Comparing them as integers gives selects that
// compile to integer moves: no branch to mispredict in a recursive loop, nothing to stop a loop vectorising.

inline std::int32_t signedBits (float f) noexcept { return (std::int32_t) floatToBits (f); }
inline float fromSignedBits (std::int32_t bits) noexcept { return bitsToFloat ((std::uint32_t) bits); }

/** min(|x|, limit) for a non-negative limit. */
inline float magnitudeUpTo (float x, float limit) noexcept
{
    const auto magnitude = signedBits (x) & 0x7fffffff;
    const auto ceiling = signedBits (limit);
    return fromSignedBits (magnitude < ceiling ? magnitude : ceiling);
}

/** x limited to -limit .. limit, sign kept, for a non-negative limit. */
inline float clampMagnitude (float x, float limit) noexcept
{
    return fromSignedBits (signedBits (magnitudeUpTo (x, limit)) | (signedBits (x) & (std::int32_t) 0x80000000u));
}

/** max(x, 0): a negative float's bits are a negative integer. */
inline float atLeastZero (float x) noexcept
{
    const auto bits = signedBits (x);
    return fromSignedBits (bits > 0 ? bits : 0);
}

/** min(|x|, 1). */
inline float magnitudeUpToOne (float x) noexcept { return magnitudeUpTo (x, 1.0f); }

/** max(a, b) for non-negative a and b. */
inline float maxNonNegative (float a, float b) noexcept
{
    const auto x = signedBits (a), y = signedBits (b);
    return fromSignedBits (x > y ? x : y);
}

/** min(a, b) for non-negative a and b. */
inline float minNonNegative (float a, float b) noexcept
{
    const auto x = signedBits (a), y = signedBits (b);
    return fromSignedBits (x < y ? x : y);
}

/** whenNotNegative if x's sign bit is clear, else whenNegative; exact (a bit select, not a blend). Envelope
    followers use it to pick their attack or release coefficient: at x = 0 either choice gives the same result. */
inline float selectBySign (float x, float whenNotNegative, float whenNegative) noexcept
{
    const auto mask = signedBits (x) >> 31;
    return fromSignedBits ((signedBits (whenNegative) & mask) | (signedBits (whenNotNegative) & ~mask));
}

/** Nearest integer (ties to even) for |x| < 2^22: adding and removing 1.5 x 2^23 drops the fraction. */
inline float roundNearest (float x) noexcept
{
    constexpr float magic = 12582912.0f;
    return (x + magic) - magic;
}

/** Largest integer not above x, for |x| < 2^31 (scalar use: it compares). */
inline float floorSmall (float x) noexcept
{
    const auto truncated = (float) (std::int32_t) x;
    return truncated > x ? truncated - 1.0f : truncated;
}

/** log2 of a positive normal float; 0 gives -127. */
inline float log2 (float x) noexcept
{
    const auto bits = floatToBits (x);
    const auto mantissa = (std::int32_t) (bits & 0x007fffffu);

    // Centre the mantissa on 1 (0.707 .. 1.414), where the series below converges fastest; the test is on the
    // bits (0x3504f3 is the mantissa of sqrt 2), so it is an integer select.
    const std::int32_t high = mantissa > 0x3504f3 ? 1 : 0;
    const auto m = fromSignedBits (mantissa | (0x3f800000 - (high << 23)));
    const auto exponent = (float) ((std::int32_t) ((bits >> 23) & 0xffu) - 127 + high);

    // ln m = 2 atanh s, s = (m - 1) / (m + 1), |s| < 0.172; the next term would be below 3e-8. The series is
    // evaluated in two halves (s^4 apart) and scaled to log2 in its coefficients, so that its dependency chain is
    // short: in a vectorised loop the chain, not the operation count, limits how many samples overlap.
    const auto s = (m - 1.0f) / (m + 1.0f);
    const auto s2 = s * s;
    const auto s4 = s2 * s2;
    constexpr float c1 = 2.88539008f, c3 = 0.961796694f, c5 = 0.577078016f, c7 = 0.412198583f;   // 2 / (n ln 2)
    const auto series = (c1 + c3 * s2) + s4 * (c5 + c7 * s2);
    return exponent + s * series;
}

/** 2^y for |y| < 2^22; 0 below 2^-126. The range handling is done on integers, so it costs no branch. */
inline float exp2 (float y) noexcept
{
    const auto k = roundNearest (y);
    const auto t = y - k;   // |t| <= 1/2

    // 2^t = e^(t ln 2), Taylor to the 6th power (error below 1.3e-7 here), with the powers of ln 2 folded into the
    // coefficients and evaluated in pairs (Estrin's scheme) for a short dependency chain. The 1 is added last, so
    // that a result near 1 is rounded once: 1 - 2^t keeps its relative accuracy for small t.
    constexpr float c1 = 0.693147181f, c2 = 0.240226507f, c3 = 0.0555041087f, c4 = 0.00961812911f,
                    c5 = 0.00133335581f, c6 = 0.000154035304f;   // (ln 2)^n / n!
    const auto t2 = t * t;
    const auto t4 = t2 * t2;
    const auto p = 1.0f + ((c1 * t + t2 * (c2 + c3 * t)) + t4 * ((c4 + c5 * t) + t2 * c6));

    // Below 2^-126 the result is 0: the mask is all ones unless exponent + 126 is negative (sign-filled shift,
    // kept apart from the clamp so that the compiler does not merge the two tests into a branch).
    auto exponent = (std::int32_t) k;
    const auto keep = ~(std::uint32_t) ((exponent + 126) >> 31);
    exponent = exponent < -126 ? -126 : (exponent > 127 ? 127 : exponent);
    const auto scaled = p * bitsToFloat ((std::uint32_t) (exponent + 127) << 23);
    return bitsToFloat (floatToBits (scaled) & keep);
}

/** tanh for finite x, from one exp2 and a division; absolute error about 1e-7. */
inline float tanh (float x) noexcept
{
    const auto e = exp2 (-2.88539008f * magnitudeUpTo (x, 40.0f));   // e^(-2|x|); tanh is 1 in float beyond 9
    const auto t = (1.0f - e) / (1.0f + e);
    return bitsToFloat (floatToBits (t) | (floatToBits (x) & 0x80000000u));
}

/** base^exponent for base in 0 .. 1 and exponent >= 1 up to a few hundred. log2 of 0 reads as -127, so a base of
    0 gives exactly 0. */
inline float powUnit (float base, float exponent) noexcept
{
    return exp2 (exponent * log2 (base));
}
} // namespace FastMath
