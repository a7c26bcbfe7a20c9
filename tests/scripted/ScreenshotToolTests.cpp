// The screenshot tool: where it finds the source tree, the shots it plans, and runs driven tick by tick that
// end other than planned: a file that cannot be written, the user's Stop, the window closing. Each puts the
// theme back and reports what it fell short of. The whole run as planned is tested on the real application
// (tests/standalone/autorun).

#include "ScriptedRunRig.h"

#include "editor/ArrangerTimeline.h"
#include "support/DesktopUser.h"
#include "support/MessageLoop.h"
#include "support/Pixels.h"
#include "support/UserMouse.h"

namespace
{
/** Makes `levels` nested folders below `base` and returns a file in the deepest. */
juce::File executableBelow (const juce::File& base, int levels)
{
    auto folder = base;
    for (int i = 0; i < levels; ++i)
        folder = folder.getChildFile ("f" + juce::String (i));
    folder.createDirectory();
    return folder.getChildFile ("Tinkerbeat");
}

void makeTree (const juce::File& folder, bool withCMakeLists, bool withResources)
{
    folder.createDirectory();
    if (withCMakeLists)
        folder.getChildFile ("CMakeLists.txt").replaceWithText ("# tree\n");
    if (withResources)
        folder.getChildFile ("resources").createDirectory();
}

/** The theme as the settings file on disk holds it, read the way the next start of the application reads it. */
int storedTheme()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Tinkerbeat";
    options.filenameSuffix = "settings";
    options.folderName = ".config/Vantrel Audio";
    juce::PropertiesFile settings (options);
    return settings.getIntValue ("theme", -1);
}

/** A screenshot run about to start in a theme, writing into a scratch source tree. */
struct ShotRun
{
    explicit ShotRun (int theme)
    {
        shots.searchSourceTreeFrom (tree.application());
        editor.setTheme (theme);
    }

    ScriptedRunRig rig;
    ScratchSourceTree tree;
    TinkerbeatAudioProcessorEditor& editor = rig.editor();
    ShotController& shots = editor.shotController;
};

juce::StringArray pngFilesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        names.add (file.getFileName());
    names.sort (false);
    return names;
}
} // namespace

