#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <utility>

/** The decoded audio a sample slot plays: read-only once made, and shared by reference. A built-in sound is one
    buffer for every slot of every engine in the process that holds it; a user's file gets a buffer of its own.
    Copying one copies no samples; the last holder to let go frees the buffer.

    Threads: made, copied, replaced and dropped on the message thread only (slot changes swap it under the sample
    lock and drop the old one after leaving it). The audio thread reads it through a reference and never copies
    or drops one, so it never holds a count whose release could free memory there. */
class SampleAudio
{
public:
    /** No audio. */
    SampleAudio() = default;

    /** Takes over a freshly decoded buffer as audio of its own. */
    explicit SampleAudio (juce::AudioBuffer<float>&& decoded)
        : buffer (std::make_shared<const juce::AudioBuffer<float>> (std::move (decoded)))
    {
    }

    int getNumChannels() const noexcept { return buffer != nullptr ? buffer->getNumChannels() : 0; }
    int getNumSamples() const noexcept { return buffer != nullptr ? buffer->getNumSamples() : 0; }

    /** The samples of a channel; null when there is no audio. */
    const float* getReadPointer (int channel) const noexcept
    {
        return buffer != nullptr ? buffer->getReadPointer (channel) : nullptr;
    }

    /** One sample; 0 when there is no audio. */
    float getSample (int channel, int index) const noexcept
    {
        return buffer != nullptr ? buffer->getSample (channel, index) : 0.0f;
    }

    /** True when both refer to the same buffer (two empty ones do too). */
    bool sharesBufferWith (const SampleAudio& other) const noexcept { return buffer == other.buffer; }

private:
    std::shared_ptr<const juce::AudioBuffer<float>> buffer;
};
