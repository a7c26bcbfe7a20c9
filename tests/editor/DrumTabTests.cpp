/*
 * Drives the drum grid page of an editor shown on screen with simulated mouse clicks and drags,
 * then checks three things: what the drum engine stores (patterns, velocities, lane clocks,
 * scenes), what it plays when rendered, and what the page paints and reports in the status strip.
 * Every test builds a fresh GridOnScreen, which clears the pattern first, so no state carries from
 * one test to the next. Inside a test, steps depend on each other: each check reads the state the
 * earlier clicks left behind. The page's timerCallback is called by hand wherever a test needs the
 * page to catch up with state set directly on the engine.
 */
#include "editor/EditorOnScreen.h"
#include "support/Pixels.h"
#include "support/ScopedTheme.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
// Lane indices as the engine's per-lane arrays and the grid's accessors take them.
constexpr int kKick = 0, kSnare = 1;
// The MIDI note that noteOns is asked for when the kick lane plays.
constexpr int kKickNote = 36;

/** The grid page of an editor on screen, over an engine whose pattern is empty. */
struct GridOnScreen : EditorOnScreen
{
    // Builds the base editor first, then empties every scene, so that cells clicked or set by a
    // test are the only steps that play.
    GridOnScreen()
    {
        engine.clearPattern();
        // The buttons are refreshed by hand because clearing the pattern leaves them showing the
        // old state.
        grid.updateButtonStates();
    }

    /** Note-ons the engine sent for a MIDI note: (sample, velocity) pairs. */
    std::vector<std::pair<int, int>> noteOns (int note) const
    {
        // Pairs are kept in the order the engine emitted them, so index 0 is the earliest hit.
        std::vector<std::pair<int, int>> found;
        for (const auto& m : engine.midiOut)
            if (m.message.isNoteOn() && m.message.getNoteNumber() == note)
                found.emplace_back (m.sample, m.message.getVelocity());
        return found;
    }

    /** The first sample of the first 512-sample block that starts at or after a beat, at 120 BPM. */
    static int sampleOfBeat (double beat) { return (int) std::ceil (beat * 22050.0); }

    // Bound by a default member initialiser, which runs before the constructor body uses it and
    // after the base has created the editor.
    DrumTab& grid = editor->drumTab;
};
} // namespace

//==============================================================================
TEST (GridPage, AClickedCellPlaysAtItsStepAndADraggedVelocitySoftensIt)
{
    GridOnScreen s;
    s.mouse->click (s.grid.getStepButton (kKick, 4));
    s.mouse->click (s.grid.getStepButton (kKick, 8));
    // The drags in this file fit one pixel down taking 1/60 off the velocity: 30 px gives 0.5, 12
    // px gives 0.8, and 9 px gives 0.85.
    s.mouse->drag (s.grid.getStepButton (kKick, 8), { 19, 19 }, { 19, 49 }); // 30 px down: velocity 0.5

    EXPECT_EQ (s.drum().patterns[0][kKick][4], 1);
    EXPECT_EQ (s.drum().patterns[0][kKick][8], 1); // the drag did not toggle it back
    EXPECT_FLOAT_EQ (s.drum().velocities[0][kKick][4], 1.0f);
    EXPECT_FLOAT_EQ (s.drum().velocities[0][kKick][8], 0.5f);
    EXPECT_TRUE (s.grid.getStepButton (kKick, 4).isOn());

    // Without the cleared pattern, stray steps would add hits and break the count of two.
    s.engine.render (100);

    const auto hits = s.noteOns (kKickNote);
    ASSERT_EQ (hits.size(), 2u);
    // Zero-based step 4 at sixteenths falls on beat 1.0, so sampleOfBeat gives 22050; step 8 falls
    // on beat 2.0, giving 44100.
    EXPECT_EQ (hits[0].first, GridOnScreen::sampleOfBeat (1.0)); // step 5 of 16 at 1/16
    EXPECT_EQ (hits[1].first, GridOnScreen::sampleOfBeat (2.0));
    // The tolerance is one MIDI velocity unit relative to the first hit, because both velocities
    // are rounded to integers before they are compared.
    EXPECT_NEAR ((double) hits[1].second / hits[0].second, 0.5, 1.0 / hits[0].second);
    // Checks that nothing sounded before the first clicked step.
    EXPECT_GE (s.engine.firstSoundAfter (0), hits[0].first);
}

