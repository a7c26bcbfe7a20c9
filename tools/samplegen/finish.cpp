#include "finish.h"

#include <algorithm>
#include <cmath>

namespace samplegen
{
namespace
{
// Below this fraction of the peak (-66 dB) the tail is inaudible once normalised.
constexpr double kSilenceFraction = 0.0005;
constexpr double kDcCutHz = 8.0;

double peakOf (const std::vector<std::vector<double>>& chans, std::size_t length)
{
    double peak = 0.0;
    for (const auto& c : chans)
        for (std::size_t i = 0; i < length; ++i)
            peak = std::max (peak, std::fabs (c[i]));
    return peak;
}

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
} // namespace

std::vector<std::vector<double>> finishVoice (const Voice& voice, int channels)
{
    const std::size_t frames = voice.audio.frames();
    std::vector<std::vector<double>> chans;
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

    const double rawPeak = peakOf (chans, frames);
    if (rawPeak <= 0.0)
        return chans;

    std::size_t length = 0;
    for (const auto& c : chans)
        for (std::size_t i = frames; i > length; --i)
            if (std::fabs (c[i - 1]) > kSilenceFraction * rawPeak)
            {
                length = i;
                break;
            }
    length = std::max<std::size_t> (length, 16);
    for (auto& c : chans)
        c.resize (length);

    const std::size_t fadeOut = std::min (samplesFor (voice.fadeOutSeconds), length / 2);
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

    const double gain = kTargetPeak / peakOf (chans, length);
    for (auto& c : chans)
        for (auto& x : c)
            x *= gain;
    return chans;
}
} // namespace samplegen
