#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>

/** Decoding a sample into memory, for the built-in kit and for users' files alike. */
namespace SampleDecoding
{
/** The largest decoded size of one sample (32-bit floats), in bytes. Exactly this much is accepted. */
constexpr std::int64_t kMaxBytes = 50 * 1024 * 1024;

/** Decoded size as 32-bit floats; saturates instead of overflowing for absurd header values. */
std::int64_t decodedBytes (int channels, std::int64_t length) noexcept;

/** Reads every channel and frame the reader reports; empty when there is nothing sensible to read or it would
    take more than kMaxBytes. */
juce::AudioBuffer<float> decodeWhole (juce::AudioFormatReader& reader);

/** True for a sample rate a voice can play at. */
bool isUsableRate (double sampleRate) noexcept;
} // namespace SampleDecoding
