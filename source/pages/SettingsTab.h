#pragma once

#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The settings page: MIDI, output routing, polyrhythm, theme and links. */
class SettingsTab : public juce::Component
{
public:
    explicit SettingsTab (TinkerbeatAudioProcessor& p);
    ~SettingsTab() override;

    /** Shows the theme index on the theme button (0 or below Light, else Dark). */
    void setThemeSelection (int theme);

private:
    TinkerbeatAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsTab)
};
