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

/** Rows to columns: four quads holding four samples each become four quads holding one sample of each. Afterwards
    lane j of `a` is what lane 0 of the j-th quad was, lane j of `b` what its lane 1 was, and so on. */
#if defined (__GNUC__) || defined (__clang__)
using IntQuad = int __attribute__ ((vector_size (16)));

template <int I0, int I1, int I2, int I3>
inline FloatQuad shuffleQuads (FloatQuad x, FloatQuad y) noexcept
{
   #if defined (__clang__)
    return __builtin_shufflevector (x, y, I0, I1, I2, I3);
   #else
    return __builtin_shuffle (x, y, IntQuad { I0, I1, I2, I3 });
   #endif
}

inline void transposeQuads (FloatQuad& a, FloatQuad& b, FloatQuad& c, FloatQuad& d) noexcept
{
    const auto ab01 = shuffleQuads<0, 4, 1, 5> (a, b), ab23 = shuffleQuads<2, 6, 3, 7> (a, b);
    const auto cd01 = shuffleQuads<0, 4, 1, 5> (c, d), cd23 = shuffleQuads<2, 6, 3, 7> (c, d);
    a = shuffleQuads<0, 1, 4, 5> (ab01, cd01);
    b = shuffleQuads<2, 3, 6, 7> (ab01, cd01);
    c = shuffleQuads<0, 1, 4, 5> (ab23, cd23);
    d = shuffleQuads<2, 3, 6, 7> (ab23, cd23);
}
#else
inline void transposeQuads (FloatQuad& a, FloatQuad& b, FloatQuad& c, FloatQuad& d) noexcept
{
    FloatQuad* rows[4] { &a, &b, &c, &d };
    float m[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = (*rows[i])[j];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            (*rows[i])[j] = m[j][i];
}
#endif