TEST (GridPage, ASecondClickTurnsTheStepOffAndKeepsItsVelocity)
{
    GridOnScreen s;
    auto& cell = s.grid.getStepButton (kSnare, 0);
    s.mouse->click (cell);
    // Softening a step that is already on must not toggle it off, so the next click is the one
    // that turns the step off.
    s.mouse->drag (cell, { 19, 19 }, { 19, 31 }); // 12 px down: 0.8
    s.mouse->click (cell);

    EXPECT_EQ (s.drum().patterns[0][kSnare][0], 0);
    EXPECT_FLOAT_EQ (s.drum().velocities[0][kSnare][0], 0.8f);
    EXPECT_FALSE (cell.isOn());

    // Turning the step off keeps its stored 0.8; only turning it on resets it.
    s.mouse->click (cell); // on again: a step that turns on starts at full velocity
    EXPECT_FLOAT_EQ (s.drum().velocities[0][kSnare][0], 1.0f);
    EXPECT_FLOAT_EQ (cell.getVelocity(), 1.0f);
}

TEST (GridPage, PerStepSlotModeCyclesTheCellThroughTheSlotsAndPlaysThem)
{
    GridOnScreen s;
    auto& slotButton = s.grid.getSlotButton (kKick);
    std::vector<juce::String> texts;
    for (int i = 0; i < 6; ++i)
    {
        // Each click advances the lane's slot 1, 2, 3, 4, then per-step ("*"), then back to 1; the
        // lane starts on "1", so the first text is "2".
        s.mouse->click (slotButton);
        texts.push_back (slotButton.getButtonText());
    }
    EXPECT_EQ (texts, (std::vector<juce::String> { "2", "3", "4", "*", "1", "2" }));
    // The engine's slot index is zero-based, so button text "2" reads back as 1.
    EXPECT_EQ (s.drum().getCurrentSampleIndex (kKick), 1);

    // Back to per-step mode: slot 2, then three clicks round to per-step.
    for (int i = 0; i < 3; ++i)
        s.mouse->click (slotButton);
    // Three more clicks from "2" pass through "3" and "4" and land on per-step.
    ASSERT_TRUE (s.drum().starModes[kKick]);

    auto& cell = s.grid.getStepButton (kKick, 0);
    std::vector<int> values;
    std::vector<juce::String> labels;
    for (int i = 0; i < 5; ++i)
    {
        s.mouse->click (cell);
        values.push_back (s.drum().patterns[0][kKick][0]);
        labels.push_back (cell.getLabel());
    }
    // In per-step mode a cell cycles through slots 1 to 4 and then off; an off cell shows no
    // label.
    EXPECT_EQ (values, (std::vector<int> { 1, 2, 3, 4, 0 }));
    EXPECT_EQ (labels, (std::vector<juce::String> { "1", "2", "3", "4", "" }));

    // Slot 3 on step 1: the first block plays it.
    for (int i = 0; i < 3; ++i)
        s.mouse->click (cell);
    // Step 1 is at sample 0, so a single block is enough to play it; lastSlots is zero-based, so
    // slot 3 reads 2.
    s.engine.render (1);
    EXPECT_EQ (s.drum().hitCounters[kKick].load(), 1);
    EXPECT_EQ (s.drum().lastSlots[kKick].load(), 2);
}

TEST (GridPage, MuteAndSoloOfALaneExcludeEachOther)
{
    GridOnScreen s;
    const auto mute = DrumLanes::paramId (kSnare, LaneSuffix::mute);
    const auto solo = DrumLanes::paramId (kSnare, LaneSuffix::solo);

    // Mute and solo are exclusive only when clicked: turning one on clears the other, while
    // turning one off leaves the other untouched.
    s.mouse->click (s.grid.getMuteButton (kSnare));
    EXPECT_EQ (s.parameter (mute), 1.0f);

    s.mouse->click (s.grid.getSoloButton (kSnare));
    EXPECT_EQ (s.parameter (solo), 1.0f);
    EXPECT_EQ (s.parameter (mute), 0.0f);
    EXPECT_FALSE (s.grid.getMuteButton (kSnare).getToggleState());

    s.mouse->click (s.grid.getMuteButton (kSnare));
    EXPECT_EQ (s.parameter (mute), 1.0f);
    EXPECT_EQ (s.parameter (solo), 0.0f);

    s.mouse->click (s.grid.getMuteButton (kSnare)); // off again: solo stays off
    EXPECT_EQ (s.parameter (mute), 0.0f);
    EXPECT_EQ (s.parameter (solo), 0.0f);
}

