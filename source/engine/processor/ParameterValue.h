#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>

/** One parameter as the audio thread reads it: the tree's raw value, found once on the message thread and then
    loaded whole and relaxed, clamped to the parameter's own range. A value that is not a finite number reads as
    the parameter's default, so nothing downstream sees NaN or infinity from a host. The range and the default
    come from the parameter object, so the layout stays the only place that states them. */
class ParameterValue
{
public:
    /** Reads 0 until bound. */
    ParameterValue() noexcept;

    /** Finds the parameter by ID and takes its range and default; an ID the layout lacks throws
        ParameterLookup::MissingParameter. Message thread. */
    ParameterValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id);

    /** The current value within the range; the default when the stored value is not finite. */
    float get() const noexcept
    {
        const auto value = raw->load (std::memory_order_relaxed);
        return std::isfinite (value) ? juce::jlimit (minimum, maximum, value) : defaultValue;
    }

    /** A choice index or an integer: the value truncated. */
    int index() const noexcept { return (int) get(); }

    /** A switch: on from 0.5. */
    bool isOn() const noexcept { return get() >= 0.5f; }

private:
    const std::atomic<float>* raw;
    float defaultValue = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;
};
