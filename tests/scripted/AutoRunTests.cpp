// The auto-run harness in the editor, driven tick by tick: the environment it reads, the status it writes
// through each phase, the go file and its time-out, and the ends that are not the planned one. The real
// application quitting by itself is tested in tests/standalone/autorun.

#include "ScriptedRunRig.h"

namespace
{
constexpr int kArmingTicks = 30;

struct StatusFolder : ScratchFolder
{
    StatusFolder() : ScratchFolder ("autorun") {}
    juce::File status() const { return file ("status.json"); }
    juce::File go() const { return file ("go"); }
};
} // namespace

TEST (AutoRun, TheEnvironmentChoosesTheToolAndTheStatusSaysWhatBecameOfIt)
{
    struct Case
    {
        const char* tool;
        Wrapper wrapper;
        bool active;         // the harness arms
        const char* state;   // after arming; empty: no status file at all
        const char* toolName;
        const char* message;
        double seconds;
    };

    const Case cases[] {
        { "", Wrapper::standalone, false, "", "", "", 0 },
        { "   ", Wrapper::standalone, false, "", "", "", 0 },
        { "demo", Wrapper::standalone, true, "armed", "demo", "", 34 },
        { "DEMO", Wrapper::standalone, true, "armed", "demo", "", 34 },
        { "  Screenshots \t", Wrapper::standalone, true, "armed", "screenshots", "", 42 },
        // Unknown tools are reported, so that the script that named one is not left waiting.
        { "video", Wrapper::standalone, true, "error", "video", "auto-run: unknown tool \"video\"", 0 },
        { "demo", Wrapper::plugin, false, "error", "demo", "auto-run works in the standalone app only", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("TKB_AUTORUN=\"") + c.tool + "\" in the " + wrapperName (c.wrapper));
        StatusFolder folder;
        ScriptedRunRig rig ({ { "TKB_AUTORUN", c.tool }, { "TKB_AUTORUN_STATUS", folder.status().getFullPathName() },
                              { "TKB_AUTORUN_GO", folder.go().getFullPathName() } },
                            c.wrapper);
        auto& harness = rig.editor().autoRunController;

        EXPECT_EQ (harness.isActive(), c.active);
        EXPECT_EQ (rig.editor().resizableCorner == nullptr, c.active) << "the resize corner goes while a tool runs";

        rig.harnessTicks (kArmingTicks - 1);
        if (c.active)
        {
            EXPECT_FALSE (folder.status().exists()) << "armed before 1.5 s";
        }
        rig.harnessTicks (1);

        if (juce::String (c.state).isEmpty())
        {
            EXPECT_FALSE (folder.status().exists());
            continue;
        }

        const auto status = readStatus (folder.status());
        EXPECT_EQ (status.getProperty ("state", {}).toString(), c.state);
        EXPECT_EQ (status.getProperty ("tool", {}).toString(), c.toolName);
        EXPECT_EQ (status.getProperty ("message", "(none)").toString(), juce::String (c.message).isEmpty() ? "(none)" : c.message);
        if (c.seconds > 0)
        {
            EXPECT_DOUBLE_EQ ((double) status.getProperty ("seconds", 0), c.seconds);
            EXPECT_EQ ((int) status.getProperty ("width", 0), rig.editor().getWidth());
            EXPECT_EQ ((int) status.getProperty ("height", 0), rig.editor().getHeight());
            const auto keys = status.getDynamicObject()->getProperties();
            ASSERT_EQ (keys.size(), 5);
            const char* order[] { "state", "tool", "seconds", "width", "height" };
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ (keys.getName (i).toString(), order[i]);
            EXPECT_TRUE (folder.status().loadFileAsString().contains ("\r\n"));
        }
        else
        {
            EXPECT_FALSE (status.hasProperty ("seconds"));
        }

        if (juce::String (c.state) == "error" && c.wrapper == Wrapper::standalone)
        {
            EXPECT_EQ (rig.rig.stripText(), c.message);
        }
        EXPECT_EQ (harness.isActive(), juce::String (c.state) == "armed") << "a failed harness ends";
    }
}

