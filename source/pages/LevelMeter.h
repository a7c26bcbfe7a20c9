#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A small vertical level bar that ignores the mouse. Its owner sets `level` and repaints it. Message thread. */
class LevelMeter : public juce::Component
{
public:
    LevelMeter();
    ~LevelMeter() override;

    void paint (juce::Graphics&) override;

    /** Fraction of the bar's height that is lit, 0 .. 1. */
    float level = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeter)
};