TEST (GridPage, HostAutomationMovesMuteAndSoloSilentlyAndExcludesNothing)
{
    GridOnScreen s;
    // A known status text makes any message written by the automation show up as a change.
    s.editor->showFeedback ("quiet");
    s.engine.set (DrumLanes::paramId (kKick, LaneSuffix::mute), 1.0f);
    s.engine.set (DrumLanes::paramId (kKick, LaneSuffix::solo), 1.0f);

    EXPECT_TRUE (s.grid.getMuteButton (kKick).getToggleState()); // the buttons follow their parameters
    EXPECT_TRUE (s.grid.getSoloButton (kKick).getToggleState());
    // The engine accepts both flags on at once here, unlike the click path.
    EXPECT_EQ (s.parameter (DrumLanes::paramId (kKick, LaneSuffix::mute)), 1.0f); // only a user's click excludes
    EXPECT_EQ (s.status(), "quiet");
}

//==============================================================================
TEST (GridPage, ASceneButtonChangesTheEditedSceneWhichThenPlays)
{
    GridOnScreen s;
    // Only scene 3 holds a step, so the grid showing it and the hit count both prove that scene 3
    // is the one edited and played.
    s.drum().patterns[3][kSnare][0] = 1;

    s.mouse->click (s.grid.getSceneSelector().getButton (3));

    EXPECT_EQ (s.drum().editingScene.load(), 3);
    EXPECT_TRUE (s.grid.getStepButton (kSnare, 0).isOn());
    EXPECT_FALSE (s.grid.getStepButton (kKick, 0).isOn());
    // The selector's highlight is updated on the page's tick, not at the click.
    s.grid.timerCallback();
    EXPECT_EQ (s.grid.getSceneSelector().getCurrentScene(), 3);

    s.engine.render (1); // with the arranger off the edited scene plays
    EXPECT_EQ (s.drum().playingScene.load(), 3);
    EXPECT_EQ (s.drum().hitCounters[kSnare].load(), 1);
}

TEST (GridPage, CopyAndPasteCarryStepsVelocitiesAndLaneClocksToAnotherScene)
{
    GridOnScreen s;
    auto& drum = s.drum();
    for (int step = 0; step < 32; ++step)
    {
        // The kick and snare patterns differ (every third and every fifth step) so that the lanes
        // can be told apart after the paste.
        drum.patterns[0][kKick][step] = step % 3 == 0 ? 1 : 0;
        drum.velocities[0][kKick][step] = (float) step / 32.0f;
        drum.patterns[0][kSnare][step] = step % 5 == 0 ? 1 : 0;
    }
    drum.laneStepsPerScene[0][kKick] = 32;  // 32 over 16 is allowed and stays
    drum.laneLengthsPerScene[0][kKick] = 16;
    // The allowed cases here and the clamps in the lane box tests all fit a cap of twice the loop
    // length: 32 over 16 stays, and 32 over 3 becomes 6.
    drum.laneStepsPerScene[0][kSnare] = 32; // 32 over 3 is too many: pasted as 6
    drum.laneLengthsPerScene[0][kSnare] = 3;

    // Paste before any copy changes nothing.
    s.mouse->click (s.grid.getSceneSelector().getButton (2));
    // Paste with an empty clipboard must leave the zeros the constructor wrote.
    s.mouse->click (*s.grid.findChildWithID ("paste"));
    for (int step = 0; step < 32; ++step)
        EXPECT_EQ (drum.patterns[2][kKick][step], 0);

    s.mouse->click (s.grid.getSceneSelector().getButton (0));
    s.mouse->click (*s.grid.findChildWithID ("copy"));
    // Step 0 of the kick is still expected on after the paste (0 % 3 == 0), which shows that the
    // copy took a snapshot.
    drum.patterns[0][kKick][0] = 0; // later edits of the source do not reach the clipboard
    s.mouse->click (s.grid.getSceneSelector().getButton (2));
    s.mouse->click (*s.grid.findChildWithID ("paste"));

    for (int step = 0; step < 32; ++step)
    {
        EXPECT_EQ (drum.patterns[2][kKick][step], step % 3 == 0 ? 1 : 0) << step;
        EXPECT_FLOAT_EQ (drum.velocities[2][kKick][step], (float) step / 32.0f) << step;
        EXPECT_EQ (drum.patterns[2][kSnare][step], step % 5 == 0 ? 1 : 0) << step;
    }
    EXPECT_EQ (drum.laneStepsPerScene[2][kKick], 32);
    EXPECT_EQ (drum.laneLengthsPerScene[2][kKick], 16);
    EXPECT_EQ (drum.laneStepsPerScene[2][kSnare], 6);
    EXPECT_EQ (drum.laneLengthsPerScene[2][kSnare], 3);
    EXPECT_TRUE (s.grid.getStepButton (kKick, 0).isOn()); // the grid shows the pasted scene

    // Scene 2 is zero-based, which the status strip would call scene 3.
    s.engine.render (1); // scene 3 is edited, so it plays: its kick on step 1 sounds
    EXPECT_EQ (drum.playingScene.load(), 2);
    EXPECT_EQ (drum.hitCounters[kKick].load(), 1);
}

