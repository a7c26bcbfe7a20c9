// Demo mode: the embedded script read into its plan, scripts with their fallbacks and errors, and a whole run
// driven tick by tick on the standalone transport: tabs on their beats, the closing hit, a user's Stop.

#include "ScriptedRunRig.h"

#include "support/UserMouse.h"

#include <array>

namespace
{
// Stands for a step with no preset or no tab in the expected tables; a negative index in a planned
// step maps to it.
const juce::String kNone;

struct ExpectedStep
{
    juce::String preset, tab;
    double bars;
};

/** The steps as names, for comparing with a table. */
std::vector<ExpectedStep> namedSteps (TinkerbeatAudioProcessorEditor& editor)
{
    // Each planned step's preset index is looked up in the preset manager's list and its tab index
    // in the tab bar, so the tables can name steps as the user sees them.
    std::vector<ExpectedStep> result;
    const auto& presets = editor.audioProcessor.presetManager.allPresets;
    for (const auto& step : editor.demoController.plannedSteps())
        result.push_back ({ step.preset >= 0 ? presets[(size_t) step.preset].name : kNone,
                            step.tab >= 0 ? editor.tabs.getTabNames()[step.tab] : kNone, step.bars });
    return result;
}

void expectSteps (TinkerbeatAudioProcessorEditor& editor, const std::vector<ExpectedStep>& expected)
{
    const auto actual = namedSteps (editor);
    // Asserting the count first stops the loop from indexing past the shorter list; failures
    // report steps counted from 1.
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (actual[i].preset, expected[i].preset) << "step " << i + 1;
        EXPECT_EQ (actual[i].tab, expected[i].tab) << "step " << i + 1;
        EXPECT_DOUBLE_EQ (actual[i].bars, expected[i].bars) << "step " << i + 1;
    }
}

std::array<int, DrumProcessor::NUM_LANES> hitCounts (TinkerbeatAudioProcessor& processor)
{
    // Each lane's counter is read once; two snapshots differ by the hits played between them.
    std::array<int, DrumProcessor::NUM_LANES> counts {};
    for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
        counts[(size_t) lane] = processor.drumProcessor.hitCounters[lane].load();
    return counts;
}
} // namespace

// The seven steps last 1 + 4 + 2 + 2 + 4 + 2 + 2 = 17 bars; at four beats a bar that is 68 beats,
// and at 120 bpm each beat takes half a second, hence the 34 s estimate.
TEST (DemoMode, TheEmbeddedScriptIsASeventeenBarTourAt120Bpm)
{
    ScriptedRunRig rig;
    auto& demo = rig.editor().demoController;

    juce::String error;
    EXPECT_DOUBLE_EQ (demo.estimateSeconds (error), 34.0) << error;
    EXPECT_DOUBLE_EQ (demo.planBpm(), 120.0);
    EXPECT_TRUE (demo.endsWithClosingHit());
    expectSteps (rig.editor(), { { "Default", "Grid", 1 },
                                 { "Hip Hop 1", "Grid", 4 },
                                 { "Rock 2", "Kit", 2 },
                                 { kNone, "Sample", 2 },
                                 { "Polyrhythm 2", "Grid", 4 },
                                 { "EBM", "FX", 2 },
                                 { kNone, "Mixer", 2 } });
}

TEST (DemoMode, ScriptsAreReadWithTheirFallbacksAndNamedErrors)
{
    struct Case
    {
        const char* script;
        const char* error; // empty: the plan succeeds
        double bpm;
        bool closingHit;
        std::vector<ExpectedStep> steps;
    };

    // Unparsable text and a top-level array give the parse error, and missing, empty or non-array
    // steps give the no-steps error. Tempo is clamped to 20 to 300 bpm and bars to 0.25 to 256, a
    // step without bars lasts 4, and blank names count as absent.
    const Case cases[] {
        { "not json", "Demo: could not parse DemoScript.json", 0, true, {} },
        { "[1, 2]", "Demo: could not parse DemoScript.json", 0, true, {} },
        { R"({"bpm": 90})", "Demo: no steps in DemoScript.json", 0, true, {} },
        { R"({"steps": []})", "Demo: no steps in DemoScript.json", 0, true, {} },
        { R"({"steps": {"tab": "Grid"}})", "Demo: no steps in DemoScript.json", 0, true, {} },
        // Tempo and lengths are clamped; a step with neither preset nor tab only waits.
        { R"({"bpm": 10, "steps": [{"bars": 0}, {"bars": 1000}, {}]})", "", 20, true,
          { { kNone, kNone, 0.25 }, { kNone, kNone, 256 }, { kNone, kNone, 4 } } },
        { R"({"bpm": 400, "closureHit": false, "steps": [{"preset": "  ", "tab": ""}]})", "", 300, false,
          { { kNone, kNone, 4 } } },
        // Names are trimmed and found ignoring case.
        { R"({"steps": [{"preset": " ebm ", "tab": "fx", "bars": 2.5}]})", "", 120, true, { { "EBM", "FX", 2.5 } } },
        { R"({"steps": [{"tab": "Grid"}, {"tab": "Drums"}]})", "Demo: unknown tab \"Drums\" in DemoScript.json", 0, true, {} },
        { R"({"steps": [{"preset": "No Such Groove", "tab": "Grid"}]})",
          "Demo: unknown preset \"No Such Groove\" in DemoScript.json", 0, true, {} },
    };

    ScriptedRunRig rig;
    auto& demo = rig.editor().demoController;

    // The same controller plans every row, and each successful row shows only its own steps, so a
    // new plan replaces the one before.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.script);
        juce::String error;
        const auto planned = demo.planScript (c.script, error);
        EXPECT_EQ (error, juce::String (c.error));
        // planScript returns true exactly when it leaves error empty.
        EXPECT_EQ (planned, error.isEmpty());
        if (! planned)
            continue;

        EXPECT_DOUBLE_EQ (demo.planBpm(), c.bpm);
        EXPECT_EQ (demo.endsWithClosingHit(), c.closingHit);
        expectSteps (rig.editor(), c.steps);
    }
}

