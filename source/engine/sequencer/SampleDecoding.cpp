#include "engine/sequencer/SampleDecoding.h"

#include <cmath>
#include <limits>

namespace SampleDecoding
{
std::int64_t decodedBytes (int channels, std::int64_t length) noexcept
{
    if (channels <= 0 || length <= 0)
        return 0;

    constexpr auto maxValue = std::numeric_limits<std::int64_t>::max();
    if (length > maxValue / 4 / channels)
        return maxValue;

    return (std::int64_t) channels * length * 4;
}

juce::AudioBuffer<float> decodeWhole (juce::AudioFormatReader& reader)
{
    const int channels = (int) reader.numChannels;
    const auto length = reader.lengthInSamples;

    if (channels <= 0 || length <= 0 || decodedBytes (channels, length) > kMaxBytes)
        return {};

    juce::AudioBuffer<float> audio (channels, (int) length);
    if (! reader.read (&audio, 0, (int) length, 0, true, true))
        return {};

    return audio;
}

bool isUsableRate (double sampleRate) noexcept
{
    return std::isfinite (sampleRate) && sampleRate > 0.0;
}
} // namespace SampleDecoding