TEST (GridPage, ShiftRotatesOnlyTheLanesPlayedStepsAndLeavesVelocitiesInPlace)
{
    // `steps` is the stored step count of the kick lane; the rotation covers that many steps only
    // when polymeter is on.
    struct Case { bool polymeter; int steps; bool left; };
    const Case cases[] = {
        { false, 32, true }, { false, 32, false }, // polymeter off: 16 steps, whatever is stored
        { true, 5, true },   { true, 5, false },
        { true, 32, true },  { true, 32, false },
        { true, 1, true },                          // one step: nothing moves
    };

    for (const auto& c : cases)
    {
        GridOnScreen s;
        auto& drum = s.drum();
        drum.polymeterOn = c.polymeter;
        drum.laneStepsPerScene[0][kKick] = c.steps;
        drum.laneLengthsPerScene[0][kKick] = 16;

        std::vector<int> before;
        for (int step = 0; step < 32; ++step)
        {
            // Hits at 15/16 and at 31 sit on both sides of the 16-step edge, so a rotation that
            // spills past its range is caught.
            drum.patterns[0][kKick][step] = step == 0 || step == 6 || step == 15 || step == 16 || step == 31 ? 1 : 0;
            drum.velocities[0][kKick][step] = (float) step / 32.0f;
            before.push_back (drum.patterns[0][kKick][step]);
        }

        s.mouse->click (*s.grid.findChildWithID (c.left ? "shiftleft" : "shiftright"));

        // Worked case: 5 steps, shifted left: steps 0..4 [1,0,0,0,0] become [0,0,0,0,1], and step
        // 6 stays where it is.
        const auto n = c.polymeter ? c.steps : 16;
        auto expected = before;
        // Left moves step 0 to the end of the range; right moves the last played step to step 0. A
        // range of one step makes either rotation a no-op.
        if (c.left)
            std::rotate (expected.begin(), expected.begin() + 1, expected.begin() + n);
        else
            std::rotate (expected.begin(), expected.begin() + n - 1, expected.begin() + n);

        for (int step = 0; step < 32; ++step)
        {
            EXPECT_EQ (drum.patterns[0][kKick][step], expected[(size_t) step]) << c.steps << " " << c.left << " " << step;
            // Velocities are indexed by step and are not rotated, so each keeps its step / 32
            // value.
            EXPECT_FLOAT_EQ (drum.velocities[0][kKick][step], (float) step / 32.0f);
        }
        EXPECT_EQ (s.grid.getStepButton (kKick, 0).isOn(), expected[0] != 0);
    }
}

TEST (GridPage, ClearEmptiesTheEditedSceneOnly)
{
    GridOnScreen s;
    s.drum().patterns[0][kKick][3] = 1;
    s.drum().patterns[1][kKick][3] = 1;
    s.drum().velocities[0][kKick][3] = 0.3f;

    // Clear works on scene 0 because that is the scene being edited; velocities survive, so a step
    // switched back on keeps its old velocity.
    s.mouse->click (*s.grid.findChildWithID ("clear"));

    EXPECT_EQ (s.drum().patterns[0][kKick][3], 0);
    EXPECT_EQ (s.drum().patterns[1][kKick][3], 1);
    EXPECT_FLOAT_EQ (s.drum().velocities[0][kKick][3], 0.3f);
}

