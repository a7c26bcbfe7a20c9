#pragma once

#include "editor/ArrangerTab.h"
#include "editor/DrumTab.h"
#include "editor/EditorServices.h"
#include "editor/HoverTooltips.h"
#include "editor/KeyboardFocus.h"
#include "editor/MessageStrip.h"
#include "editor/PresetComboBox.h"
#include "editor/PresetPanel.h"
#include "editor/QueuedInputWatch.h"
#include "editor/StepperControl.h"
#include "editor/TinkerbeatLookAndFeel.h"
#include "engine/processor/PluginProcessor.h"
#include "pages/FXTab.h"
#include "pages/KitTab.h"
#include "pages/MixerTab.h"
#include "pages/SampleTab.h"
#include "pages/SettingsTab.h"
#include "scripted/AutoRun.h"
#include "scripted/DemoMode.h"
#include "scripted/Screenshots.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

class InlineDialog;

/** The plug-in's window: the tab frame with its seven pages, the preset row, the standalone transport row and the
    status strip, all laid out on one fixed-size component, `content`, that is scaled into the window.

    Pages reach it only as EditorServices, found among their parents; the scripted tools hold it whole. Everything
    here runs on the message thread. */
class TinkerbeatAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       public EditorServices,
                                       private juce::Timer
{
public:
    explicit TinkerbeatAudioProcessorEditor (TinkerbeatAudioProcessor&);
    ~TinkerbeatAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The framework's order of what takes the keys, without the combo boxes (KeyboardFocus::createTraverser). */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    //==============================================================================
    // For pages (EditorServices) and tools.

    void showFeedback (const juce::String& text) override;
    void showFeedback (const juce::String& text, const juce::String& helpKey) override;
    void showFeedback (juce::Component& anchor, const juce::String& text, const juce::String& helpKey) override;

    /** The pages' warning (missing samples); the user presets file has a warning of its own
        (reportUserPresetsFile), and of the two the one set last is shown while both stand. */
    void setStickyWarning (const juce::String& text) override;

    void refreshKitTab() override;
    juce::File lastSampleDirectory() override;
    void setLastSampleDirectory (const juce::File& folder) override;
    void setTheme (int index) override;
    int currentThemeIndex() override;

    /** Shows "Stop" on the Play button while the standalone transport plays, else "Play". */
    void updatePlayButtonText();

    /** True in the standalone application, which has the transport row. */
    bool isStandalone() const noexcept { return standalone; }

    /** The text the status strip shows now, and its colour. */
    juce::String statusText() const { return messageStrip.getLabel().getText(); }
    juce::Colour statusColour() const { return messageStrip.getLabel().findColour (juce::Label::textColourId); }

    /** One tick of the 30 Hz message clock: counts the transient message down and lets the warning back when it
        runs out. The clock runs only while a message counts down. */
    void timerCallback() override;
    bool messageClockRunning() const noexcept { return isTimerRunning(); }

    //==============================================================================
    TinkerbeatAudioProcessor& audioProcessor;

private:
    /** Whether `ready` is set and no preset or host state is being applied. */
    bool messagesAllowed() const;
    void startMessage (const juce::String& text);
    void refreshStrip();
    const juce::String& shownWarning() const;

    void handleStateRestored();

    /** Shows or clears the warning about a user presets file the library could not read. */
    void reportUserPresetsFile();
    void applyTheme();
    /** Writes the theme into this window's copy of the settings file, and the file. */
    void storeThemeChoice (int index);
    void layOutContent();

    juce::PropertiesFile* userSettings();

    /** The pages in tab order. */
    std::array<juce::Component*, 7> pages() noexcept;

    // The preset row (PresetRow.cpp).
    struct PresetPrompt
    {
        juce::String id, name; // the user preset being edited; empty for a new one
        int listIndex = -1;    // the selection when the prompt opened
    };

    void wirePresetRow();
    void presetSelectionChanged();
    void selectPresetById (const juce::String& presetId, juce::NotificationType notification);
    const PresetManager::Preset* selectedUserPreset() const; // null while none or a factory preset is selected
    InlineDialog* showDialog (const juce::String& title, const juce::String& message);
    void closeDialog (InlineDialog* dialog);
    void showSavePrompt (const PresetPrompt& prompt, const juce::String& enteredName);
    void handleSaveAnswer (PresetPrompt prompt, int result, InlineDialog* dialog);
    void askToReplace (PresetPrompt prompt, const juce::String& name, const juce::String& keptId);
    void handleReplaceAnswer (PresetPrompt prompt, juce::String name, juce::String keptId, int result, InlineDialog* dialog);
    void presetSaved (const juce::String& presetId, const juce::String& what, const juce::String& name);
    void handleDeleteAnswer (PresetPrompt prompt, int result, InlineDialog* dialog);

    std::vector<juce::String> presetIdsInCombo; // the id of each item of presetCombo, in item order

    const bool standalone;

    TinkerbeatLookAndFeel lookAndFeel;
    juce::ApplicationProperties appProperties;
    MessageStrip messageStrip;
    juce::String feedbackText;
    juce::String stickyWarning;
    juce::String presetsFileWarning;       // the user presets file could not be read; empty = none
    bool presetsFileWarningFirst = false;  // it came after the sticky warning, so it is the one shown
    int feedbackTicks = 0; // remaining 30 Hz ticks of the transient message; 0 = none
    bool ready = false;    // messages are dropped until the constructor has finished

public:
    // The transport row (standalone only).
    juce::TextButton playButton;
    juce::Label bpmLabel;
    StepperControl bpmStepper;

    // The preset row; its handlers live in PresetRow.cpp.
    juce::Label presetsLabel;
    PresetComboBox presetCombo;
    juce::TextButton prevPresetButton { "<" };
    juce::TextButton nextPresetButton { ">" };
    juce::TextButton savePresetButton { "Save" };
    std::unique_ptr<PresetPanel> presetPanel; // the open preset browser; null when closed

    /** Refills the preset list from the library, keeping the selection by id, relabels the save button and
        reports a user presets file the library could not read. */
    void refreshPresetCombo();

    /** "Edit" while a user preset is selected, else "Save". */
    void updateSaveButtonLabel();

    /** Selects, and so applies, the preset `step` places away in the list, wrapping around. */
    void cyclePreset (int step);

    /** Opens the preset browser below the combo box; nothing when it is open already. */
    void openPresetPanel();

    /** Closes the browser, then selects (and so applies) the preset of that list index; -1 chooses nothing. */
    void dismissPresetPanel (int listIndex);

    /** Opens the dialog that saves the current state as a new user preset, or overwrites or deletes the selected one. */
    void promptSavePreset();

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

private:
    /** After a combo box's menu closes, the keys are with the body again, not with the box. */
    KeyboardFocus::ComboBoxesGiveKeysBack comboBoxKeys { content };

    /** Shows the tooltips that pages set on their controls, inside the scaled content, while the pointer is over it. */
    HoverTooltips tooltips { content };

    /** The tooltip window's pointer queries can leave a click waiting in the X library's queue; this hands it on. */
    QueuedInputWatch inputWatch { *this };

public:
    // The standalone application's scripted runs, started only by the auto-run harness.
    DemoController demoController { *this };
    ShotController shotController { *this };
    AutoRunController autoRunController { *this };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TinkerbeatAudioProcessorEditor)
};
