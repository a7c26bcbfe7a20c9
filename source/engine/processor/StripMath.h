#pragma once

#include "engine/dsp/FxSignal.h"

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

/** The block RMS of the louder of the first two channels. Not finite when a sample is not. */
inline float blockLevel (const juce::AudioBuffer<float>& audio, int numChannels, int numSamples) noexcept
{
    if (numSamples <= 0)
        return 0.0f;

    double loudest = 0.0;
    for (int channel = 0; channel < std::min (numChannels, 2); ++channel)
    {
        const auto sum = FxSignal::sumOfSquares (audio.getReadPointer (channel), numSamples);
        if (! (sum <= loudest))
            loudest = sum; // also takes a NaN, so that the level shows it is not finite
    }
    return (float) std::sqrt (loudest / numSamples);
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
