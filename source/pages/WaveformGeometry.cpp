/*
 * Turns sample data and slot settings into pixel geometry for the waveform view. It produces a
 * min/max outline per pixel column, a 1-2-5 time grid with its labels, and the x positions and
 * path of the play envelope. Every function takes its sizes as arguments and keeps no state, so a
 * caller only supplies bounds and the slot's values.
 */
#include "pages/WaveformGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace WaveformGeometry
{
juce::Path buildOutline (const float* samples, int numSamples, int width, int height)
{
    juce::Path outline;
    if (samples == nullptr || numSamples < 1 || width < 1 || height < 1)
        return outline;

    // The bounds are worked out in 64 bits, where the product of two int-sized values such as x *
    // n cannot overflow.
    const auto n = (std::uint64_t) numSamples;
    const auto w = (std::uint64_t) width;
    const auto halfHeight = (float) height / 2.0f;
    outline.preallocateSpace (width * 5 * 3);

    for (std::uint64_t x = 0; x < w; ++x)
    {
        const auto first = x * n / w;
        // Column x covers samples [x·n/w, (x+1)·n/w), widened to one sample when there are more
        // columns than samples. For example, n 2 and w 4 give columns reading samples 0, 0, 1, 1.
        const auto end = std::min (std::max ((x + 1) * n / w, first + 1), n);

        // Starting both at 0 keeps the middle line inside every bar, even for a column whose
        // samples are all positive.
        float lo = 0.0f, hi = 0.0f;
        for (auto i = first; i < end; ++i)
        {
            lo = std::min (lo, samples[i]);
            hi = std::max (hi, samples[i]);
        }

        // A value of +1 maps to the top edge and −1 to the bottom. For example, height 100, hi 0.5
        // and lo −0.2 give y 25 and a bar 35 high.
        outline.addRectangle ((float) x, halfHeight - hi * halfHeight, 1.0f, std::max ((hi - lo) * halfHeight, 1.0f));
    }

    return outline;
}

double gridStep (double durationSeconds)
{
    if (! std::isfinite (durationSeconds) || durationSeconds <= 0.0)
        return 0.0;

    const auto quarter = 0.25 * durationSeconds;
    const auto power = std::pow (10.0, std::floor (std::log10 (quarter)));
    const auto ratio = quarter / power;
    // For a duration of 3 s the quarter is 0.75, the power 0.1 and the ratio 7.5, which is not
    // below 7.5, so the multiplier is 10 and the step 1 s. For 2 s the step is 0.5 s.
    const auto multiplier = ratio < 1.5 ? 1.0 : ratio < 3.5 ? 2.0 : ratio < 7.5 ? 5.0 : 10.0;
    return power * multiplier;
}

juce::Array<double> gridTimes (double durationSeconds)
{
    juce::Array<double> times;
    const auto step = gridStep (durationSeconds);
    if (step <= 0.0)
        return times;

    // Multiples rather than a running sum, so that rounding never adds or drops a line at the end.
    const auto limit = 0.98 * durationSeconds;
    for (int k = 1; (double) k * step < limit; ++k)
        times.add ((double) k * step);

    return times;
}

juce::String gridLabel (double seconds, double step, double durationSeconds)
{
    if (step < 1.0)
        return juce::String (juce::roundToInt (seconds * 1000.0)) + " ms";

    if (durationSeconds < 10.0)
        return juce::String (seconds, 1) + " s";

    auto text = juce::String (seconds, 3);
    // Trailing zeros go first, then a bare point, so "20.000" becomes "20" and "12.500" becomes
    // "12.5".
    text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text + " s";
}

PlayRange playRange (const Settings& settings, int numSamples, double sampleRate, float width)
{
    const auto n = (double) numSamples;
    const auto startSample = settings.startMs * 0.001 * sampleRate;
    // The end is the start plus the length percentage of what remains after it. For example, at 48
    // kHz, start 100 ms and 48000 samples with length 50 %, the start is 4800 and the end 4800 +
    // 21600 = 26400.
    const auto endSample = startSample + std::max (n - startSample, 0.0) * settings.lengthPercent * 0.01;
    const auto speed = std::pow (2.0, (settings.fine / 100.0 + settings.pitch) / 12.0);
    // The attack is in output time, so it is scaled by the playback speed 2^((semitones +
    // cents/100)/12) into source samples.
    const auto attackSample = startSample + settings.attackMs * 0.001 * sampleRate * speed;
    // The decay covers its percentage of the played part, measured back from the end.
    const auto decaySample = endSample - settings.decayPercent * 0.01 * (endSample - startSample);

    const auto toX = [&] (double position)
    {
        // An empty sample or a non-finite position maps to the left edge; all other positions are
        // clamped into the view.
        if (n <= 0.0 || ! std::isfinite (position))
            return 0.0f;
        return (float) juce::jlimit (0.0, (double) width, position / n * width);
    };

    // The attack end is held at or before the decay start, so the envelope never folds back.
    return { toX (startSample), toX (endSample), toX (std::min (attackSample, decaySample)), toX (decaySample) };
}

float envelopeLevel (float volumeDb)
{
    return std::min (volumeDb / 12.0f * 0.25f + 0.75f, 1.0f);
}

juce::Path envelopePath (const PlayRange& range, float level, float height)
{
    // The level is capped at 1 so the flat part never rises above the top edge.
    const auto top = height * (1.0f - std::min (level, 1.0f));

    juce::Path path;
    path.startNewSubPath (range.start, height);
    path.lineTo (range.attackEnd, top);
    path.lineTo (range.decayStart, top);
    path.lineTo (range.end, height);
    return path;
}
} // namespace WaveformGeometry
