#pragma once

#include "engine/dsp/SquareSum.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

/** Small per-block helpers shared by the lane strips, the pad voices and the routing. */
namespace StripMath
{
/** Constant-power pan: centre gives 1 on both sides, a hard pan sqrt(2) on one side and 0 on the other. */
struct PanGains
{
    float left;
    float right;
};

inline PanGains panGains (float pan) noexcept
{
    const auto theta = (juce::jlimit (-1.0f, 1.0f, pan) + 1.0f) * juce::MathConstants<float>::pi / 4.0f;
    return { juce::MathConstants<float>::sqrt2 * std::cos (theta), juce::MathConstants<float>::sqrt2 * std::sin (theta) };
}

/** `gain` moved one `step` towards `target`, never past it. */
inline float stepTowards (float gain, float target, float step) noexcept
{
    return gain < target ? std::min (gain + step, target) : std::max (gain - step, target);
}

/** Per sample, moves `gain` one step towards `target` and then applies it; returns where it ended. */
inline float rampInto (float* samples, int numSamples, float gain, float target, float step) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        gain = stepTowards (gain, target, step);
        samples[i] *= gain;
    }
    return gain;
}

/** Ramps both channels of `audio` from `gain` towards `target`; returns the gain the ramp reached. */
inline float rampStereo (juce::AudioBuffer<float>& audio, int numSamples, float gain, float target, float step) noexcept
{
    if (gain == target) // settled: the ramp is a plain gain
    {
        if (target != 1.0f)
            audio.applyGain (0, numSamples, target);
        return target;
    }

    float reached = gain;
    for (int channel = 0; channel < 2; ++channel)
        reached = rampInto (audio.getWritePointer (channel), numSamples, gain, target, step);
    return reached;
}

/** Adds `in` times a gain moving one step per sample from `gain` towards `target`; returns where it ended. */
inline float addRamped (float* out, const float* in, int numSamples, float gain, float target, float step) noexcept
{
    if (gain == target)
    {
        juce::FloatVectorOperations::addWithMultiply (out, in, gain, numSamples);
        return gain;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        out[i] += in[i] * gain;
        gain = stepTowards (gain, target, step);
    }
    return gain;
}

/** The block RMS of the louder of the first two channels, as the square root of its in-order double-precision
    sum of squares over the block length. */
inline float blockLevelInOrder (const juce::AudioBuffer<float>& audio, int numChannels, int numSamples) noexcept
{
    if (numSamples <= 0)
        return 0.0f;

    double loudest = 0.0;
    for (int channel = 0; channel < std::min (numChannels, 2); ++channel)
        loudest = std::max (loudest, SquareSum::inOrder (audio.getReadPointer (channel), numSamples));
    return (float) std::sqrt (loudest / numSamples);
}

/** The same value as blockLevelInOrder, several times faster. The level is worked out at both ends of the band
    around the interleaved sums that surely holds the in-order ones; every step from sum to level only ever
    rises with the sum, so when both ends give the same float, so does the in-order sum. Otherwise (a level
    right on a rounding boundary, or a sum that is not finite) it takes the in-order way. */
inline float blockLevel (const juce::AudioBuffer<float>& audio, int numChannels, int numSamples) noexcept
{
    if (numSamples <= 0)
        return 0.0f;

    double loudest = 0.0;
    for (int channel = 0; channel < std::min (numChannels, 2); ++channel)
    {
        const auto sum = SquareSum::interleaved (audio.getReadPointer (channel), numSamples);
        if (! std::isfinite (sum))
            return blockLevelInOrder (audio, numChannels, numSamples);
        loudest = std::max (loudest, sum);
    }

    const auto spread = loudest * SquareSum::relativeSpread (numSamples);
    const auto low = (float) std::sqrt ((loudest - spread) / numSamples);
    const auto high = (float) std::sqrt ((loudest + spread) / numSamples);
    return low == high ? low : blockLevelInOrder (audio, numChannels, numSamples);
}

/** Raises a meter to `level` when higher; the reader takes it by exchanging it with 0. A level that is not a
    finite number is ignored, so no meter ever shows one. */
inline void raiseMeter (std::atomic<float>& meter, float level) noexcept
{
    if (! std::isfinite (level))
        return;

    auto stored = meter.load (std::memory_order_relaxed);
    while (level > stored && ! meter.compare_exchange_weak (stored, level, std::memory_order_relaxed))
    {
    }
}
} // namespace StripMath