TEST (AutoRun, TheRunWaitsForTheGoFileAndGivesUpAfterTwoMinutes)
{
    StatusFolder folder;
    ScriptedRunRig rig ({ { "TKB_AUTORUN", "demo" }, { "TKB_AUTORUN_STATUS", folder.status().getFullPathName() },
                          { "TKB_AUTORUN_GO", folder.go().getFullPathName() } });
    auto& demo = rig.editor().demoController;

    rig.harnessTicks (kArmingTicks + 2399);
    EXPECT_EQ (stateOf (folder.status()), "armed");
    EXPECT_FALSE (demo.isRunning());

    rig.harnessTicks (1);
    EXPECT_EQ (stateOf (folder.status()), "error");
    EXPECT_EQ (readStatus (folder.status()).getProperty ("message", {}).toString(),
               "auto-run: timed out waiting for the go signal");
    EXPECT_FALSE (demo.isRunning());

    // A go file that comes in time starts the run at the next tick.
    StatusFolder second;
    ScriptedRunRig rig2 ({ { "TKB_AUTORUN", "demo" }, { "TKB_AUTORUN_STATUS", second.status().getFullPathName() },
                           { "TKB_AUTORUN_GO", second.go().getFullPathName() } });
    rig2.harnessTicks (kArmingTicks + 100);
    EXPECT_EQ (stateOf (second.status()), "armed");
    second.go().create();
    rig2.harnessTicks (1);
    EXPECT_EQ (stateOf (second.status()), "running");
    EXPECT_TRUE (rig2.editor().demoController.isRunning());
}

TEST (AutoRun, ADemoRunGoesFromRunningToDoneThreeSecondsAfterItsEnd)
{
    StatusFolder folder;
    ScriptedRunRig rig ({ { "TKB_AUTORUN", "demo" }, { "TKB_AUTORUN_STATUS", folder.status().getFullPathName() },
                          { "TKB_AUTORUN_QUIT", "no" } });
    auto& demo = rig.editor().demoController;

    ASSERT_TRUE (rig.tickUntil ([&] { return stateOf (folder.status()) == "running"; }, 2.0));
    ASSERT_TRUE (demo.isRunning());

    ASSERT_TRUE (rig.tickUntil ([&] { return ! demo.isRunning(); }, 40.0));
    rig.tickFor (2.9);
    EXPECT_EQ (stateOf (folder.status()), "running") << "done before the 3 s of grace";
    rig.tickFor (0.2);
    EXPECT_EQ (stateOf (folder.status()), "done");
    EXPECT_FALSE (rig.editor().autoRunController.isActive());
}

TEST (AutoRun, AShortScreenshotRunEndsInTheErrorStateWithHowManyWereWritten)
{
    StatusFolder folder;
    ScratchSourceTree tree;
    tree.resources().getChildFile ("Screenshot_Grid_Dark.PNG").getChildFile ("keep").create();

    ScriptedRunRig rig ({ { "TKB_AUTORUN", "screenshots" }, { "TKB_AUTORUN_STATUS", folder.status().getFullPathName() } });
    rig.editor().shotController.searchSourceTreeFrom (tree.application());

    ASSERT_TRUE (rig.tickUntil ([&] { return ! rig.editor().autoRunController.isActive(); }, 50.0));

    const auto status = readStatus (folder.status());
    EXPECT_EQ (status.getProperty ("state", {}).toString(), "error");
    EXPECT_EQ (status.getProperty ("message", {}).toString(), "Screenshots: only 14 of 15 written to resources");
    EXPECT_EQ (rig.rig.stripText(), "Screenshots: only 14 of 15 written to resources");
}

TEST (AutoRun, AHarnessFailureDuringARunStopsTheToolAndPutsTheThemeBack)
{
    StatusFolder folder;
    ScratchSourceTree tree;
    ScriptedRunRig rig ({ { "TKB_AUTORUN", "screenshots" }, { "TKB_AUTORUN_STATUS", folder.status().getFullPathName() } });
    auto& editor = rig.editor();
    editor.shotController.searchSourceTreeFrom (tree.application());
    editor.setTheme (Theme::kLightIndex);

    ASSERT_TRUE (rig.tickUntil ([&] { return editor.shotController.filesWritten() == 1; }, 10.0));
    ASSERT_EQ (editor.currentThemeIndex(), Theme::kDarkIndex);

    // What the harness does when the tool overruns its estimate by a minute.
    editor.autoRunController.fail ("auto-run: the tool overran its estimate");

    EXPECT_FALSE (editor.shotController.isRunning());
    EXPECT_FALSE (rig.processor().standalonePlaying.load());
    EXPECT_EQ (editor.currentThemeIndex(), Theme::kLightIndex);
    EXPECT_EQ (Theme::gActive, &Theme::kLight);
    EXPECT_EQ (stateOf (folder.status()), "error");
    EXPECT_EQ (rig.rig.stripText(), "auto-run: the tool overran its estimate");
}

TEST (AutoRun, AWindowClosedDuringARunLeavesTheStatusInError)
{
    StatusFolder folder;
    ScriptedRunRig rig ({ { "TKB_AUTORUN", "demo" }, { "TKB_AUTORUN_STATUS", folder.status().getFullPathName() } });
    ASSERT_TRUE (rig.tickUntil ([&] { return stateOf (folder.status()) == "running"; }, 2.0));

    rig.rig.editor.reset();

    const auto status = readStatus (folder.status());
    EXPECT_EQ (status.getProperty ("state", {}).toString(), "error");
    EXPECT_EQ (status.getProperty ("message", {}).toString(), "auto-run: the window closed before the run ended");
}
