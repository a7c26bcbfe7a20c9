// The auto-run harness in the editor, driven tick by tick: the environment it reads, the status it writes
// through each phase, the go file and its time-out (on a clock of the test's own), the ends that are not the
// planned one, and the exit code each end gives the application. The real application quitting by itself is
// tested in tests/standalone/autorun.

#include "ScriptedRunRig.h"

namespace
{
// The status file first appears after this many harness ticks and not after one fewer, which the
// first test below puts at 1.5 s.
constexpr int kArmingTicks = 30;

// A scratch folder whose status.json and go paths reach the harness through the environment;
// neither file exists until the harness or a test writes it.
struct StatusFolder : ScratchFolder
{
    StatusFolder() : ScratchFolder ("autorun") {}
    juce::File status() const { return file ("status.json"); }
    juce::File go() const { return file ("go"); }
};
} // namespace

// Each row sets TKB_AUTORUN and the wrapper, then checks what has been written after exactly the
// arming ticks. The tool name is trimmed and lowercased, and a blank name leaves the harness off
// with no status file. An unknown tool or the plug-in wrapper writes an error that still names the
// tool.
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
        // The editor has no resizable corner exactly while the harness is active.
        EXPECT_EQ (rig.editor().resizableCorner == nullptr, c.active) << "the resize corner goes while a tool runs";

        // Ticking one short of arming and then once more pins the status file to the arming tick
        // itself.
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
        // The "(none)" default makes an absent message compare equal to an empty expected one, so
        // an armed status must carry no message property at all.
        EXPECT_EQ (status.getProperty ("message", "(none)").toString(), juce::String (c.message).isEmpty() ? "(none)" : c.message);
        // An armed status lists exactly five keys in the order state, tool, seconds, width,
        // height, holds the estimate (34 s for demo, 42 s for screenshots) and the editor's
        // current size, and is written with CRLF line ends.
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

        // Only a standalone error is echoed to the strip; the plug-in row checks the file alone.
        if (juce::String (c.state) == "error" && c.wrapper == Wrapper::standalone)
        {
            EXPECT_EQ (rig.rig.stripText(), c.message);
        }
        // After an error the harness is no longer active; only an armed one stays active.
        EXPECT_EQ (harness.isActive(), juce::String (c.state) == "armed") << "a failed harness ends";
    }
}

TEST (AutoRun, TheWaitForTheGoFileIsTimedByTheClockNotByTheTimersTicks)
{
    // A loaded machine delivers fewer ticks than planned, a quick loop more: neither may move the two minutes.
    struct Case
    {
        const char* what;
        int ticksInTheFirst120Seconds;
    };

    for (const auto& c : { Case { "ticks come late", 12 }, Case { "ticks come often", 10000 } })
    {
        SCOPED_TRACE (c.what);
        StatusFolder folder;
        ManualClock clock; // declared first, so that it outlives the editor that holds a reader of it
        ScriptedRunRig rig ({ { "TKB_AUTORUN", "demo" }, { "TKB_AUTORUN_STATUS", folder.status().getFullPathName() },
                              { "TKB_AUTORUN_GO", folder.go().getFullPathName() } });
        rig.editor().autoRunController.useClock (clock.reader());

        rig.harnessTicks (kArmingTicks);
        ASSERT_EQ (stateOf (folder.status()), "armed");
        const auto armedAt = clock.now;

        // Tick i moves the clock to i / N of 119.99 s after arming, so 12 ticks step about 10 s at
        // a time and 10000 ticks about 12 ms, and the last tick lands just under the limit either
        // way.
        for (int i = 1; i <= c.ticksInTheFirst120Seconds; ++i)
        {
            clock.now = armedAt + 119.99 * i / c.ticksInTheFirst120Seconds;
            rig.harnessTicks (1);
        }
        EXPECT_EQ (stateOf (folder.status()), "armed") << "gave up before 120 s";

        // Only when the clock reaches kGoTimeoutSeconds after arming does the next tick write the
        // time-out error, and the demo is never started.
        clock.now = armedAt + AutoRunController::kGoTimeoutSeconds;
        rig.harnessTicks (1);
        EXPECT_EQ (stateOf (folder.status()), "error");
        EXPECT_EQ (readStatus (folder.status()).getProperty ("message", {}).toString(),
                   "auto-run: timed out waiting for the go signal");
        EXPECT_FALSE (rig.editor().demoController.isRunning());
    }
}