//==============================================================================
TEST (GridPage, LaneBoxesSetStepsAndLengthsAndALowerLengthClampsTheSteps)
{
    GridOnScreen s;
    auto& drum = s.drum();
    drum.polymeterOn = true;
    drum.laneStepsPerScene[0][kKick] = 8;
    drum.laneLengthsPerScene[0][kKick] = 4;
    drum.laneStepsPerScene[0][kSnare] = 4;
    drum.laneLengthsPerScene[0][kSnare] = 4;
    // Without this tick the page would still hide the lane boxes or show stale values, since the
    // fields were set behind its back.
    s.grid.timerCallback(); // the page catches up with the switch and the lane clocks

    auto& kickLength = s.grid.getLaneLengthBox (kKick);
    ASSERT_TRUE (kickLength.isShowing());
    EXPECT_EQ (s.grid.getLaneStepsBox (kKick).getValue(), 8);
    EXPECT_EQ (kickLength.getValue(), 4);

    // The drags below fit 12 px to one unit. Length 4 minus 1 gives 3, and steps are capped at
    // twice the length, so 8 becomes 6. The steps box's maximum follows the same cap.
    s.mouse->drag (kickLength, { 17, 9 }, { 17, 21 }); // 12 px down: length 3, steps clamped to 6
    EXPECT_EQ (drum.laneLengthsPerScene[0][kKick], 3);
    EXPECT_EQ (drum.laneStepsPerScene[0][kKick], 6);
    EXPECT_EQ (s.grid.getLaneStepsBox (kKick).getValue(), 6);
    EXPECT_EQ (s.grid.getLaneStepsBox (kKick).getMaximum(), 6);

    // Dragging 12 px up raises the snare length from 4 to 5; its steps were equal to the length,
    // so they rise with it.
    s.mouse->drag (s.grid.getLaneLengthBox (kSnare), { 17, 9 }, { 17, -3 }); // steps equal to the length follow it
    EXPECT_EQ (drum.laneLengthsPerScene[0][kSnare], 5);
    EXPECT_EQ (drum.laneStepsPerScene[0][kSnare], 5);

    // Two units up from 5 steps gives 7, so cells 0..6 show and cell 7 hides.
    s.mouse->drag (s.grid.getLaneStepsBox (kSnare), { 17, 9 }, { 17, -15 }); // 24 px up: 7 steps over 5
    EXPECT_EQ (drum.laneStepsPerScene[0][kSnare], 7);
    EXPECT_TRUE (s.grid.getStepButton (kSnare, 6).isVisible());
    EXPECT_FALSE (s.grid.getStepButton (kSnare, 7).isVisible());

    // The engine plays the new geometry: step 2 of 7 over 5 sixteenths starts 5/7 of a sixteenth in.
    drum.patterns[0][kSnare][1] = 1;
    // Zero-based step 1 is the only snare step, so exactly one snare hit proves it played within
    // these blocks.
    s.engine.render (40);
    EXPECT_EQ (drum.hitCounters[kSnare].load(), 1);
}

TEST (GridPage, CellsSpreadALanesStepsOverItsLoopLength)
{
    struct Case { bool polymeter; int steps, length; int step; juce::Rectangle<int> expected; bool visible; };
    // These cases fit one rule: the pitch is length × 48 / steps, the width is the pitch minus 10
    // with a floor of 12, and edges are rounded. For 5 over 3 the pitch is 28.8, so step 1 spans
    // 29 to 58 and is 19 wide. A step at or past the step count is hidden.
    const Case cases[] = {
        { false, 3, 4, 15, { 184 + 720, 98 + 7 * 48, 38, 38 }, true },  // polymeter off: 16 over 16 whatever is stored
        { false, 3, 4, 16, { 184 + 768, 98 + 7 * 48, 38, 38 }, false },
        { true, 3, 4, 1, { 184 + 64, 98 + 7 * 48, 54, 38 }, true },     // 3 over 4: 64 px pitch
        { true, 3, 4, 3, { 184 + 192, 98 + 7 * 48, 54, 38 }, false },
        { true, 32, 16, 31, { 184 + 744, 98 + 7 * 48, 14, 38 }, true }, // 32 over 16: 24 px pitch, 14 wide
        { true, 5, 3, 1, { 184 + 29, 98 + 7 * 48, 19, 38 }, true },     // 28.8 px pitch, rounded edges
        { true, 32, 3, 0, { 184, 98 + 7 * 48, 12, 38 }, true },         // never narrower than 12
    };

    for (const auto& c : cases)
    {
        GridOnScreen s;
        s.drum().polymeterOn = c.polymeter;
        s.drum().laneStepsPerScene[0][kKick] = c.steps;
        s.drum().laneLengthsPerScene[0][kKick] = c.length;
        // The tick makes the page lay out the cells again for the new clock.
        s.grid.timerCallback();

        EXPECT_EQ (s.grid.cellBounds (kKick, c.step), c.expected) << c.steps << "/" << c.length << " step " << c.step;
        EXPECT_EQ (s.grid.getStepButton (kKick, c.step).getBounds(), c.expected);
        EXPECT_EQ (s.grid.getStepButton (kKick, c.step).isVisible(), c.visible);
    }
}

