/*
 * Out-of-line parts of the DSP building blocks: correlated stereo noise, biquad and one-pole
 * coefficient design, the band-limited square and the decaying partial. Every sine, cosine and
 * exponential goes through the deterministic sinTurns, cosTurns and expDet, so the coefficients
 * come out identical wherever the generator runs.
 */
#include "dsp.h"

#include <cmath>

namespace samplegen
{
// The common gain is sqrt(1 - width²), so the summed power stays at one: width 0.6 gives common
// 0.8 and side 0.6.
StereoNoise::StereoNoise (std::uint64_t seed, double width)
    : common (seed), sideL (seed ^ 0x5A5A5A5A12345678ull), sideR (seed ^ 0xA5A5A5A587654321ull),
      commonGain (std::sqrt (1.0 - width * width)), sideGain (width)
{
}

void StereoNoise::next (double& left, double& right)
{
    // One common draw feeds both channels, and draws always go common, sideL, sideR, which fixes
    // the sequence for a seed.
    const double c = commonGain * common.bipolar();
    left = c + sideGain * sideL.bipolar();
    right = c + sideGain * sideR.bipolar();
}

namespace
{
// Keeps every cutoff between 10 Hz and 19845 Hz, so w below stays in (0, 0.45) turns.
double clampHz (double hz) { return hz < 10.0 ? 10.0 : (hz > 0.45 * kSampleRate ? 0.45 * kSampleRate : hz); }
} // namespace

// Dividing by a0 here lets process() run without an a0 term.
Biquad::Biquad (double nb0, double nb1, double nb2, double a0, double na1, double na2)
    : b0 (nb0 / a0), b1 (nb1 / a0), b2 (nb2 / a0), a1 (na1 / a0), a2 (na2 / a0)
{
}

Biquad Biquad::lowPass (double hz, double q)
{
    const double w = clampHz (hz) / kSampleRate;
    const double c = cosTurns (w), alpha = sinTurns (w) / (2.0 * q);
    return { (1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha };
}

Biquad Biquad::highPass (double hz, double q)
{
    const double w = clampHz (hz) / kSampleRate;
    const double c = cosTurns (w), alpha = sinTurns (w) / (2.0 * q);
    return { (1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha };
}

Biquad Biquad::bandPass (double hz, double q)
{
    const double w = clampHz (hz) / kSampleRate;
    const double c = cosTurns (w), alpha = sinTurns (w) / (2.0 * q);
    return { alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha };
}

Biquad Biquad::peak (double hz, double q, double gainDb)
{
    const double w = clampHz (hz) / kSampleRate;
    const double c = cosTurns (w), alpha = sinTurns (w) / (2.0 * q);
    // A is 10^(gainDb/40): +6 dB gives about 1.41.
    const double a = expDet (gainDb * kLn10 / 40.0);
    return { 1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a };
}

OnePoleLowPass::OnePoleLowPass (double hz) : a (1.0 - expDet (-kTwoPi * clampHz (hz) / kSampleRate)) {}

DcBlocker::DcBlocker (double hz) : r (expDet (-kTwoPi * hz / kSampleRate)) {}

// startPhase is wrapped into [0, 1): 1.3 becomes 0.3.
BlepSquare::BlepSquare (double hz, double startPhase) : phase (startPhase - std::floor (startPhase)), increment (hz / kSampleRate) {}

namespace
{
// Polynomial correction of a unit step near a discontinuity at phase 0.
double blep (double t, double dt)
{
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt)
    {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
} // namespace

double BlepSquare::next()
{
    // The rising edge sits at phase 0 and gets the correction added; the falling edge sits at 0.5
    // and gets it subtracted.
    double v = phase < 0.5 ? 1.0 : -1.0;
    v += blep (phase, increment);
    double falling = phase + 0.5;
    if (falling >= 1.0)
        falling -= 1.0;
    v -= blep (falling, increment);
    phase += increment;
    if (phase >= 1.0)
        phase -= 1.0;
    return v;
}

Partial::Partial (double hz, double tauSeconds, double amplitude, double phaseTurns)
    : re (amplitude * cosTurns (phaseTurns)), im (amplitude * sinTurns (phaseTurns))
{
    // The radius e^(-1/(tau·fs)) shrinks the amplitude by 1/e after tau seconds; the angle w turns
    // sets the pitch.
    const double perSample = expDet (-1.0 / (tauSeconds * kSampleRate));
    const double w = hz / kSampleRate;
    cr = perSample * cosTurns (w);
    ci = perSample * sinTurns (w);
}
} // namespace samplegen