TEST (AutoRun, AGoFileThatComesInTimeStartsTheRunAtTheNextTick)
{
    StatusFolder folder;
    ManualClock clock; // declared first, so that it outlives the editor that holds a reader of it
    ScriptedRunRig rig ({ { "TKB_AUTORUN", "demo" }, { "TKB_AUTORUN_STATUS", folder.status().getFullPathName() },
                          { "TKB_AUTORUN_GO", folder.go().getFullPathName() } });
    rig.editor().autoRunController.useClock (clock.reader());

    // The manual clock does not move with ticks, so these 130 ticks take no clock time; adding 119
    // s keeps the wait under the time-out.
    rig.harnessTicks (kArmingTicks + 100);
    clock.now += 119.0;
    rig.harnessTicks (1);
    EXPECT_EQ (stateOf (folder.status()), "armed");
    EXPECT_FALSE (rig.editor().demoController.isRunning());

    // The go file is noticed on the following tick, which moves the status to running and starts
    // the demo.
    folder.go().create();
    rig.harnessTicks (1);
    EXPECT_EQ (stateOf (folder.status()), "running");
    EXPECT_TRUE (rig.editor().demoController.isRunning());
}

// Every error path gives the application the failure exit code; it is asked to quit once unless
// TKB_AUTORUN_QUIT is "0".
TEST (AutoRun, EveryErrorGivesTheApplicationAFailureExitCode)
{
    struct Case
    {
        const char* what;
        const char* tool;
        const char* quit;      // TKB_AUTORUN_QUIT
        bool goFile;           // names a go file that never comes, and lets two minutes pass
        bool awayFromTheTree;  // the screenshot tool finds no source tree
        const char* message;
    };

    const Case cases[] {
        { "an unknown tool", "video", "", false, false, "auto-run: unknown tool \"video\"" },
        { "an unknown tool, asked to stay", "video", "0", false, false, "auto-run: unknown tool \"video\"" },
        { "no go file in two minutes", "demo", "", true, false, "auto-run: timed out waiting for the go signal" },
        { "no source tree", "screenshots", "", false, true, "Screenshots: source tree not found next to the app" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RecordingApplication application;
        StatusFolder folder;
        ScratchFolder away ("away");
        ManualClock clock; // declared first, so that it outlives the editor that holds a reader of it
        // Rows without a go file pass an empty TKB_AUTORUN_GO; the demo test below shows that
        // without a go path the run starts soon after arming, so these rows fail for their own
        // reason.
        ScriptedRunRig rig ({ { "TKB_AUTORUN", c.tool }, { "TKB_AUTORUN_STATUS", folder.status().getFullPathName() },
                              { "TKB_AUTORUN_GO", c.goFile ? folder.go().getFullPathName() : juce::String() },
                              { "TKB_AUTORUN_QUIT", c.quit } });
        rig.editor().autoRunController.useClock (clock.reader());
        // Pointing the search at a binary path inside an empty scratch folder leaves the
        // screenshot tool without a source tree.
        if (c.awayFromTheTree)
            rig.editor().shotController.searchSourceTreeFrom (away.file ("bin/Tinkerbeat"));

        rig.harnessTicks (kArmingTicks);
        // Only the go-file row needs the clock moved; the other rows are checked straight after
        // the arming ticks.
        if (c.goFile)
        {
            clock.now += AutoRunController::kGoTimeoutSeconds;
            rig.harnessTicks (1);
        }

        EXPECT_EQ (stateOf (folder.status()), "error");
        EXPECT_EQ (readStatus (folder.status()).getProperty ("message", {}).toString(), c.message);
        EXPECT_EQ (application.exitCode(), AutoRunController::kFailureExitCode);
        // "0" keeps the application open; any other value here, the empty one included, leads to
        // one quit request.
        EXPECT_EQ (application.quitRequests, juce::String (c.quit) == "0" ? 0 : 1);
    }
}

TEST (AutoRun, ADemoRunGoesFromRunningToDoneThreeSecondsAfterItsEnd)
{
    RecordingApplication application;
    application.setApplicationReturnValue (-1); // so that the harness must set the code itself
    StatusFolder folder;
    ScriptedRunRig rig ({ { "TKB_AUTORUN", "demo" }, { "TKB_AUTORUN_STATUS", folder.status().getFullPathName() },
                          { "TKB_AUTORUN_QUIT", "no" } });
    auto& demo = rig.editor().demoController;

    // With no TKB_AUTORUN_GO the run starts without waiting for a go file, within two seconds of
    // ticking.
    ASSERT_TRUE (rig.tickUntil ([&] { return stateOf (folder.status()) == "running"; }, 2.0));
    ASSERT_TRUE (demo.isRunning());

    // 40 s of ticking leaves room for the demo's 34 s estimate.
    ASSERT_TRUE (rig.tickUntil ([&] { return ! demo.isRunning(); }, 40.0));
    // The status stays running through a grace period after the demo ends: still running at 2.9 s,
    // done by 3.1 s, and only then is the quit requested.
    rig.tickFor (2.9);
    EXPECT_EQ (stateOf (folder.status()), "running") << "done before the 3 s of grace";
    EXPECT_EQ (application.quitRequests, 0);
    rig.tickFor (0.2);
    EXPECT_EQ (stateOf (folder.status()), "done");
    EXPECT_FALSE (rig.editor().autoRunController.isActive());
    // Unlike "0" in the error test, "no" does not stop the quit.
    EXPECT_EQ (application.quitRequests, 1) << "TKB_AUTORUN_QUIT=no quits";
    // The exit code 0 replaces the -1 set at the start, so the harness sets it on success too.
    EXPECT_EQ (application.exitCode(), 0);
}

TEST (AutoRun, AShortScreenshotRunEndsInTheErrorStateWithHowManyWereWritten)
{
    RecordingApplication application;
    StatusFolder folder;
    ScratchSourceTree tree;
    // A folder with the dark grid screenshot's name sits where that image would be written, so one
    // of the fifteen shots cannot be saved.
    tree.resources().getChildFile ("Screenshot_Grid_Dark.PNG").getChildFile ("keep").create();

    ScriptedRunRig rig ({ { "TKB_AUTORUN", "screenshots" }, { "TKB_AUTORUN_STATUS", folder.status().getFullPathName() } });
    rig.editor().shotController.searchSourceTreeFrom (tree.application());

    // Waits for the harness to go inactive rather than for a given state, then reads how the run
    // ended.
    ASSERT_TRUE (rig.tickUntil ([&] { return ! rig.editor().autoRunController.isActive(); }, 50.0));

    const auto status = readStatus (folder.status());
    EXPECT_EQ (status.getProperty ("state", {}).toString(), "error");
    // A short count is reported as an error naming the written and planned numbers; with
    // TKB_AUTORUN_QUIT unset the application is asked to quit once, with the failure code.
    EXPECT_EQ (status.getProperty ("message", {}).toString(), "Screenshots: only 14 of 15 written to resources");
    EXPECT_EQ (rig.rig.stripText(), "Screenshots: only 14 of 15 written to resources");
    EXPECT_EQ (application.exitCode(), AutoRunController::kFailureExitCode);
    EXPECT_EQ (application.quitRequests, 1);
}

TEST (AutoRun, AHarnessFailureDuringARunStopsTheToolAndPutsTheThemeBack)
{
    StatusFolder folder;
    ScratchSourceTree tree;
    ScriptedRunRig rig ({ { "TKB_AUTORUN", "screenshots" }, { "TKB_AUTORUN_STATUS", folder.status().getFullPathName() } });
    auto& editor = rig.editor();
    editor.shotController.searchSourceTreeFrom (tree.application());
    // The light theme is chosen before the run so that its return can be seen afterwards.
    editor.setTheme (Theme::kLightIndex);

    ASSERT_TRUE (rig.tickUntil ([&] { return editor.shotController.filesWritten() == 1; }, 10.0));
    // Once the first shot is written the tool has switched to the dark theme.
    ASSERT_EQ (editor.currentThemeIndex(), Theme::kDarkIndex);

    // What the harness does when the tool overruns its estimate by a minute.
    editor.autoRunController.fail ("auto-run: the tool overran its estimate");

    // fail() stops the screenshot tool and the standalone transport, restores the theme from
    // before the run in both the editor and Theme::gActive, and writes and shows the error.
    EXPECT_FALSE (editor.shotController.isRunning());
    EXPECT_FALSE (rig.processor().standalonePlaying.load());
    EXPECT_EQ (editor.currentThemeIndex(), Theme::kLightIndex);
    EXPECT_EQ (Theme::gActive, &Theme::kLight);
    EXPECT_EQ (stateOf (folder.status()), "error");
    EXPECT_EQ (rig.rig.stripText(), "auto-run: the tool overran its estimate");
}

TEST (AutoRun, AWindowClosedDuringARunLeavesTheStatusInError)
{
    RecordingApplication application;
    StatusFolder folder;
    ScriptedRunRig rig ({ { "TKB_AUTORUN", "demo" }, { "TKB_AUTORUN_STATUS", folder.status().getFullPathName() } });
    ASSERT_TRUE (rig.tickUntil ([&] { return stateOf (folder.status()) == "running"; }, 2.0));

    // Destroying the editor mid-run is enough to write the error status and set the failure exit
    // code, with no further ticks.
    rig.rig.editor.reset();

    const auto status = readStatus (folder.status());
    EXPECT_EQ (status.getProperty ("state", {}).toString(), "error");
    EXPECT_EQ (status.getProperty ("message", {}).toString(), "auto-run: the window closed before the run ended");
    EXPECT_EQ (application.exitCode(), AutoRunController::kFailureExitCode);
}
