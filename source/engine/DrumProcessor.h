#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** The sequencer core: pattern store, step clock, arranger chain and sample store. */
class DrumProcessor
{
public:
    static constexpr int NUM_DRUM_PATTERNS = 16;

    explicit DrumProcessor (juce::AudioProcessorValueTreeState& parameterTree) : parameters (parameterTree) {}

    /** Host scene override, 0 .. 15, or -1 for none. Written by the "drumscene" listener on any thread. */
    std::atomic<int> hostScene { -1 };

private:
    juce::AudioProcessorValueTreeState& parameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrumProcessor)
};
