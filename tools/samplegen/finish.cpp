#include "finish.h"

#include <algorithm>
#include <cmath>

namespace samplegen
{
namespace
{
constexpr double kDcCutHz = 8.0;

// sin^2 from 0 at position 0 to 1 at position `span`.
double riseGain (std::size_t position, std::size_t span)
{
    const double s = sinTurns (0.25 * static_cast<double> (position) / static_cast<double> (span));
    return s * s;
}

// Removes whatever offset is left with a Hann-shaped correction, which leaves both ends
// untouched and lies far below any audible frequency.
void removeResidualOffset (std::vector<double>& c)
{
    const std::size_t n = c.size();
    if (n < 3)
        return;
    double sum = 0.0, windowSum = 0.0;
    std::vector<double> window (n);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double s = sinTurns (0.5 * static_cast<double> (i) / static_cast<double> (n - 1));
        window[i] = s * s;
        windowSum += window[i];
        sum += c[i];
    }
    const double scale = sum / windowSum;
    for (std::size_t i = 0; i < n; ++i)
        c[i] -= scale * window[i];
}

/** Second-order section with its coefficients given directly (normalised, a0 = 1). */
struct Section
{
    double b0, b1, b2, a1, a2;
    double z1 = 0.0, z2 = 0.0;

    double process (double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// tan(pi * hz / rate), from the generator's own sine.
double prewarp (double hz) { return sinTurns (0.5 * hz / kSampleRate) / cosTurns (0.5 * hz / kSampleRate); }

// The loudness meters' K-weighting, derived for 44.1 kHz from the analogue prototype of the 48 kHz filters:
// a +4 dB shelf above about 1.7 kHz, then a high-pass at 38 Hz.
std::vector<double> kWeighted (const std::vector<double>& x)
{
    const double gainDb = 3.999843853973347, shelfQ = 0.7071752369554196;
    const double k = prewarp (1681.974450955533);
    const double vh = dbToGain (gainDb), vb = dbToGain (gainDb * 0.4996667741545416);
    const double a0 = 1.0 + k / shelfQ + k * k;
    Section shelf { (vh + vb * k / shelfQ + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / shelfQ + k * k) / a0,
                    2.0 * (k * k - 1.0) / a0, (1.0 - k / shelfQ + k * k) / a0 };
    const double q = 0.5003270373238773, kh = prewarp (38.13547087602444);
    const double h0 = 1.0 + kh / q + kh * kh;
    Section highPass { 1.0 / h0, -2.0 / h0, 1.0 / h0, 2.0 * (kh * kh - 1.0) / h0, (1.0 - kh / q + kh * kh) / h0 };

    std::vector<double> y (x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        y[i] = highPass.process (shelf.process (x[i]));
    return y;
}
} // namespace

double peakOf (const Channels& chans)
{
    double peak = 0.0;
    for (const auto& c : chans)
        for (double x : c)
            peak = std::max (peak, std::fabs (x));
    return peak;
}

Channels finishVoice (const Voice& voice, int channels)
{
    const std::size_t frames = voice.audio.frames();
    Channels chans;
    if (channels == 1)
    {
        std::vector<double> mono (frames);
        for (std::size_t i = 0; i < frames; ++i)
            mono[i] = 0.5 * (voice.audio.left[i] + voice.audio.right[i]);
        chans.push_back (std::move (mono));
    }
    else
    {
        chans.push_back (voice.audio.left);
        chans.push_back (voice.audio.right);
    }

    for (auto& c : chans)
    {
        DcBlocker blocker (kDcCutHz);
        for (auto& x : c)
            x = blocker.process (x);
    }

    const double rawPeak = peakOf (chans);
    if (rawPeak <= 0.0)
        return chans;

    // The fade starts kQuietSeconds after the last sample that still reaches kTailDb below the peak.
    const double tail = dbToGain (kTailDb) * rawPeak;
    std::size_t lastLoud = 0;
    for (const auto& c : chans)
        for (std::size_t i = frames; i > lastLoud; --i)
            if (std::fabs (c[i - 1]) > tail)
            {
                lastLoud = i;
                break;
            }
    const std::size_t fadeStart = lastLoud + samplesFor (kQuietSeconds);
    const std::size_t fadeOut = samplesFor (kFadeSeconds);
    if (fadeStart + fadeOut > frames)
        throw CutOffTail ("still sounding at the end of its render; render it longer");

    const std::size_t length = fadeStart + fadeOut;
    for (auto& c : chans)
        c.resize (length);

    const std::size_t fadeIn = std::min (static_cast<std::size_t> (std::max (voice.fadeInSamples, 0)), length / 4);
    for (auto& c : chans)
    {
        for (std::size_t i = 0; i < fadeIn; ++i)
            c[i] *= riseGain (i, fadeIn);
        // The last sample gets gain exactly 0.
        for (std::size_t k = 0; k < fadeOut; ++k)
            c[length - 1 - k] *= riseGain (k, fadeOut);
        removeResidualOffset (c);
    }
    return chans;
}

double shortTermLoudness (const Channels& channels)
{
    if (channels.empty())
        return 0.0;
    const std::size_t frames = channels[0].size();
    std::vector<double> power (frames, 0.0);
    for (const auto& c : channels)
    {
        const auto weighted = kWeighted (c);
        for (std::size_t i = 0; i < frames; ++i)
            power[i] += weighted[i] * weighted[i] / static_cast<double> (channels.size());
    }
    // Every window that overlaps the sample; the part outside it counts as silence.
    const std::size_t window = samplesFor (kLoudnessWindowSeconds);
    std::vector<double> prefix (frames + 1, 0.0);
    for (std::size_t i = 0; i < frames; ++i)
        prefix[i + 1] = prefix[i] + power[i];
    double loudest = 0.0;
    for (std::size_t end = 1; end < frames + window; ++end)
    {
        const std::size_t hi = std::min (end, frames);
        const std::size_t lo = end > window ? std::min (end - window, frames) : 0;
        loudest = std::max (loudest, (prefix[hi] - prefix[lo]) / static_cast<double> (window));
    }
    return loudest;
}

double gainForLoudness (const Channels& channels, double loudness)
{
    const double own = shortTermLoudness (channels);
    return own > 0.0 && loudness > 0.0 ? std::sqrt (loudness / own) : 1.0;
}

bool fitsUnderPeakLimit (const Channels& channels, double gain)
{
    // A hair of tolerance: each lane's level is one its peakiest variant reached at exactly kTargetPeak.
    return peakOf (channels) * gain <= kTargetPeak * (1.0 + 1.0e-9);
}
} // namespace samplegen
