#include "editor/PluginEditor.h"

#include "editor/EditorLayout.h"
#include "editor/InlineDialog.h"
#include "editor/Theme.h"

namespace
{
constexpr const char* kThemeKey = "theme";
constexpr const char* kSampleDirKey = "lastSampleDir";
constexpr int kDefaultThemeIndex = Theme::kDarkIndex;

juce::PropertiesFile::Options settingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Tinkerbeat";
    options.filenameSuffix = "settings";
   #if JUCE_LINUX || JUCE_BSD
    // The framework puts a Linux folder straight under the home folder; settings belong in ~/.config.
    options.folderName = ".config/Vantrel Audio";
   #else
    options.folderName = "Vantrel Audio";
   #endif
    options.osxLibrarySubFolder = "Application Support";
    return options;
}

/** Every editor open in this process. They share the active scheme, so a theme switch in one recolours them all.
    Message thread only. */
juce::Array<TinkerbeatAudioProcessorEditor*>& openEditors()
{
    static juce::Array<TinkerbeatAudioProcessorEditor*> editors;
    return editors;
}
} // namespace

TinkerbeatAudioProcessorEditor::TinkerbeatAudioProcessorEditor (TinkerbeatAudioProcessor& p)
    : AudioProcessorEditor (p),
      audioProcessor (p),
      standalone (p.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
{
    setLookAndFeel (&lookAndFeel);
    appProperties.setStorageParameters (settingsFileOptions());
    Theme::gActive = currentThemeIndex() > 0 ? &Theme::kDark : &Theme::kLight;

    addAndMakeVisible (content);
    content.addAndMakeVisible (messageStrip);

    tabs.setTabBarDepth (EditorLayout::kTabBarDepth);
    tabs.setOutline (0);
    const std::pair<const char*, juce::Component*> namedPages[] {
        { "Grid", &drumTab }, { "Arranger", &arrangerTab }, { "Kit", &kitTab }, { "Sample", &sampleTab },
        { "Mixer", &mixerTab }, { "FX", &fxTab }, { "Settings", &settingsTab }
    };
    for (const auto& [name, page] : namedPages)
        tabs.addTab (name, Theme::gActive->background, page, false);
    content.addAndMakeVisible (tabs);

    playButton.onClick = [this]
    {
        const auto playing = ! audioProcessor.standalonePlaying.load();
        audioProcessor.setStandalonePlaying (playing);
        updatePlayButtonText();
        showFeedback (playing ? "Transport: Playing" : "Transport: Stopped", "action.play");
    };
    updatePlayButtonText();
    bpmLabel.setText ("BPM", juce::dontSendNotification);
    bpmLabel.setJustificationType (juce::Justification::centredRight);
    bpmStepper.setRange (20.0, 300.0, 1.0);
    bpmStepper.setValue (audioProcessor.standaloneBpm.load(), juce::dontSendNotification);
    bpmStepper.onValueChange = [this] (double value)
    {
        audioProcessor.standaloneBpm.exchange (juce::jlimit (20.0, 300.0, value));
        showFeedback ("BPM: " + juce::String ((int) value), "action.bpm");
    };
    for (auto* child : std::initializer_list<juce::Component*> { &playButton, &bpmLabel, &bpmStepper })
    {
        content.addChildComponent (child);
        child->setVisible (standalone);
    }

    presetsLabel.setText ("Presets", juce::dontSendNotification);
    presetsLabel.setJustificationType (juce::Justification::centredRight);
    wirePresetRow();
    for (auto* child : std::initializer_list<juce::Component*> { &presetsLabel, &prevPresetButton, &presetCombo,
                                                                 &nextPresetButton, &savePresetButton })
        content.addAndMakeVisible (child);

    applyTheme();
    settingsTab.setThemeSelection (currentThemeIndex());

    // When the preset browser or a dialog closes, the framework hands its keys to their parent when that takes them,
    // else to the first component below it that does: the body keeps them, and acts on none; a clicked combo box
    // gives them back to it too (comboBoxKeys). (Not the editor itself: a window that regains the focus gives it to
    // its top component when that takes it, even from a field in use.)
    content.setWantsKeyboardFocus (true);

    // Only the current page is inside the tab frame; the others are reached one by one.
    KeyboardFocus::leaveToTyping (content);
    for (auto* page : pages())
        KeyboardFocus::leaveToTyping (*page);

    const auto designHeight = EditorLayout::designHeight (standalone);
    setResizable (true, true);
    if (auto* aspectConstrainer = getConstrainer())
        aspectConstrainer->setFixedAspectRatio ((double) EditorLayout::kDesignWidth / (double) designHeight);
    setResizeLimits (EditorLayout::kMinWidth, EditorLayout::minHeight (designHeight), EditorLayout::kMaxWidth,
                     EditorLayout::maxHeight (designHeight));
    setSize (EditorLayout::kInitialWidth, EditorLayout::initialHeight (designHeight));

    audioProcessor.onStateRestored = [safeThis = juce::Component::SafePointer<TinkerbeatAudioProcessorEditor> (this)]
    {
        // A host may restore its state off the message thread; the pages are only touched on it.
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            if (safeThis != nullptr)
                safeThis->handleStateRestored();
            return;
        }

        juce::MessageManager::callAsync ([safeThis]
        {
            if (safeThis != nullptr)
                safeThis->handleStateRestored();
        });
    };

    openEditors().add (this);
    ready = true;

    showFeedback ("Welcome to Tinkerbeat. Let's have some fun!");

    autoRunController.begin();
}

