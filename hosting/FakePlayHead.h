#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A host's play head that a test or the benchmark moves: tempo, position and play state. Like every host's, its
    position always has a time in samples, which the framework's VST3 hosting requires. */
class FakePlayHead : public juce::AudioPlayHead
{
public:
    double bpm = 120.0;
    double ppq = 0.0;
    juce::int64 timeInSamples = 0;
    bool playing = true;
    bool hasPosition = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};

        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setTimeInSamples (timeInSamples);
        info.setIsPlaying (playing);
        return info;
    }
};