TEST (DemoMode, StartingItInThePlugInOnlySaysItRunsInTheStandalone)
{
    ScriptedRunRig rig ({}, Wrapper::plugin);
    rig.rig.clearWelcome();
    // 97 bpm is set first so that an untouched tempo can be told apart from the demo's 120.
    rig.processor().standaloneBpm = 97.0;

    rig.editor().demoController.start();

    EXPECT_FALSE (rig.editor().demoController.isRunning());
    EXPECT_EQ (rig.rig.stripText(), "Demo mode runs in the standalone app only");
    EXPECT_FALSE (rig.processor().standalonePlaying.load());
    EXPECT_DOUBLE_EQ (rig.processor().standaloneBpm.load(), 97.0);
    EXPECT_EQ (rig.editor().tabs.getCurrentTabIndex(), 0);
}

TEST (DemoMode, ARunLoadsItsPresetsAndSwitchesTabsOnTheirBeatsAndEndsWithOneClosingHitOfTheDownbeat)
{
    ScriptedRunRig rig;
    auto& editor = rig.editor();
    auto& processor = rig.processor();
    auto& demo = editor.demoController;

    processor.standaloneBpm = 97.0;
    editor.bpmStepper.setValue (97.0, juce::dontSendNotification);
    // Tab 6 and 97 bpm are set first so that start() visibly moves both.
    editor.tabs.setCurrentTabIndex (6);

    demo.start();
    ASSERT_TRUE (demo.isRunning());
    EXPECT_DOUBLE_EQ (processor.standaloneBpm.load(), 120.0);
    EXPECT_DOUBLE_EQ (editor.bpmStepper.getValue(), 120.0);
    EXPECT_TRUE (processor.drumProcessor.followArranger.load());
    EXPECT_EQ (editor.tabs.getCurrentTabIndex(), 0) << "the first step applies before the transport starts";
    EXPECT_FALSE (processor.standalonePlaying.load()) << "the transport waits out its pre-roll";

    EXPECT_EQ (editor.presetCombo.getText(), "Default");

    // Each tab switch and preset load, with the beat the transport stood at.
    struct Switch
    {
        int tab;
        double beat;
    };
    struct Load
    {
        juce::String preset;
        double beat, anchor;
    };
    std::vector<Switch> switches;
    std::vector<Load> loads;
    // Tracking starts from what start() left, so only later changes are recorded, each with the
    // beat the transport stood at on the tick that noticed it.
    auto tab = editor.tabs.getCurrentTabIndex();
    auto preset = editor.presetCombo.getText();
    double lastBeat = 0.0;
    std::array<int, DrumProcessor::NUM_LANES> hitsAtStop {};
    bool stopSeen = false;

    ASSERT_TRUE (rig.tickUntil ([&]
    {
        if (editor.tabs.getCurrentTabIndex() != tab)
        {
            tab = editor.tabs.getCurrentTabIndex();
            switches.push_back ({ tab, processor.currentBeat });
        }
        if (editor.presetCombo.getText() != preset)
        {
            preset = editor.presetCombo.getText();
            loads.push_back ({ preset, processor.currentBeat, processor.drumProcessor.arrangerAnchor.load() });
        }
        // While playing, the last beat is kept; the first tick that finds the transport stopped
        // after some beat was played snapshots the hit counters, which leaves out the stopped
        // pre-roll.
        if (processor.standalonePlaying.load())
            lastBeat = processor.currentBeat;
        else if (! stopSeen && lastBeat > 0.0)
        {
            stopSeen = true;
            hitsAtStop = hitCounts (processor);
        }
        return ! demo.isRunning();
    }, 40.0));

    // Steps 2 to 7 start at bars 1, 5, 7, 9, 13 and 15; each tab shows a tenth of a beat early at the most.
    const std::vector<std::pair<int, double>> expected { { 2, 20.0 }, { 3, 28.0 }, { 0, 36.0 }, { 5, 52.0 }, { 4, 60.0 } };
    // Step 2 shows Grid like step 1, so no switch is recorded at beat 4; at four beats a bar the
    // later steps begin at beats 20, 28, 36, 52 and 60.
    ASSERT_EQ (switches.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (switches[i].tab, expected[i].first);
        // The window runs from 0.14 beat early, the tenth plus 0.04 of slack, up to but not
        // including the step's beat.
        EXPECT_GE (switches[i].beat, expected[i].second - 0.1 - 0.04) << "tab " << switches[i].tab;
        EXPECT_LT (switches[i].beat, expected[i].second) << "tab " << switches[i].tab;
    }

    // Presets load a tenth of a beat early too, their arranger chains anchored at their step's own beat.
    const std::vector<std::pair<juce::String, double>> expectedLoads { { "Hip Hop 1", 4.0 }, { "Rock 2", 20.0 },
                                                                       { "Polyrhythm 2", 36.0 }, { "EBM", 52.0 } };
    // Steps 4 and 7 name no preset, so four loads follow the Default one made before the transport
    // ran.
    ASSERT_EQ (loads.size(), expectedLoads.size());
    for (size_t i = 0; i < expectedLoads.size(); ++i)
    {
        EXPECT_EQ (loads[i].preset, expectedLoads[i].first);
        EXPECT_GE (loads[i].beat, expectedLoads[i].second - 0.1 - 0.04) << loads[i].preset;
        EXPECT_LT (loads[i].beat, expectedLoads[i].second) << loads[i].preset;
        // The anchor must equal the step's own beat exactly, although the load itself happened
        // early.
        EXPECT_DOUBLE_EQ (loads[i].anchor, expectedLoads[i].second) << loads[i].preset;
    }

    // The run ends at bar 17: the transport stops a tenth of a beat early, then the downbeat sounds once.
    ASSERT_TRUE (stopSeen);
    // Bar 17 begins at beat 68.
    EXPECT_GE (lastBeat, 68.0 - 0.1 - 0.04);
    EXPECT_LT (lastBeat, 68.0);
    EXPECT_FALSE (processor.standalonePlaying.load());
    EXPECT_EQ (editor.playButton.getButtonText(), "Play");

    // A tenth of a second later, each lane whose first step in the playing scene is on with a
    // positive velocity has played exactly one more hit, and every other lane none.
    rig.tickFor (0.1);
    const auto scene = processor.drumProcessor.playingScene.load();
    const auto hitsAfter = hitCounts (processor);
    int closingHits = 0;
    for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
    {
        const auto onAtDownbeat = processor.drumProcessor.patterns[scene][lane][0].load() != 0
                               && processor.drumProcessor.velocities[scene][lane][0].load() > 0.0f;
        EXPECT_EQ (hitsAfter[(size_t) lane] - hitsAtStop[(size_t) lane], onAtDownbeat ? 1 : 0) << "lane " << lane;
        closingHits += onAtDownbeat ? 1 : 0;
    }
    // Guards against a pattern with nothing on its downbeat, which would let every lane pass with
    // zero hits.
    EXPECT_GT (closingHits, 0) << "the last pattern has no downbeat: the closing hit is not tested";
}

