#pragma once

#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The sample editor page: the selected slot's waveform and its settings. */
class SampleTab : public juce::Component
{
public:
    explicit SampleTab (DrumProcessor& dp);
    ~SampleTab() override;

private:
    DrumProcessor& drumProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleTab)
};
