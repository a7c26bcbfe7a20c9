#pragma once

// The loudness meters' weighting, shared by the sample checks and the tests that measure rendered presets.

#include <cmath>
#include <vector>

namespace wavcheck
{
/** Second-order section, direct form I. */
struct Section
{
    double b0, b1, b2, a1, a2;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    double process (double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

inline Section highPass (double hz, double q, double rate)
{
    const double k = std::tan (3.14159265358979323846 * hz / rate);
    const double a0 = 1.0 + k / q + k * k;
    return { 1.0 / a0, -2.0 / a0, 1.0 / a0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
}

/** The K-weighting: a +4 dB shelf above about 1.7 kHz (the head) and a high-pass at 38 Hz, derived for any
    sample rate from the analogue prototype of the 48 kHz filters. */
inline std::vector<Section> kWeighting (double rate)
{
    const double gainDb = 3.999843853973347, shelfHz = 1681.974450955533, shelfQ = 0.7071752369554196;
    const double k = std::tan (3.14159265358979323846 * shelfHz / rate);
    const double vh = std::pow (10.0, gainDb / 20.0);
    const double vb = std::pow (vh, 0.4996667741545416);
    const double a0 = 1.0 + k / shelfQ + k * k;
    const Section shelf { (vh + vb * k / shelfQ + k * k) / a0, 2.0 * (k * k - vh) / a0,
                          (vh - vb * k / shelfQ + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
                          (1.0 - k / shelfQ + k * k) / a0 };
    return { shelf, highPass (38.13547087602444, 0.5003270373238773, rate) };
}
} // namespace wavcheck
