#pragma once

#include <cmath>

// Elementary functions built from +, -, * and / only. The C library's sin/exp may differ in
// the last bit between platforms and versions, and the committed WAVs must be reproduced
// byte for byte by anyone who runs the generator, so nothing here calls them.
namespace samplegen
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 6.28318530717958647692;
constexpr double kLn2 = 0.69314718055994530942;
constexpr double kLn10 = 2.30258509299404568402;

/** sin(2 pi * turns), accurate to a few ulp for any finite argument of moderate size. */
inline double sinTurns (double turns)
{
    const double t = turns - std::floor (turns); // exact: [0, 1)
    // Fold onto [-1/4, 1/4] turn, where the series converges fast; both folds are exact.
    const double u = t < 0.25 ? t : (t < 0.75 ? 0.5 - t : t - 1.0);
    const double x = kTwoPi * u;
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int k = 1; k <= 12; ++k)
    {
        term *= -x2 / static_cast<double> ((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}

/** cos(2 pi * turns). */
inline double cosTurns (double turns) { return sinTurns (turns + 0.25); }

/** e^x; 0 below -700, saturates above 700 (never needed that far). */
inline double expDet (double x)
{
    if (x < -700.0)
        return 0.0;
    if (x > 700.0)
        x = 700.0;
    const double k = std::floor (x * 1.4426950408889634 + 0.5);
    // Two-part ln 2 keeps the reduction exact for the k this range produces.
    const double r = (x - k * 6.93147180369123816490e-01) - k * 1.90821492927058770002e-10;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 15; ++n)
    {
        term *= r / static_cast<double> (n);
        sum += term;
    }
    return std::ldexp (sum, static_cast<int> (k));
}

/** Hyperbolic tangent, the soft clipper used for drive. */
inline double tanhDet (double x)
{
    if (x > 19.0)
        return 1.0;
    if (x < -19.0)
        return -1.0;
    const double e = expDet (2.0 * x);
    return (e - 1.0) / (e + 1.0);
}

/** 10^(dB/20). */
inline double dbToGain (double db) { return expDet (db * kLn10 / 20.0); }

/** Frequency ratio of a number of semitones. */
inline double semitones (double st) { return expDet (st * kLn2 / 12.0); }
} // namespace samplegen
