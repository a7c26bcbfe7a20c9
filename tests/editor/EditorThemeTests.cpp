// Theme switching reaches every page, the current tab or not, and the choice and the sample folder live in the
// settings file under the user's ~/.config.

#include "EditorRig.h"

#include "editor/Theme.h"

namespace
{
/** A child that counts the look-and-feel changes its page passes down. */
struct ThemeProbe : juce::Component
{
    void lookAndFeelChanged() override { ++changes; }
    int changes = 0;
};

juce::File settingsFile (const EditorRig& rig)
{
    return rig.home.folder.getChildFile (".config/Vantrel Audio/Tinkerbeat.settings");
}

juce::Colour pixelOfMargin (TinkerbeatAudioProcessorEditor& editor)
{
    editor.setSize (1344, 672); // letterboxed: the left margin is the window's own background
    const auto image = editor.createComponentSnapshot ({ 0, 0, 20, 20 });
    return image.getPixelAt (5, 5);
}
} // namespace

TEST (EditorTheme, SwitchReachesEveryPageAndRecoloursTheFrame)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    ASSERT_EQ (Theme::gActive, &Theme::kDark) << "a fresh home starts dark";

    std::vector<std::unique_ptr<ThemeProbe>> probes;
    for (auto* page : std::initializer_list<juce::Component*> { &editor.drumTab, &editor.arrangerTab, &editor.kitTab,
                                                                &editor.sampleTab, &editor.mixerTab, &editor.fxTab,
                                                                &editor.settingsTab })
    {
        probes.push_back (std::make_unique<ThemeProbe>());
        page->addChildComponent (*probes.back());
    }
    editor.tabs.setCurrentTabIndex (4); // only the mixer is inside the tab frame now

    editor.setTheme (0);
    EXPECT_EQ (Theme::gActive, &Theme::kLight);
    for (size_t i = 0; i < probes.size(); ++i)
        EXPECT_GE (probes[i]->changes, 1) << "page " << i << " was not told of the theme change";

    EXPECT_EQ (pixelOfMargin (editor), Theme::kLight.background);
    EXPECT_EQ (editor.tabs.getTabBackgroundColour (2), Theme::kLight.background);
    EXPECT_EQ (editor.getLookAndFeel().findColour (juce::TextButton::buttonColourId), Theme::kLight.control);

    editor.setTheme (1);
    EXPECT_EQ (Theme::gActive, &Theme::kDark);
    EXPECT_EQ (pixelOfMargin (editor), Theme::kDark.background);
    EXPECT_EQ (editor.getLookAndFeel().findColour (juce::PopupMenu::highlightedTextColourId), juce::Colours::black);

    for (auto& probe : probes)
        probe->getParentComponent()->removeChildComponent (probe.get());
}

TEST (EditorTheme, SwitchInOneWindowRecoloursEveryOpenWindowOfTheProcess)
{
    // Two instances of the plug-in, each with its window open: they share the active scheme.
    EditorRig first, second;
    ASSERT_EQ (Theme::gActive, &Theme::kDark);
    auto& other = *second.editor;

    for (const auto* scheme : { &Theme::kLight, &Theme::kDark })
    {
        first.editor->setTheme (scheme == &Theme::kDark ? Theme::kDarkIndex : Theme::kLightIndex);
        ASSERT_EQ (Theme::gActive, scheme);

        EXPECT_EQ (other.getLookAndFeel().findColour (juce::TextButton::buttonColourId), scheme->control);
        EXPECT_EQ (other.tabs.getTabBackgroundColour (3), scheme->background);
        EXPECT_EQ (other.settingsTab.themeButton.getButtonText(), scheme->isDark ? "Dark" : "Light");
        EXPECT_EQ (other.kitTab.slotHeaders[0].findColour (juce::Label::textColourId), scheme->text)
            << "a page of the other window kept the old scheme's colours";
        EXPECT_EQ (other.settingsTab.noteNameLabels[0].findColour (juce::Label::textColourId), Theme::secondaryText (*scheme));
        EXPECT_EQ (pixelOfMargin (other), scheme->background);
    }

    second.editor.reset(); // a closed window is no longer told
    first.editor->setTheme (Theme::kLightIndex);
    EXPECT_EQ (Theme::gActive, &Theme::kLight);
}

