#include "engine/effects/ShimmerLoop.h"

#include "engine/dsp/FastMath.h"

#include <cmath>

namespace
{
/** Fades a reader in and out as it passes the capture point: 0, rising, 1, falling, 0 over one ring. */
double readWindow (double x) noexcept
{
    if (x < 0.125) return 0.0;
    if (x < 0.375) return (x - 0.125) * 4.0;
    if (x < 0.625) return 1.0;
    if (x < 0.875) return 1.0 - (x - 0.625) * 4.0;
    return 0.0;
}

/** Adds level * tanh(gainIn * x) to out. */
void softLimitInto (float* out, const float* x, int count, float gainIn, float level) noexcept
{
    for (int i = 0; i < count; ++i)
        out[i] += level * FastMath::tanh (gainIn * x[i]);
}

/** x mod length for x in 0 .. 2 length - 1. */
inline int wrapBelow (int x, int length) noexcept { return x >= length ? x - length : x; }
} // namespace

void ShimmerLoop::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    length = juce::jmax (0, (int) (0.12 * sampleRate) & ~1);

    ringL.assign ((size_t) length, 0.0f);
    ringR.assign ((size_t) length, 0.0f);

    // The window depends only on the read position, so its sine and cosine are tabled once here.
    tapGainNear.resize ((size_t) length);
    tapGainFar.resize ((size_t) length);

    for (int d = 0; d < length; ++d)
    {
        const auto angle = readWindow ((double) d / (double) length) * juce::MathConstants<double>::halfPi;
        tapGainNear[(size_t) d] = (float) std::sin (angle);
        tapGainFar[(size_t) d] = (float) std::cos (angle);
    }

    hpCoef = (float) std::exp (-juce::MathConstants<double>::twoPi * 40.0 / sampleRate);
    clear();
}

void ShimmerLoop::clear() noexcept
{
    std::fill (ringL.begin(), ringL.end(), 0.0f);
    std::fill (ringR.begin(), ringR.end(), 0.0f);
    writePos = 0;
    readCounter = 0;

    for (int c = 0; c < 2; ++c)
        lowpass[c] = hpPrevIn[c] = hpOut[c] = 0.0f;
}

void ShimmerLoop::injectInto (juce::AudioBuffer<float>& bus, int numSamples, float drive, float level) noexcept
{
    if (! (level > 0.0f) || length < 1 || bus.getNumChannels() < 2)
        return;

    numSamples = juce::jmin (numSamples, bus.getNumSamples());
    auto* left = bus.getWritePointer (0);
    auto* right = bus.getWritePointer (1);

    const auto half = length / 2, quarter = length / 4;
    const auto gainIn = drive / level;
    const auto* near = tapGainNear.data();
    const auto* far = tapGainFar.data();
    const auto* ringLeft = ringL.data();
    const auto* ringRight = ringR.data();
    auto d = readCounter;

    // Each tap moves two ring positions per output sample (the capture point advances while the window position
    // d falls): one octave up. The left tap of sample i sits at (writePos + i - d) mod length; as that rises by
    // exactly 2 per sample (d wraps by a whole ring), it is stepped with a compare instead of integer divisions.
    // The right channel reads a quarter ring further into the window. Start: two positions before sample 0's tap.
    auto tap = (2 * length + writePos - (d == 0 ? length : d) - 1) % length;

    // The reads gather from the rings sample by sample; the soft limit then runs in loops of its own, which
    // vectorise. Chunks keep the gathered values on the stack.
    constexpr int chunk = 64;
    float gatheredL[chunk], gatheredR[chunk];

    for (int start = 0; start < numSamples; start += chunk)
    {
        const auto count = juce::jmin (chunk, numSamples - start);

        for (int i = 0; i < count; ++i)
        {
            d = (d == 0 ? length : d) - 1;
            tap = wrapBelow (tap + 2, length);

            const auto i2 = wrapBelow (tap + half, length);
            gatheredL[i] = near[d] * ringLeft[tap] + far[d] * ringLeft[i2];

            const auto o = wrapBelow (d + quarter, length);
            const auto j1 = wrapBelow (tap - quarter + length, length);
            const auto j2 = wrapBelow (j1 + half, length);
            gatheredR[i] = near[o] * ringRight[j1] + far[o] * ringRight[j2];
        }

        softLimitInto (left + start, gatheredL, count, gainIn, level);
        softLimitInto (right + start, gatheredR, count, gainIn, level);
    }

    readCounter = d;
}

void ShimmerLoop::captureFrom (const juce::AudioBuffer<float>& bus, int numSamples, float decay) noexcept
{
    if (length <= 0 || bus.getNumChannels() < 2)
        return;

    numSamples = juce::jmin (numSamples, bus.getNumSamples());
    decay = juce::jlimit (0.0f, 1.0f, decay);

    // Cut-off 2.5 to 7 kHz and gain 0.4 to 1.15, both continuous at decay 0.5.
    double cutoff, gain;
    if (decay < 0.5f)
    {
        const auto t = 2.0 * decay;
        cutoff = 2500.0 * t + 2500.0;
        gain = 0.6 * t + 0.4;
    }
    else
    {
        const auto t = 2.0 * (decay - 0.5);
        cutoff = 2000.0 * t + 5000.0;
        gain = 0.15 * t + 1.0;
    }

    const auto lowpassCoef = (float) (1.0 - std::exp (-juce::MathConstants<double>::twoPi * cutoff / sampleRate));
    const auto ringGain = (float) gain;

    for (int c = 0; c < 2; ++c)
    {
        const auto* x = bus.getReadPointer (c);
        auto* ring = c == 0 ? ringL.data() : ringR.data();
        auto hp = hpOut[c], prevIn = hpPrevIn[c], lp = lowpass[c];
        auto pos = writePos;

        for (int i = 0; i < numSamples; ++i)
        {
            hp = (hp + x[i] - prevIn) * hpCoef;
            prevIn = x[i];
            lp += (hp - lp) * lowpassCoef;
            ring[pos] = ringGain * lp;

            if (++pos == length)
                pos = 0;
        }

        hpOut[c] = hp;
        hpPrevIn[c] = prevIn;
        lowpass[c] = lp;
    }

    writePos = (writePos + numSamples) % length;
}
