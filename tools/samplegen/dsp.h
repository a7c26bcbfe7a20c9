#pragma once

#include "detmath.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace samplegen
{
constexpr double kSampleRate = 44100.0;

inline std::size_t samplesFor (double seconds) { return static_cast<std::size_t> (seconds * kSampleRate + 0.5); }

inline double timeOf (std::size_t sample) { return static_cast<double> (sample) / kSampleRate; }

/** Two channels of double-precision audio; mono sounds are folded down when written. */
struct Stereo
{
    explicit Stereo (std::size_t frames = 0) : left (frames, 0.0), right (frames, 0.0) {}
    std::size_t frames() const { return left.size(); }

    std::vector<double> left;
    std::vector<double> right;
};

/** SplitMix64. Our own generator, because std:: distributions differ between libraries. */
class Random
{
public:
    explicit Random (std::uint64_t seed) : state (seed) {}

    std::uint64_t nextBits()
    {
        state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /** Uniform in [0, 1). */
    double unit() { return static_cast<double> (nextBits() >> 11) * 0x1.0p-53; }
    /** Uniform in [-1, 1). */
    double bipolar() { return unit() * 2.0 - 1.0; }
    double range (double lo, double hi) { return lo + (hi - lo) * unit(); }

private:
    std::uint64_t state;
};

/** White noise for two channels that share a common part: wide, yet it never cancels in mono. */
class StereoNoise
{
public:
    /** width 0 gives identical channels, 1 independent ones. */
    StereoNoise (std::uint64_t seed, double width);
    void next (double& left, double& right);

private:
    Random common, sideL, sideR;
    double commonGain, sideGain;
};

/** Second-order filter in transposed direct form II (cookbook designs). */
class Biquad
{
public:
    static Biquad lowPass (double hz, double q);
    static Biquad highPass (double hz, double q);
    /** Band-pass with 0 dB at the centre. */
    static Biquad bandPass (double hz, double q);
    static Biquad peak (double hz, double q, double gainDb);

    double process (double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

private:
    Biquad (double nb0, double nb1, double nb2, double a0, double na1, double na2);
    double b0, b1, b2, a1, a2;
    double z1 = 0.0, z2 = 0.0;
};

/** One-pole low-pass, for gentle darkening and noise smoothing. */
class OnePoleLowPass
{
public:
    explicit OnePoleLowPass (double hz);
    double process (double x)
    {
        y += a * (x - y);
        return y;
    }

private:
    double a, y = 0.0;
};

/** First-order high-pass at a few hertz that removes offset without touching the sound. */
class DcBlocker
{
public:
    explicit DcBlocker (double hz);
    double process (double x)
    {
        const double out = x - x1 + r * y1;
        x1 = x;
        y1 = out;
        return out;
    }

private:
    double r, x1 = 0.0, y1 = 0.0;
};

/** Square wave with polyBLEP-smoothed edges, so the metal banks do not fold back into noise. */
class BlepSquare
{
public:
    explicit BlepSquare (double hz, double startPhase = 0.0);
    double next();

private:
    double phase, increment;
};

/** A decaying sinusoid (one mode of a struck body), stepped by complex rotation. */
class Partial
{
public:
    Partial (double hz, double tauSeconds, double amplitude, double phaseTurns = 0.0);
    double next()
    {
        const double out = im;
        const double nre = re * cr - im * ci;
        im = re * ci + im * cr;
        re = nre;
        return out;
    }

private:
    double re, im, cr, ci;
};

/** e^(-t / tau). */
inline double decay (double t, double tau) { return expDet (-t / tau); }

/** Raised-cosine rise from 0 to 1 over `seconds`: keeps onsets click-free without blunting them. */
inline double rise (double t, double seconds)
{
    if (t >= seconds)
        return 1.0;
    if (t <= 0.0)
        return 0.0;
    const double s = sinTurns (0.25 * t / seconds);
    return s * s;
}

/** Symmetric soft clip normalised so that an input of 1 stays at 1. */
inline double drive (double x, double amount)
{
    if (amount <= 0.0)
        return x;
    return tanhDet (amount * x) / tanhDet (amount);
}
} // namespace samplegen
