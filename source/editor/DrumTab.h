#pragma once

#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The step-grid page: the edited scene's lanes and steps, scenes and pattern tools. */
class DrumTab : public juce::Component
{
public:
    explicit DrumTab (TinkerbeatAudioProcessor& p);
    ~DrumTab() override;

    /** Brings every step cell in line with the edited scene. */
    void updateButtonStates();

    /** Switches the grid's following of the playing scene, without a message. */
    void setFollowArranger (bool on);

private:
    TinkerbeatAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrumTab)
};
