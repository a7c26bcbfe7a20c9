#pragma once

#include "editor/ArrangerTab.h"
#include "editor/DrumTab.h"
#include "engine/PluginProcessor.h"
#include "pages/FXTab.h"
#include "pages/KitTab.h"
#include "pages/MixerTab.h"
#include "pages/SampleTab.h"
#include "pages/SettingsTab.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The plug-in's window: the tab frame with its seven pages, the preset row, the standalone transport row and the
    status strip, all laid out on one fixed-size component that is scaled into the window.

    Pages and tools find it by walking up their parents and report through showFeedback and setStickyWarning. */
class TinkerbeatAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       private juce::Timer
{
public:
    explicit TinkerbeatAudioProcessorEditor (TinkerbeatAudioProcessor&);
    ~TinkerbeatAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    // For pages and tools; message thread only.

    /** Shows the text as the transient message, for 2 seconds. */
    void showFeedback (const juce::String& text);

    /** Shows the text followed by " - " and the help text of the key, or the text alone when the key has none. */
    void showFeedback (const juce::String& text, const juce::String& helpKey);

    /** As the form above, but only while the anchor itself is under the mouse or pressed, so that automation,
        preset loads and code changing a control stay silent. */
    void showFeedback (juce::Component& anchor, const juce::String& text, const juce::String& helpKey);

    /** Sets the persistent warning shown whenever no transient message is; empty clears it. */
    void setStickyWarning (const juce::String& text);

    /** Relabels the kit page's slot cells. */
    void refreshKitTab();

    /** The folder the sample file choosers open in: the last one chosen, else the desktop. */
    juce::File lastSampleDirectory();

    /** Remembers a folder chosen by a sample file chooser; anything but an existing folder is ignored. */
    void setLastSampleDirectory (const juce::File& folder);

    /** Switches to Light (0 or below) or Dark (above 0), stores the choice and recolours every page. */
    void setTheme (int index);

    /** The stored theme index: 0 Light, 1 Dark (the default, also without a settings file). */
    int currentThemeIndex();

    /** Shows "Stop" on the Play button while the standalone transport plays, else "Play". */
    void updatePlayButtonText();

    //==============================================================================
    TinkerbeatAudioProcessor& audioProcessor;

private:
    void timerCallback() override;

    TinkerbeatAudioProcessorEditor (const TinkerbeatAudioProcessorEditor&) = delete;
    TinkerbeatAudioProcessorEditor& operator= (const TinkerbeatAudioProcessorEditor&) = delete;

public:
    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
    DrumTab drumTab { audioProcessor };
    ArrangerTab arrangerTab { audioProcessor };
    KitTab kitTab { audioProcessor };
    SampleTab sampleTab { audioProcessor };
    MixerTab mixerTab { audioProcessor };
    FXTab fxTab { audioProcessor };
    SettingsTab settingsTab { audioProcessor };

    /** Holds every visible child at the design size; scaled into the window. */
    juce::Component content;
};
