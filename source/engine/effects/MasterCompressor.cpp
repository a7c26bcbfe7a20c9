#include "engine/effects/MasterCompressor.h"

#include "engine/dsp/FastMath.h"
#include "engine/dsp/FxSignal.h"

#include <cmath>

namespace
{
constexpr float kMinAmount = 0.0001f;
constexpr float kFloorDb = -120.0f;
constexpr float kDbPerLog2 = 6.0205999f;              // 20 log10(2)
constexpr float kLog2PerDb = 1.0f / kDbPerLog2;

/** The makeup's knee: 8 dB wide, so the makeup grows smoothly as the threshold falls under -5.5 dBFS. */
float makeupKnee (float x) noexcept
{
    if (x >= 4.0f)
        return x;
    if (x > -4.0f)
        return (x + 4.0f) * (x + 4.0f) / 16.0f;
    return 0.0f;
}

/** Reduction in dB for a level this far over the threshold: 6 dB soft knee, then the ratio's slope. Written as
    a quadratic part (capped at the knee's end) plus a linear part, with no branch: 0 at or below -3 dB,
    (over + 3)^2 slope / 12 inside the knee, over x slope above it. */
float kneeReduction (float over, float slope) noexcept
{
    const auto inKnee = FastMath::minNonNegative (FastMath::atLeastZero (over + 3.0f), 6.0f);
    return (inKnee * inKnee * (1.0f / 12.0f) + FastMath::atLeastZero (over - 3.0f)) * slope;
}
} // namespace

float MasterCompressor::thresholdDb (float amount) noexcept
{
    return -20.0f * std::pow (juce::jlimit (0.0f, 1.0f, amount), 0.6f);
}

float MasterCompressor::makeupDb (float amount, float ratio) noexcept
{
    const auto slope = 1.0f - 1.0f / juce::jmax (ratio, 1.0f);
    return makeupKnee (-5.5f - thresholdDb (amount)) * slope + juce::jlimit (0.0f, 1.0f, amount);
}

void MasterCompressor::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    compGrDb = 0.0f;
    compEnableGain.reset ((int) std::floor (0.01 * sampleRate));
    compEnableGain.setCurrentAndTargetValue (1.0f);
}

float MasterCompressor::process (juce::AudioBuffer<float>& main, int numChannels, int numSamples,
                                 const CompressorSettings& s, bool bypassed) noexcept
{
    numChannels = juce::jmin (numChannels, main.getNumChannels());
    numSamples = juce::jmin (numSamples, main.getNumSamples());

    if (numChannels <= 0 || numSamples <= 0)
        return -1.0f;

    if (! (s.amount > kMinAmount))
    {
        // Off: nothing stored, so switching on starts without old reduction.
        compGrDb = 0.0f;
        compEnableGain.setCurrentAndTargetValue (bypassed ? 0.0f : 1.0f);
        return -1.0f;
    }

    const auto amount = juce::jmin (s.amount, 1.0f);
    const auto threshold = thresholdDb (amount);
    const auto attack = (float) std::exp (-1.0 / (juce::jmax (0.01, (double) s.attackMs) * 0.001 * sampleRate));
    const auto release = (float) std::exp (-1.0 / (juce::jmax (0.01, (double) s.releaseMs) * 0.001 * sampleRate));
    const auto attackRest = 1.0f - attack, releaseRest = 1.0f - release;
    const auto slope = 1.0f - 1.0f / juce::jmax (s.ratio, 1.0f);
    const auto makeup = juce::Decibels::decibelsToGain (makeupDb (amount, s.ratio), -1000.0f);
    const auto mix = juce::jlimit (0.0f, 1.0f, s.mix);

    compEnableGain.setTargetValue (bypassed ? 0.0f : 1.0f);

    auto* left = main.getWritePointer (0);
    auto* right = numChannels >= 2 ? main.getWritePointer (1) : nullptr;
    auto reduction = compGrDb;
    auto largest = 0.0f;

    // Three passes per chunk: the wanted reduction of every sample (no recursion, so it vectorises), the smoothing
    // (the only recursive part, a few operations per sample), then the gains (vectorised again). Levels are in
    // log2 units, cheaper than log10 and pow10, and every choice is an integer select.
    constexpr int kChunk = 256;
    const auto floorMagnitude = FastMath::exp2 (kFloorDb * kLog2PerDb);   // -120 dB
    float work[kChunk], share[kChunk];

    for (int start = 0; start < numSamples; start += kChunk)
    {
        const auto length = std::min (kChunk, numSamples - start);
        auto* l = left + start;
        auto* r = right != nullptr ? right + start : nullptr;

        if (r != nullptr)
            for (int i = 0; i < length; ++i)
                work[i] = (l[i] + r[i]) * 0.5f;
        else
            std::copy (l, l + length, work);

        for (int i = 0; i < length; ++i)
        {
            const auto magnitude = FastMath::maxNonNegative (std::abs (FxSignal::finiteOrZero (work[i])), floorMagnitude);
            work[i] = kneeReduction (kDbPerLog2 * FastMath::log2 (magnitude) - threshold, slope);
        }

        // Both candidates are worked out before the choice between them, so that the arithmetic no longer waits
        // for the choice: the loop-carried path is one multiply, one add and the select. Each candidate is the
        // same expression the chosen coefficient gave, so the result is unchanged bit for bit.
        for (int i = 0; i < length; ++i)
        {
            const auto wanted = work[i];
            const auto attacking = reduction * attack + wanted * attackRest;
            const auto releasing = reduction * release + wanted * releaseRest;
            reduction = FastMath::selectBySign (wanted - reduction, attacking, releasing);
            largest = FastMath::maxNonNegative (largest, reduction);
            work[i] = reduction;
        }

        if (compEnableGain.isSmoothing())
            for (int i = 0; i < length; ++i)
                share[i] = compEnableGain.getNextValue() * mix;
        else
            std::fill (share, share + length, compEnableGain.getTargetValue() * mix);

        for (int i = 0; i < length; ++i)
            work[i] = (1.0f - share[i]) + FastMath::exp2 (-work[i] * kLog2PerDb) * makeup * share[i];

        for (int i = 0; i < length; ++i)
            l[i] = FxSignal::finiteOrZero (l[i]) * work[i];

        if (r != nullptr)
            for (int i = 0; i < length; ++i)
                r[i] = FxSignal::finiteOrZero (r[i]) * work[i];
    }

    compGrDb = reduction;
    return largest * mix * compEnableGain.getCurrentValue();
}