TEST (GridPage, FollowShowsEachNewPlayingSceneOfTheArranger)
{
    GridOnScreen s;
    auto& drum = s.drum();
    // The chain is set so that its first slot plays scene 1 and its second slot plays scene 4, as
    // the expectations below read back.
    drum.setChainSlot (0, 1, 1);
    drum.insertChainSlot (1, 4, 1);

    s.grid.timerCallback();
    // The follow toggle is enabled only while the arranger parameter is on.
    EXPECT_FALSE (s.grid.getFollowToggle().isEnabled()); // nothing but the edited scene chooses what plays

    s.engine.set (ParamIds::arrangerOn, 1.0f);
    s.grid.timerCallback();
    ASSERT_TRUE (s.grid.getFollowToggle().isEnabled());
    s.mouse->click (s.grid.getFollowToggle());
    EXPECT_TRUE (drum.followArranger.load());

    // Following copies the arranger's playing scene into the edited scene on the next tick.
    s.engine.render (1);
    s.grid.timerCallback();
    EXPECT_EQ (drum.editingScene.load(), 1);

    // A scene the user picks while following stays until the playing scene changes.
    s.mouse->click (s.grid.getSceneSelector().getButton (7));
    s.grid.timerCallback();
    // A manual pick while following holds until the playing scene changes, not merely until the
    // next tick.
    EXPECT_EQ (drum.editingScene.load(), 7);

    s.engine.render (180); // past beat 4: the second slot
    s.grid.timerCallback();
    EXPECT_EQ (drum.playingScene.load(), 4);
    EXPECT_EQ (drum.editingScene.load(), 4);
    EXPECT_EQ (s.grid.getSceneSelector().getCurrentScene(), 4);
}

//==============================================================================
TEST (GridPagePlayheads, TheFirstTicksOfAnIdlePageRepaintNothing)
{
    GridOnScreen s;
    // The recorder is attached after construction, so the repaints of the page's first layout are
    // not counted.
    RepaintRecorder repaints (s.grid);
    for (int tick = 0; tick < 3; ++tick)
        s.grid.timerCallback();
    EXPECT_TRUE (repaints.areas.isEmpty());
}

TEST (GridPagePlayheads, ATickRepaintsOnlyTheOldAndNewPlayheadCells)
{
    GridOnScreen s;
    s.engine.render (1);
    s.grid.timerCallback();

    RepaintRecorder repaints (s.grid);
    s.grid.timerCallback();
    // A tick with an unchanged playhead must repaint nothing.
    EXPECT_TRUE (repaints.areas.isEmpty()); // nothing moved, nothing repainted

    s.engine.render (11); // past beat 0.25: every lane is on step 2
    ASSERT_EQ (s.drum().playheadSteps[0].load(), 1);
    s.grid.timerCallback();

    juce::RectangleList<int> expected;
    // All 8 lanes move from step 0 to step 1 together, so the area to repaint is the halos of 16
    // cells.
    for (int lane = 0; lane < 8; ++lane)
        for (int step : { 0, 1 })
            expected.add (DrumTab::haloBounds (s.grid.cellBounds (lane, step)));

    EXPECT_FALSE (repaints.wholeComponent);
    EXPECT_EQ (repaints.areas.getBounds(), expected.getBounds());
    // Each halo is a 46 px square (a 38 px cell plus 4 px on each side), and the 16 halos do not
    // overlap.
    EXPECT_EQ (repaints.area(), 16 * 46 * 46);
    // The change must repaint less than a tenth of the page, not the whole page.
    EXPECT_LT (repaints.area() * 10, (juce::int64) s.grid.getWidth() * s.grid.getHeight());
}