TEST (EditorTheme, ChoiceIsSavedAtOnceInTheUsersConfigFolderAndReadByTheNextWindow)
{
    EditorRig rig;
    EXPECT_EQ (rig.editor->currentThemeIndex(), 1);

    rig.editor->setTheme (0);
    const auto file = settingsFile (rig);
    ASSERT_TRUE (file.existsAsFile()) << "expected " << file.getFullPathName();
    EXPECT_TRUE (file.loadFileAsString().contains ("theme")) << file.loadFileAsString();

    // Another process (or a later session) reads the same file.
    juce::PropertiesFile::Options options;
    juce::PropertiesFile reread (file, options);
    EXPECT_EQ (reread.getIntValue ("theme", 1), 0);

    Theme::gActive = &Theme::kDark; // as a freshly loaded module has it
    rig.reopenEditor();
    EXPECT_EQ (Theme::gActive, &Theme::kLight);
    EXPECT_EQ (rig.editor->currentThemeIndex(), 0);

    rig.editor->setTheme (5); // any index above 0 is Dark, and is stored as 1
    EXPECT_EQ (rig.editor->currentThemeIndex(), 1);
    EXPECT_EQ (Theme::gActive, &Theme::kDark);
}

TEST (EditorTheme, ClosingAnotherWindowKeepsTheChoiceInTheFile)
{
    // Two instances in one home: each window holds a copy of the settings file and writes all of it when it saves.
    EditorRig rig;
    auto otherProcessor = std::make_unique<TinkerbeatAudioProcessor>();
    std::unique_ptr<TinkerbeatAudioProcessorEditor> other (
        dynamic_cast<TinkerbeatAudioProcessorEditor*> (otherProcessor->createEditor()));
    ASSERT_EQ (other->currentThemeIndex(), Theme::kDarkIndex);

    rig.editor->setTheme (Theme::kLightIndex);
    EXPECT_EQ (other->currentThemeIndex(), Theme::kLightIndex);

    // The other window saves its copy as it closes, here with a sample folder it was told of.
    const auto kits = rig.home.folder.getChildFile ("Kits");
    ASSERT_TRUE (kits.createDirectory());
    other->setLastSampleDirectory (kits);
    other.reset();
    otherProcessor.reset();

    juce::PropertiesFile::Options options;
    juce::PropertiesFile reread (settingsFile (rig), options);
    EXPECT_EQ (reread.getIntValue ("theme", Theme::kDarkIndex), Theme::kLightIndex)
        << "closing the other window put the old theme back: " << settingsFile (rig).loadFileAsString();

    rig.reopenEditor();
    EXPECT_EQ (Theme::gActive, &Theme::kLight);
}

TEST (EditorSettings, SampleFolderIsRememberedOnlyWhileItExists)
{
    EditorRig rig;
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    EXPECT_EQ (rig.editor->lastSampleDirectory(), desktop);

    const auto kits = rig.home.folder.getChildFile ("Kits");
    ASSERT_TRUE (kits.createDirectory());
    rig.editor->setLastSampleDirectory (kits);
    EXPECT_EQ (rig.editor->lastSampleDirectory(), kits);

    rig.editor->setLastSampleDirectory (rig.home.folder.getChildFile ("not there"));
    rig.editor->setLastSampleDirectory (rig.home.file ("a file.wav"));
    EXPECT_EQ (rig.editor->lastSampleDirectory(), kits) << "only an existing folder is remembered";

    rig.reopenEditor(); // the settings file is written when the window closes, at the latest
    EXPECT_EQ (rig.editor->lastSampleDirectory(), kits);

    ASSERT_TRUE (kits.deleteRecursively());
    EXPECT_EQ (rig.editor->lastSampleDirectory(), desktop) << "a folder that has gone falls back to the desktop";
}
