#pragma once

#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The kit page: each lane's four sample slots. */
class KitTab : public juce::Component
{
public:
    explicit KitTab (TinkerbeatAudioProcessor& p);
    ~KitTab() override;

    /** Relabels every slot cell from the sample store. */
    void refreshAll();

private:
    TinkerbeatAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KitTab)
};
