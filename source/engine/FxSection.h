#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The effects section: lane and master drive, delay and reverb send buses, master compressor. */
class FxSection
{
public:
    static constexpr int kDelayTimeDefault = 4;        // "1/8."
    static constexpr float kDelayFreeDefMs = 350.0f;
    static constexpr float kVerbGateDefMs = 150.0f;
    static constexpr float kCompAttackDefMs = 10.0f;
    static constexpr float kCompReleaseDefMs = 100.0f;
    static constexpr float kCompRatioDef = 4.0f;

    static const juce::StringArray& delayModeChoices();
    static const juce::StringArray& delayTimeChoices();
    static const juce::StringArray& verbModeChoices();
    static const juce::StringArray& driveCharChoices();

    /** Keeps the reference only: the tree is not built yet when the section is constructed. */
    explicit FxSection (juce::AudioProcessorValueTreeState& parameterTree) : parameters (parameterTree) {}

private:
    juce::AudioProcessorValueTreeState& parameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxSection)
};