TinkerbeatAudioProcessorEditor::~TinkerbeatAudioProcessorEditor()
{
    openEditors().removeFirstMatchingValue (this);
    stopTimer();
    audioProcessor.onStateRestored = nullptr;

    // A run ends with the window, silently, and puts back what it changed (the screenshot tool's theme).
    for (auto* run : std::initializer_list<ScriptedRun*> { &demoController, &shotController })
        if (run->isRunning())
            run->stop ({}, false);

    setLookAndFeel (nullptr);

    // An in-window dialog is deleted by its own answer; one still open when the window closes would leak.
    InlineDialog::deleteAllIn (content);
}

std::unique_ptr<juce::ComponentTraverser> TinkerbeatAudioProcessorEditor::createKeyboardFocusTraverser()
{
    return KeyboardFocus::createTraverser();
}

std::array<juce::Component*, 7> TinkerbeatAudioProcessorEditor::pages() noexcept
{
    return { &drumTab, &arrangerTab, &kitTab, &sampleTab, &mixerTab, &fxTab, &settingsTab };
}

//==============================================================================
void TinkerbeatAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (Theme::gActive->background);
}

void TinkerbeatAudioProcessorEditor::resized()
{
    const auto designHeight = EditorLayout::designHeight (standalone);
    const auto fit = EditorLayout::fit (getWidth(), getHeight(), designHeight);

    content.setTransform (fit.transform());
    content.setBounds (0, 0, EditorLayout::kDesignWidth, designHeight);
    layOutContent();
}

void TinkerbeatAudioProcessorEditor::layOutContent()
{
    const auto& frame = EditorLayout::frame (standalone);
    playButton.setBounds (frame.playButton);
    bpmLabel.setBounds (frame.bpmLabel);
    bpmStepper.setBounds (frame.bpmStepper);
    tabs.setBounds (frame.tabs);
    presetsLabel.setBounds (frame.presetsLabel);
    prevPresetButton.setBounds (frame.prevPresetButton);
    presetCombo.setBounds (frame.presetCombo);
    nextPresetButton.setBounds (frame.nextPresetButton);
    savePresetButton.setBounds (frame.savePresetButton);
    messageStrip.setBounds (frame.messageStrip);
}

//==============================================================================
void TinkerbeatAudioProcessorEditor::refreshKitTab() { kitTab.refreshAll(); }

void TinkerbeatAudioProcessorEditor::updatePlayButtonText()
{
    playButton.setButtonText (audioProcessor.standalonePlaying.load() ? "Stop" : "Play");
}

juce::PropertiesFile* TinkerbeatAudioProcessorEditor::userSettings() { return appProperties.getUserSettings(); }

juce::File TinkerbeatAudioProcessorEditor::lastSampleDirectory()
{
    if (auto* settings = userSettings())
    {
        const auto path = settings->getValue (kSampleDirKey);
        if (juce::File::isAbsolutePath (path) && juce::File (path).isDirectory())
            return juce::File (path);
    }
    return juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
}

void TinkerbeatAudioProcessorEditor::setLastSampleDirectory (const juce::File& folder)
{
    if (! folder.isDirectory())
        return;

    // Saved later by the settings file's own timer.
    if (auto* settings = userSettings())
        settings->setValue (kSampleDirKey, folder.getFullPathName());
}

int TinkerbeatAudioProcessorEditor::currentThemeIndex()
{
    if (auto* settings = userSettings())
        return settings->getIntValue (kThemeKey, kDefaultThemeIndex);
    return kDefaultThemeIndex;
}

void TinkerbeatAudioProcessorEditor::setTheme (int index)
{
    Theme::gActive = index > 0 ? &Theme::kDark : &Theme::kLight;

    // Every open window (another instance of the plug-in too) shows the one active scheme; the settings page's
    // button names the theme however it was switched: its own click, a scripted run, another window. Each window
    // holds its own copy of the settings file and writes all of it when it saves, so each copy learns the choice
    // too, or closing another window would put the old theme back in the file.
    for (auto* editor : openEditors())
    {
        editor->storeThemeChoice (index);
        editor->applyTheme();
        editor->settingsTab.setThemeSelection (index);
    }

    if (! openEditors().contains (this))
        storeThemeChoice (index);
}

void TinkerbeatAudioProcessorEditor::storeThemeChoice (int index)
{
    if (auto* settings = userSettings())
    {
        settings->setValue (kThemeKey, index > 0);
        settings->saveIfNeeded();
    }
}

void TinkerbeatAudioProcessorEditor::applyTheme()
{
    const auto& scheme = *Theme::gActive;
    lookAndFeel.installSchemeColours (scheme);

    for (int i = 0; i < tabs.getNumTabs(); ++i)
        tabs.setTabBackgroundColour (i, scheme.background);

    // Only the current page is a child of the tab frame; the others hear of the change only when told.
    sendLookAndFeelChange();
    for (auto* page : pages())
        page->sendLookAndFeelChange();

    refreshStrip();
    repaint();
}