TEST (GridPagePlayheads, TheHaloSurroundsThePlayheadCellAndDimsForAnotherScene)
{
    for (const auto* scheme : { &Theme::kLight, &Theme::kDark })
    {
        GridOnScreen s;
        const ScopedTheme theme (*scheme);
        // The page must be told of the theme change before it repaints in the new colours.
        s.grid.sendLookAndFeelChange();
        // After 12 blocks the playhead stands on step 1, as in the repaint test.
        s.engine.render (12);
        s.grid.timerCallback();

        const auto haloPixel = [&] (int step) {
            const auto cell = s.grid.cellBounds (kKick, step);
            // The pixel 2 px left of the cell is outside the cell but inside its halo.
            return pixels::render (s.grid).getPixelAt (cell.getX() - 2, cell.getCentreY());
        };

        EXPECT_TRUE (pixels::near (haloPixel (1), scheme->panel.overlaidWith (scheme->playhead.withAlpha (0.4f))));
        EXPECT_TRUE (pixels::near (haloPixel (0), scheme->panel));

        // Edit another scene than the one playing: the halo dims.
        s.mouse->click (s.grid.getSceneSelector().getButton (5));
        EXPECT_TRUE (pixels::near (haloPixel (1), scheme->panel.overlaidWith (scheme->dimText.withAlpha (0.4f))));
    }
}

//==============================================================================
TEST (GridPageMessages, EveryActionConfirmsItselfInTheStatusStrip)
{
    const auto snareMute = DrumLanes::paramId (DrumLanes::snare, LaneSuffix::mute);
    const auto cymbalSolo = DrumLanes::paramId (DrumLanes::cymbal, LaneSuffix::solo);

    GridOnScreen s;
    auto& grid = s.grid;
    // The ids name children that the tests take to exist; a missing one would dereference null.
    const auto child = [&] (const char* id) -> juce::Component& { return *grid.findChildWithID (id); };

    struct Case
    {
        std::function<void()> act;
        juce::String text;
        juce::String helpKey;
    };
    // The cases run in order on one page, and each relies on the state left by the ones before: a
    // second click turns a step off, the first paste comes before any copy, and "follow" is
    // clicked only after the arranger is turned on. The help key of mute and solo is the lane's
    // parameter id.
    const std::vector<Case> cases {
        { [&] { s.mouse->click (grid.getStepButton (kKick, 0)); }, "Kick step 1: on", "action.step" },
        { [&] { s.mouse->click (grid.getStepButton (kKick, 0)); }, "Kick step 1: off", "action.step" },
        { [&] { s.mouse->click (grid.getStepButton (3, 8)); }, "Closed Hat step 9: on", "action.step" },
        { [&] { s.mouse->drag (grid.getStepButton (3, 8), { 19, 19 }, { 19, 28 }); }, "Closed Hat step 9: volume 85%", "action.stepvolume" },
        { [&] { s.mouse->click (grid.getSlotButton (4)); }, "Open Hat sample: slot 2", "action.sampleslot" },
        { [&] { for (int i = 0; i < 3; ++i) s.mouse->click (grid.getSlotButton (4)); }, "Open Hat sample: per-step", "action.sampleslot" },
        { [&] { s.mouse->click (grid.getStepButton (4, 2)); }, "Open Hat step 3: slot 1", "action.step" },
        { [&] { for (int i = 0; i < 4; ++i) s.mouse->click (grid.getStepButton (4, 2)); }, "Open Hat step 3: off", "action.step" },
        { [&] { s.mouse->click (grid.getMuteButton (kSnare)); }, "Snare muted", snareMute },
        { [&] { s.mouse->click (grid.getMuteButton (kSnare)); }, "Snare unmuted", snareMute },
        { [&] { s.mouse->click (grid.getSoloButton (7)); }, "Cymbal solo on", cymbalSolo },
        { [&] { s.mouse->click (grid.getSoloButton (7)); }, "Cymbal solo off", cymbalSolo },
        { [&] { s.mouse->click (child ("random")); }, "Random pattern", "action.randomize" },
        { [&] { s.mouse->click (child ("mutate")); }, "Mutate", "action.mutate" },
        { [&] { grid.getLaneFilterBox().setSelectedId (7, juce::sendNotificationSync); }, "Lane filter: Tom", "action.lanefilter" },
        { [&] { s.mouse->click (child ("shiftleft")); }, "Shifted left", "action.shiftleft" },
        { [&] { s.mouse->click (child ("shiftright")); }, "Shifted right", "action.shiftright" },
        { [&] { s.mouse->click (child ("paste")); }, "Clipboard empty", "action.paste" },
        { [&] { s.mouse->click (child ("copy")); }, "Copied scene", "action.copy" },
        { [&] { s.mouse->click (child ("paste")); }, "Pasted scene", "action.paste" },
        { [&] { s.mouse->click (child ("clear")); }, "Cleared scene", "action.clear" },
        { [&] { s.mouse->click (grid.getSceneSelector().getButton (3)); }, "Editing scene 4", "action.scene" },
        { [&] { s.engine.set (ParamIds::arrangerOn, 1.0f); grid.timerCallback(); s.mouse->click (child ("follow")); },
          "Follow: on", "action.arrangerfollow" },
        { [&] { s.mouse->click (child ("follow")); }, "Follow: off", "action.arrangerfollow" },
    };

    for (const auto& c : cases)
    {
        c.act();
        // withHelp joins the action's text with the help behind its key, so both parts are checked
        // at once.
        EXPECT_EQ (s.status(), withHelp (c.text, c.helpKey));
    }
}

