#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>

/** One parameter as the effects read it on the audio thread: a cached raw-value pointer, read whole,
    clamped to the parameter's range. A missing parameter or a value that is not a finite number reads as
    the fallback, so nothing downstream ever sees NaN or infinity from the tree. */
struct FxParam
{
    std::atomic<float>* raw = nullptr;
    float fallback = 0.0f;
    float minimum = 0.0f;
    float maximum = 1.0f;

    /** Looks the parameter up by ID; message thread only. */
    void bind (juce::AudioProcessorValueTreeState& tree, const juce::String& id) { raw = tree.getRawParameterValue (id); }

    /** The current value, clamped; the fallback when unbound or non-finite. */
    float get() const noexcept
    {
        if (raw == nullptr)
            return fallback;

        const auto value = raw->load (std::memory_order_relaxed);
        return std::isfinite (value) ? juce::jlimit (minimum, maximum, value) : fallback;
    }

    /** A choice index: the value truncated, within 0 .. maximum. */
    int index() const noexcept { return (int) get(); }
};
