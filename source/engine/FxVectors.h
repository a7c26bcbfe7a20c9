#pragma once

#include <cstring>

// Small fixed-width float vectors for the effects' inner loops. With GCC and Clang they are the compilers' vector
// extensions, which map onto SSE on x86 and NEON on ARM; elsewhere they fall back to plain arrays.

/** Four floats processed as one value (SSE or NEON with GCC and Clang; an array elsewhere). */
#if defined (__GNUC__) || defined (__clang__)
using FloatQuad = float __attribute__ ((vector_size (16)));
#else
struct FloatQuad
{
    float v[4];
    float& operator[] (int i) noexcept { return v[i]; }
    float operator[] (int i) const noexcept { return v[i]; }
    friend FloatQuad operator+ (FloatQuad a, FloatQuad b) noexcept { return { { a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3] } }; }
    friend FloatQuad operator- (FloatQuad a, FloatQuad b) noexcept { return { { a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3] } }; }
    friend FloatQuad operator* (FloatQuad a, FloatQuad b) noexcept { return { { a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3] } }; }
};
#endif

inline FloatQuad floatQuad (float a, float b, float c, float d) noexcept { return FloatQuad { a, b, c, d }; }
inline FloatQuad floatQuad (float all) noexcept { return FloatQuad { all, all, all, all }; }

inline FloatQuad loadQuad (const float* x) noexcept
{
    FloatQuad q;
    std::memcpy (&q, x, sizeof q);
    return q;
}

inline void storeQuad (float* x, FloatQuad q) noexcept { std::memcpy (x, &q, sizeof q); }

/** A left and right sample processed as one value: the drives' filters run both channels with each instruction.
    With GCC and Clang this is a two-lane vector (SSE on x86, NEON on ARM); elsewhere a plain pair. */
#if defined (__GNUC__) || defined (__clang__)
using StereoPair = float __attribute__ ((vector_size (8)));
#else
struct StereoPair
{
    float v[2];
    float& operator[] (int i) noexcept { return v[i]; }
    float operator[] (int i) const noexcept { return v[i]; }
    friend StereoPair operator+ (StereoPair a, StereoPair b) noexcept { return { { a.v[0] + b.v[0], a.v[1] + b.v[1] } }; }
    friend StereoPair operator- (StereoPair a, StereoPair b) noexcept { return { { a.v[0] - b.v[0], a.v[1] - b.v[1] } }; }
    friend StereoPair operator* (StereoPair a, StereoPair b) noexcept { return { { a.v[0] * b.v[0], a.v[1] * b.v[1] } }; }
};
#endif

inline StereoPair stereoPair (float left, float right) noexcept { return StereoPair { left, right }; }
inline StereoPair stereoPair (float both) noexcept { return StereoPair { both, both }; }

inline StereoPair loadPair (const float* x) noexcept
{
    StereoPair p;
    std::memcpy (&p, x, sizeof p);
    return p;
}

inline void storePair (float* x, StereoPair p) noexcept { std::memcpy (x, &p, sizeof p); }

/** The first two lanes of a quad as a pair. */
inline StereoPair lowPair (FloatQuad q) noexcept
{
    StereoPair p;
    std::memcpy (&p, &q, sizeof p);
    return p;
}

/** The last two lanes of a quad as a pair. */
inline StereoPair highPair (FloatQuad q) noexcept
{
    float lanes[4];
    std::memcpy (lanes, &q, sizeof lanes);
    return loadPair (lanes + 2);
}