TEST (DemoMode, PressingStopEndsTheDemoWithoutItsClosingHit)
{
    ScriptedRunRig rig;
    auto& editor = rig.editor();
    auto& processor = rig.processor();
    UserMouse user (editor);

    editor.demoController.start();
    // Waits until beat 6 so that the run is under way before it is stopped.
    ASSERT_TRUE (rig.tickUntil ([&] { return processor.currentBeat > 6.0; }, 10.0));

    // Clicking the play button during the demo stops it; the counters are read at once so that any
    // later hit shows up.
    user.click (editor.playButton);
    const auto hitsAtStop = hitCounts (processor);
    rig.tick();

    EXPECT_FALSE (editor.demoController.isRunning());
    EXPECT_EQ (rig.rig.stripText(), "Demo stopped");
    // A user's stop leaves the shortfall empty, so it does not count as a failure.
    EXPECT_TRUE (editor.demoController.shortfall().isEmpty()) << "a stopped demo is no failure";

    rig.tickFor (0.5);
    // Half a second on the counts are unchanged, so no closing hit follows a user's stop.
    EXPECT_EQ (hitCounts (processor), hitsAtStop) << "something played after Stop";
    EXPECT_FALSE (processor.standalonePlaying.load());
}

TEST (DemoMode, ItsFirstPresetIsLoadedEvenWhenTheRowShowsItAlready)
{
    ScriptedRunRig rig;
    auto& editor = rig.editor();
    rig.rig.clearWelcome();

    // The window shows "Default" selected without having loaded it; the pattern on screen is someone's edit.
    ASSERT_EQ (editor.presetCombo.getText(), "Default");
    // Flipping the second step of lane 0 in scene 0 makes the pattern differ from Default; only a
    // real reload by start() puts it back.
    auto& firstStep = rig.processor().drumProcessor.patterns[0][0][1];
    const auto defaultValue = firstStep.load();
    firstStep = defaultValue == 0 ? 1 : 0;

    editor.demoController.start();

    EXPECT_EQ (rig.rig.stripText(), "Loaded preset: \"Default\"");
    EXPECT_EQ (firstStep.load(), defaultValue) << "the edit survived: the preset was not loaded again";
}
