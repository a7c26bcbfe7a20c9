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

/** The largest magnitude a decoded sample keeps: 4, 12 dB over full scale. A float file may go past full scale
    on purpose (a hot render keeps its overs, and the slot's volume can bring them down), but nothing that loud is
    meant to be heard as it is: far beyond it lie only damaged values, up to the float maximum, that would
    overflow the mix to infinity. An integer encoding never reaches it, so its samples pass unchanged. */
constexpr float kMaxSampleMagnitude = 4.0f;

/** Reads every channel and frame the reader reports; empty when there is nothing sensible to read or it would
    take more than kMaxBytes. Every sample it returns is finite and within +-kMaxSampleMagnitude: one that is not
    a number or is infinite becomes 0, a larger one is limited. */
juce::AudioBuffer<float> decodeWhole (juce::AudioFormatReader& reader);

/** True for a sample rate a voice can play at. */
bool isUsableRate (double sampleRate) noexcept;
} // namespace SampleDecoding
