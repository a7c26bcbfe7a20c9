#pragma once

#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The mixer page: a strip per lane and the master strip. */
class MixerTab : public juce::Component
{
public:
    explicit MixerTab (TinkerbeatAudioProcessor& p);
    ~MixerTab() override;

private:
    TinkerbeatAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerTab)
};
