/*
 * Checks the three-band EQ against the framework's low shelf, peak and high shelf run one after
 * another on noise, that flat gains leave samples exactly as they were, and that each band's gain
 * shows near its own frequency but not far from it.
 */
#include "engine/dsp/ThreeBandEq.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
std::vector<float> noise (int numSamples, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    std::vector<float> samples ((size_t) numSamples);
    for (auto& s : samples)
        s = uniform (random);
    return samples;
}

// Measures the gain in dB the EQ gives a sine of the given frequency: one second of tone through
// both channels, judged on the left channel alone.
float gainAt (double sampleRate, float frequency, float lowDb, float midDb, float highDb)
{
    ThreeBandEq eq;
    eq.setGains (sampleRate, lowDb, midDb, highDb);

    // One second of samples, so the settling half and the measured half are each half a second at
    // any rate.
    const int n = (int) sampleRate;
    std::vector<float> left ((size_t) n), right ((size_t) n);
    for (int i = 0; i < n; ++i)
        left[(size_t) i] = right[(size_t) i] = std::sin (juce::MathConstants<float>::twoPi * frequency * (float) i / (float) sampleRate);

    eq.process (left.data(), right.data(), n);

    // Level over the second half, once the filters have settled.
    double sum = 0.0;
    for (int i = n / 2; i < n; ++i)
        sum += (double) left[(size_t) i] * left[(size_t) i];
    // RMS times √2 is a sine's peak, so a unit sine passed at unity reads 0 dB and one raised
    // fourfold reads about 12 dB.
    return juce::Decibels::gainToDecibels ((float) std::sqrt (sum / (n / 2)) * juce::MathConstants<float>::sqrt2);
}
} // namespace

TEST (ThreeBandEq, MatchesTheFrameworksFiltersInCascade)
{
    constexpr double rate = 44100.0;
    const float gains[3] = { 6.0f, -4.5f, 9.0f };

    using Design = juce::dsp::IIR::Coefficients<float>;
    // The reference chain: shelf at 100 Hz, peak at 1 kHz and shelf at 8 kHz, all at Q 0.707,
    // which the EQ must match within 1e-5.
    juce::dsp::IIR::Filter<float> low (Design::makeLowShelf (rate, 100.0f, 0.707f, juce::Decibels::decibelsToGain (gains[0])));
    juce::dsp::IIR::Filter<float> mid (Design::makePeakFilter (rate, 1000.0f, 0.707f, juce::Decibels::decibelsToGain (gains[1])));
    juce::dsp::IIR::Filter<float> high (Design::makeHighShelf (rate, 8000.0f, 0.707f, juce::Decibels::decibelsToGain (gains[2])));

    ThreeBandEq eq;
    eq.setGains (rate, gains[0], gains[1], gains[2]);

    auto left = noise (4096, 1);
    auto right = noise (4096, 2);
    auto expected = left;

    // In blocks, to show the filter memory carries over.
    for (int start = 0; start < 4096; start += 512)
        eq.process (left.data() + start, right.data() + start, 512);

    // The reference runs the untouched copy of the left noise through the three filters one sample
    // at a time; only the left channel is compared.
    for (auto& s : expected)
        s = high.processSample (mid.processSample (low.processSample (s)));

    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR (left[i], expected[i], 1.0e-5f) << i;
}

TEST (ThreeBandEq, FlatBandsPassTheSignalUntouched)
{
    ThreeBandEq eq;
    // The test passes a NaN mid gain and a null right pointer and still requires the left samples
    // back exactly as they went in.
    eq.setGains (48000.0, 0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f);

    auto left = noise (1024, 3);
    const auto original = left;
    eq.process (left.data(), nullptr, 1024);
    EXPECT_EQ (left, original);
}

TEST (ThreeBandEq, EachBandActsAroundItsFrequency)
{
    // Tolerance is 0.6 dB; the last row sets a +6 dB high shelf against a 100 Hz tone, far below
    // the shelf, which must pass at 0 dB.
    const struct { float frequency, low, mid, high, expectedDb; } cases[] = {
        { 30.0f, 12.0f, 0.0f, 0.0f, 12.0f },   // below the low shelf
        { 5000.0f, 12.0f, 0.0f, 0.0f, 0.0f },  // far above it
        { 1000.0f, 0.0f, -9.0f, 0.0f, -9.0f }, // the peak's centre
        { 18000.0f, 0.0f, 0.0f, 6.0f, 6.0f },  // above the high shelf
        { 100.0f, 0.0f, 0.0f, 6.0f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (gainAt (44100.0, c.frequency, c.low, c.mid, c.high), c.expectedDb, 0.6f) << c.frequency;
}
