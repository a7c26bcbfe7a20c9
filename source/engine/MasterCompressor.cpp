#include "engine/MasterCompressor.h"

#include "engine/FastMath.h"
#include "engine/FxSignal.h"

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

/** Reduction in dB for a level this far over the threshold: 6 dB soft knee, then the ratio's slope. */
float kneeReduction (float over, float slope) noexcept
{
    if (over <= -3.0f)
        return 0.0f;
    if (over < 3.0f)
        return (over + 3.0f) * (over + 3.0f) * slope / 12.0f;
    return over * slope;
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

float MasterCompressor::reductionDb (float levelDb, float threshold, float ratio) noexcept
{
    return kneeReduction (levelDb - threshold, 1.0f - 1.0f / juce::jmax (ratio, 1.0f));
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
    const auto slope = 1.0f - 1.0f / juce::jmax (s.ratio, 1.0f);
    const auto makeup = juce::Decibels::decibelsToGain (makeupDb (amount, s.ratio), -1000.0f);
    const auto mix = juce::jlimit (0.0f, 1.0f, s.mix);

    compEnableGain.setTargetValue (bypassed ? 0.0f : 1.0f);

    auto* left = main.getWritePointer (0);
    auto* right = numChannels >= 2 ? main.getWritePointer (1) : nullptr;
    auto reduction = compGrDb;
    auto largest = 0.0f;

    // Below the knee there is nothing to compute in dB: the level test is done on the linear magnitude, and the
    // logarithm is taken only above it. Levels are handled in log2 units (cheaper than log10 and pow10).
    const auto kneeStart = FastMath::exp2 ((threshold - 3.0f) * kLog2PerDb);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto l = FxSignal::finiteOrZero (left[i]);
        const auto r = right != nullptr ? FxSignal::finiteOrZero (right[i]) : 0.0f;
        const auto detector = right != nullptr ? (l + r) * 0.5f : l;
        const auto magnitude = std::abs (detector);

        auto wanted = 0.0f;
        if (magnitude > kneeStart)
            wanted = kneeReduction (juce::jmax (kDbPerLog2 * FastMath::log2 (magnitude), kFloorDb) - threshold, slope);

        const auto coef = FastMath::selectBySign (wanted - reduction, attack, release);
        reduction = reduction * coef + wanted * (1.0f - coef);
        largest = FastMath::maxNonNegative (largest, reduction);

        const auto gain = FastMath::exp2 (-reduction * kLog2PerDb);
        const auto share = compEnableGain.getNextValue() * mix;
        const auto wetGain = (1.0f - share) + gain * makeup * share;

        left[i] = l * wetGain;
        if (right != nullptr)
            right[i] = r * wetGain;
    }

    compGrDb = reduction;
    return largest * mix * compEnableGain.getCurrentValue();
}
