#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Sets a parameter in its own units (a dB value, a choice index), as a host would. False when the tree has no
    parameter with that ID. */
inline bool setParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
{
    auto* parameter = tree.getParameter (id);
    if (parameter == nullptr)
        return false;

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    return true;
}
