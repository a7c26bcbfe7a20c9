#pragma once

#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The arranger page: the chain of scenes and their bar counts. */
class ArrangerTab : public juce::Component
{
public:
    explicit ArrangerTab (TinkerbeatAudioProcessor& p);
    ~ArrangerTab() override;

    /** Catches up with a chain replaced by a preset load or a host state restore. */
    void chainReloaded();

private:
    TinkerbeatAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArrangerTab)
};
