/*
 * Decodes a whole audio stream into one float buffer, refusing it with an empty buffer when it has
 * no audio, fails to read or would exceed kMaxBytes. decodedBytes sizes it, and every decoded
 * sample is made finite and limited.
 */
#include "engine/sequencer/SampleDecoding.h"

#include <cmath>
#include <limits>

namespace SampleDecoding
{
namespace
{
/** What a float file may hold besides sound: not-a-number and infinities become silence, and magnitudes beyond
    the limit are limited to it. */
void limitSamples (float* samples, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const auto value = samples[i];
        samples[i] = std::isfinite (value) ? juce::jlimit (-kMaxSampleMagnitude, kMaxSampleMagnitude, value) : 0.0f;
    }
}
} // namespace

std::int64_t decodedBytes (int channels, std::int64_t length) noexcept
{
    if (channels <= 0 || length <= 0)
        return 0;

    constexpr auto maxValue = std::numeric_limits<std::int64_t>::max();
    // Dividing first keeps the product from overflowing; such a size saturates to the maximum, so
    // any size limit refuses it. Example: 2 channels of 10 samples give 80 bytes.
    if (length > maxValue / 4 / channels)
        return maxValue;

    return (std::int64_t) channels * length * 4;
}

juce::AudioBuffer<float> decodeWhole (juce::AudioFormatReader& reader)
{
    const int channels = (int) reader.numChannels;
    const auto length = reader.lengthInSamples;

    // The size is checked before the buffer is allocated.
    if (channels <= 0 || length <= 0 || decodedBytes (channels, length) > kMaxBytes)
        return {};

    juce::AudioBuffer<float> audio (channels, (int) length);
    // A failed read discards the buffer rather than returning partial audio.
    if (! reader.read (&audio, 0, (int) length, 0, true, true))
        return {};

    for (int channel = 0; channel < channels; ++channel)
        limitSamples (audio.getWritePointer (channel), audio.getNumSamples());

    return audio;
}

bool isUsableRate (double sampleRate) noexcept
{
    return std::isfinite (sampleRate) && sampleRate > 0.0;
}
} // namespace SampleDecoding
