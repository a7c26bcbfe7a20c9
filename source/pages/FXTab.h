#pragma once

#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The effects page: delay, reverb, master drive and compressor with their meters. */
class FXTab : public juce::Component
{
public:
    explicit FXTab (TinkerbeatAudioProcessor& p);
    ~FXTab() override;

private:
    TinkerbeatAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXTab)
};