TEST (GridPageMessages, ValueControlsSpeakOnlyUnderTheHand)
{
    GridOnScreen s;
    s.editor->showFeedback ("before");

    // The known status shows that automation moving the slider writes nothing.
    s.engine.set (ParamIds::swing, 0.3f); // automation moves the slider silently
    EXPECT_EQ (s.status(), "before");

    auto& swing = *dynamic_cast<juce::Slider*> (s.grid.findChildWithID ("swing"));
    s.mouse->drag (swing, { 2, 13 }, { 35, 13 }); // the user drags it to the middle
    // The expected percent is the slider's own value rounded to the nearest whole percent, so the
    // check does not depend on where exactly the drag lands.
    EXPECT_EQ (s.status(), withHelp ("Swing: " + juce::String ((int) std::nearbyint (swing.getValue() * 100.0)) + "%", ParamIds::swing));
    EXPECT_NEAR (s.parameter (ParamIds::swing), swing.getValue(), 1.0e-6);
}

TEST (GridPageMessages, PickingASceneUnderAHostSceneOverrideSaysPlaybackFollowsTheHost)
{
    GridOnScreen s;
    // The host parameter is 1-based and the engine's hostScene is zero-based, so 2.0 reads as 1.
    s.engine.set (ParamIds::scene, 2.0f); // the host's scene parameter, 1-based
    ASSERT_EQ (s.drum().hostScene.load(), 1);

    s.mouse->click (s.grid.getSceneSelector().getButton (3));
    // While the host's scene override is in force, the message replaces the help text rather than
    // appending it.
    EXPECT_EQ (s.status(), "Editing scene 4 - playback follows the host Scene parameter");

    s.engine.set (ParamIds::arrangerOn, 1.0f); // with the arranger on, the scene button speaks as usual
    s.mouse->click (s.grid.getSceneSelector().getButton (4));
    EXPECT_EQ (s.status(), withHelp ("Editing scene 5", "action.scene"));
}

TEST (GridPageMessages, LaneClockBoxesReportStepsOverLengths)
{
    GridOnScreen s;
    auto& drum = s.drum();
    drum.polymeterOn = true;
    drum.laneStepsPerScene[0][kKick] = 8;
    drum.laneLengthsPerScene[0][kKick] = 4;
    s.grid.timerCallback();

    // The same drag as in the lane box test: 8 over 4 becomes 6 over 3.
    s.mouse->drag (s.grid.getLaneLengthBox (kKick), { 17, 9 }, { 17, 21 });
    EXPECT_EQ (s.status(), withHelp ("Kick: 6 steps over 3", "action.lanelength"));

    // 132 px down is 11 units: 16 goes to 5, and the steps, equal to the length, follow it. With
    // steps equal to the length the message reads as a loop length instead of a ratio.
    s.mouse->drag (s.grid.getLaneLengthBox (kSnare), { 17, 9 }, { 17, 141 }); // 16 over 16 down to 5
    EXPECT_EQ (drum.laneStepsPerScene[0][kSnare], 5);
    EXPECT_EQ (s.status(), withHelp ("Snare: loop length 5 of 16", "action.lanelength"));

    // 12 px up gives one more step: 6 over 5.
    s.mouse->drag (s.grid.getLaneStepsBox (kSnare), { 17, 9 }, { 17, -3 });
    EXPECT_EQ (s.status(), withHelp ("Snare: 6 steps over 5", "action.lanesteps"));
}