TEST (ScreenshotTool, FindsTheSourceTreeByItsCMakeListsAndResourcesWithinTwelveLevels)
{
    struct Case
    {
        const char* what;
        int depth;          // folders between the scratch folder and the application
        int treeLevel;      // levels above the application of the tree that qualifies; 0 for none
        int decoyLevel;     // levels above of a folder with CMakeLists.txt but no resources; 0 for none
        int resourcesOnly;  // levels above of a folder with resources but no CMakeLists.txt; 0 for none
        bool found;
    };

    const Case cases[] {
        { "right above the application", 3, 1, 0, 0, true },
        { "a CMakeLists.txt without resources is passed over", 5, 4, 2, 0, true },
        { "resources without a CMakeLists.txt are passed over", 5, 4, 0, 1, true },
        { "twelve levels up", 13, 12, 0, 0, true },
        { "thirteen levels up is too far", 14, 13, 0, 0, false },
        { "only a decoy", 4, 0, 2, 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScratchFolder scratch;
        const auto executable = executableBelow (scratch.folder, c.depth);
        const auto levelUp = [&] (int levels)
        {
            auto folder = executable;
            for (int i = 0; i < levels; ++i)
                folder = folder.getParentDirectory();
            return folder;
        };

        if (c.treeLevel > 0)
            makeTree (levelUp (c.treeLevel), true, true);
        if (c.decoyLevel > 0)
            makeTree (levelUp (c.decoyLevel), true, false);
        if (c.resourcesOnly > 0)
            makeTree (levelUp (c.resourcesOnly), false, true);

        const auto found = ShotController::findSourceTreeResources (executable);
        if (c.found)
            EXPECT_EQ (found, levelUp (c.treeLevel).getChildFile ("resources"));
        else
            EXPECT_EQ (found, juce::File()) << found.getFullPathName();
    }

    // The search ends at the root however deep it may go.
    EXPECT_EQ (ShotController::findSourceTreeResources (juce::File ("/Tinkerbeat")), juce::File());
}

TEST (ScreenshotTool, PlansFifteenShotsOfEveryPageInBothThemesOverFortyTwoSeconds)
{
    ScriptedRunRig rig;
    ScratchSourceTree tree;
    auto& shots = rig.editor().shotController;
    shots.searchSourceTreeFrom (tree.application());

    juce::String error;
    EXPECT_DOUBLE_EQ (shots.estimateSeconds (error), 42.0) << error;
    EXPECT_EQ (shots.outputFolder(), tree.resources());

    struct Expected
    {
        const char* file;
        const char* preset;
        int tab;
        double atBar, presetAtBar;
    };
    const Expected expected[] {
        { "Screenshot_Grid_Dark.PNG", "Rock 2", 0, 2, 0 },
        { "Screenshot_Arranger_Dark.PNG", "Rock 2", 1, 3, -1 },
        { "Screenshot_Kit_Dark.PNG", "Rock 2", 2, 4, -1 },
        { "Screenshot_Sample_Dark.PNG", "Rock 2", 3, 5, -1 },
        { "Screenshot_Mixer_Dark.PNG", "Rock 2", 4, 6, -1 },
        { "Screenshot_FX_Dark.PNG", "Rock 2", 5, 7, -1 },
        { "Screenshot_Settings_Dark.PNG", "Rock 2", 6, 8, -1 },
        { "Screenshot_Polyrhythm_Dark.PNG", "Polyrhythm 2", 0, 11, 9 },
        { "Screenshot_Grid_Light.PNG", "EBM", 0, 14, 12 },
        { "Screenshot_Arranger_Light.PNG", "EBM", 1, 15, -1 },
        { "Screenshot_Kit_Light.PNG", "EBM", 2, 16, -1 },
        { "Screenshot_Sample_Light.PNG", "EBM", 3, 17, -1 },
        { "Screenshot_Mixer_Light.PNG", "EBM", 4, 18, -1 },
        { "Screenshot_FX_Light.PNG", "EBM", 5, 19, -1 },
        { "Screenshot_Settings_Light.PNG", "EBM", 6, 20, -1 },
    };

    const auto& planned = shots.plannedShots();
    const auto& presets = rig.processor().presetManager.allPresets;
    ASSERT_EQ (planned.size(), std::size (expected));
    for (size_t i = 0; i < planned.size(); ++i)
    {
        SCOPED_TRACE (expected[i].file);
        EXPECT_EQ (ShotController::fileNameFor (planned[i]), expected[i].file);
        EXPECT_EQ (presets[(size_t) planned[i].preset].name, expected[i].preset);
        EXPECT_EQ (planned[i].tab, expected[i].tab);
        EXPECT_DOUBLE_EQ (planned[i].atBar, expected[i].atBar);
        EXPECT_DOUBLE_EQ (planned[i].presetAtBar, expected[i].presetAtBar);
    }
}

TEST (ScreenshotTool, AMissingPresetOrSourceTreeStopsThePlanWithItsMessage)
{
    ScriptedRunRig rig;
    auto& shots = rig.editor().shotController;
    juce::String error;

    ScratchFolder nowhere;
    shots.searchSourceTreeFrom (executableBelow (nowhere.folder, 2));
    EXPECT_LT (shots.estimateSeconds (error), 0.0);
    EXPECT_EQ (error, "Screenshots: source tree not found next to the app");

    auto& presets = rig.processor().presetManager.allPresets;
    presets.erase (std::remove_if (presets.begin(), presets.end(), [] (const auto& p) { return p.name == "EBM"; }),
                   presets.end());
    EXPECT_LT (shots.estimateSeconds (error), 0.0);
    EXPECT_EQ (error, "Screenshots: preset \"EBM\" not found");

    rig.editor().shotController.start();
    EXPECT_FALSE (shots.isRunning());
    EXPECT_EQ (rig.rig.stripText(), "Screenshots: preset \"EBM\" not found");
}

TEST (ScreenshotTool, ARunThatCannotWriteAFileSaysHowManyItWroteAndPutsTheThemeBack)
{
    ShotRun run (Theme::kDarkIndex);
    auto& rig = run.rig;
    auto& editor = run.editor;
    auto& tree = run.tree;
    auto& shots = run.shots;

    // A folder in the place of one file: that file cannot be written.
    const auto blocked = tree.resources().getChildFile ("Screenshot_Kit_Light.PNG");
    blocked.getChildFile ("keep").create();

    shots.start();
    ASSERT_TRUE (shots.isRunning());

    // Each pass's preset loads two bars before its first shot, its chain anchored there.
    std::vector<std::pair<juce::String, double>> loads { { editor.presetCombo.getText(), 0.0 } };
    ASSERT_TRUE (rig.tickUntil ([&]
    {
        if (editor.presetCombo.getText() != loads.back().first)
            loads.push_back ({ editor.presetCombo.getText(), rig.processor().drumProcessor.arrangerAnchor.load() });
        return ! shots.isRunning();
    }, 45.0));
    EXPECT_EQ (loads, (std::vector<std::pair<juce::String, double>> { { "Rock 2", 0.0 }, { "Polyrhythm 2", 36.0 }, { "EBM", 48.0 } }));

    EXPECT_EQ (shots.filesWritten(), 14);
    EXPECT_EQ (shots.shortfall(), "Screenshots: only 14 of 15 written to resources");
    EXPECT_EQ (rig.rig.stripText(), "Screenshots: only 14 of 15 written to resources");
    EXPECT_EQ (pngFilesIn (tree.resources()).size(), 15) << pngFilesIn (tree.resources()).joinIntoString (", ");
    EXPECT_TRUE (blocked.isDirectory());

    // Pass 3 was light; the run began dark.
    EXPECT_EQ (editor.currentThemeIndex(), Theme::kDarkIndex);
    EXPECT_EQ (Theme::gActive, &Theme::kDark);
    EXPECT_EQ (storedTheme(), 1);
    EXPECT_FALSE (rig.processor().standalonePlaying.load());
}

TEST (ScreenshotTool, ARunTheUserStopsPutsTheThemeBackAndFallsShort)
{
    ShotRun run (Theme::kLightIndex);
    auto& rig = run.rig;
    auto& editor = run.editor;
    auto& shots = run.shots;
    UserMouse user (editor);

    shots.start();
    EXPECT_EQ (Theme::gActive, &Theme::kDark) << "the first pass is dark from the start";
    ASSERT_TRUE (rig.tickUntil ([&] { return shots.filesWritten() == 2; }, 20.0));

    user.click (editor.playButton);
    rig.tick();

    EXPECT_FALSE (shots.isRunning());
    EXPECT_EQ (rig.rig.stripText(), "Screenshots cancelled");
    EXPECT_EQ (shots.shortfall(), "Screenshots: only 2 of 15 written to resources");
    EXPECT_EQ (editor.currentThemeIndex(), Theme::kLightIndex);
    EXPECT_EQ (Theme::gActive, &Theme::kLight);
    EXPECT_EQ (storedTheme(), 0);
}

TEST (ScreenshotTool, ARunEndedByTheWindowClosingPutsTheThemeBack)
{
    ScriptedRunRig rig;
    ScratchSourceTree tree;
    rig.editor().shotController.searchSourceTreeFrom (tree.application());
    rig.editor().setTheme (Theme::kLightIndex);

    rig.editor().shotController.start();
    ASSERT_TRUE (rig.tickUntil ([&] { return rig.editor().shotController.filesWritten() == 1; }, 10.0));
    ASSERT_EQ (storedTheme(), 1);

    rig.rig.reopenEditor();

    EXPECT_EQ (storedTheme(), 0);
    EXPECT_EQ (rig.editor().currentThemeIndex(), Theme::kLightIndex);
    EXPECT_EQ (Theme::gActive, &Theme::kLight);
}

TEST (ScreenshotToolOnScreen, PicturesShowNoControlInItsHoverLookWhereverThePointerWas)
{
    ShotRun run (Theme::kDarkIndex);
    auto& editor = run.editor;

    // The pointer rests on scene 9 of the arranger's keypad, which shows it hovered.
    DesktopUser user (editor, DesktopUser::Placement::onScreen);
    editor.tabs.setCurrentTabIndex (1);
    auto& scene9 = editor.arrangerTab.getTimeline().getKeypadButton (8);
    const auto centre = scene9.getLocalBounds().getCentre();
    juce::Desktop::setMousePosition (scene9.localPointToGlobal (centre));
    user.release (scene9, centre);
    dispatchPendingMessages();
    ASSERT_TRUE (scene9.isOver());
    const auto inPicture = editor.content.getLocalPoint (&scene9, juce::Point<int> (6, 6)) * 2; // clear of its text

    // The run up to the arranger's picture, with the window's own messages between its ticks as the application
    // has them: a millisecond of them, in which the display tells the window where the pointer went.
    const auto arrangerPicture = run.tree.resources().getChildFile ("Screenshot_Arranger_Dark.PNG");
    run.shots.start();
    ASSERT_TRUE (run.rig.tickUntil ([&] { runMessageLoopFor (1); return arrangerPicture.existsAsFile(); }, 10.0));
    run.shots.stop ({}, false);

    const auto picture = juce::ImageFileFormat::loadFrom (arrangerPicture);
    ASSERT_TRUE (picture.isValid());
    EXPECT_TRUE (pixels::pixelIs (picture, inPicture.x, inPicture.y, Theme::kDark.cell))
        << "scene 9 of the keypad is pictured in its hover colour";
}
