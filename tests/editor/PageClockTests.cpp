// What an open editor runs while it rests: only the page in front ticks, and a page brought back to the front
// shows what changed while it was hidden at once, before any tick, without replaying what it missed.

#include "EditorRig.h"

#include "editor/ArrangerTimeline.h"
#include "pages/MeterBallistics.h"

#include <functional>

namespace
{
enum Tab
{
    grid,
    arranger,
    kit,
    sample,
    mixer,
    effects,
    settings,
    numTabs
};

std::array<bool, numTabs> clocksRunning (TinkerbeatAudioProcessorEditor& editor)
{
    return { editor.drumTab.isClockTicking(),   editor.arrangerTab.isClockTicking(), editor.kitTab.isClockTicking(),
             editor.sampleTab.isClockTicking(), editor.mixerTab.isClockTicking(),   editor.fxTab.isClockTicking(),
             editor.settingsTab.isClockTicking() };
}

/** Shows the page, then another one, so that `tab` has been in front and is hidden now. */
void showThenHide (TinkerbeatAudioProcessorEditor& editor, int tab)
{
    editor.tabs.setCurrentTabIndex (tab);
    editor.tabs.setCurrentTabIndex (tab == kit ? grid : kit);
}
} // namespace

TEST (PageClocks, OnlyThePageInFrontTicks)
{
    EditorRig rig;
    auto& tabs = rig.editor->tabs;
    for (const int shown : { grid, kit, settings, mixer, arranger, effects, sample, grid })
    {
        tabs.setCurrentTabIndex (shown);
        const auto running = clocksRunning (*rig.editor);
        for (int tab = 0; tab < numTabs; ++tab)
            EXPECT_EQ (running[(size_t) tab], tab == shown)
                << tabs.getTabNames()[tab] << " page, with " << tabs.getTabNames()[shown] << " in front";
    }
}

TEST (PageClocks, ThePageInFrontTicksOnItsOwnWithAndWithoutAWindow)
{
    // Without a window (an editor painted into an image) the page's timer ticks it; in a window, the window's
    // refresh clock. Either way the mixer takes the level the engine raised.
    EditorRig rig;
    rig.editor->tabs.setCurrentTabIndex (mixer);
    auto& level = rig.processor->laneLevels[2];

    // One turn of the message loop may hold more than one tick on a slow machine: a bar may have begun to fall.
    const auto fallOfTwoTicks = MeterBallistics::barFraction (MeterBallistics::kFallPerTick * MeterBallistics::kFallPerTick);

    level = 1.0f;
    EXPECT_TRUE (pumpUntil ([&level] { return level.load() == 0.0f; }, 5000)) << "no tick without a window";
    EXPECT_GE (rig.editor->mixerTab.faders[2].level, fallOfTwoTicks);

    // Another lane in the window, so that its fader cannot show what the first part left.
    DesktopUser user (*rig.editor);
    auto& windowLevel = rig.processor->laneLevels[3];
    windowLevel = 1.0f;
    EXPECT_TRUE (pumpUntil ([&windowLevel] { return windowLevel.load() == 0.0f; }, 5000)) << "no tick in a window";
    EXPECT_GE (rig.editor->mixerTab.faders[3].level, fallOfTwoTicks);
}

TEST (PageClocks, APageBroughtBackShowsWhatChangedWhileItWasHiddenBeforeAnyTick)
{
    const struct
    {
        int tab;
        std::function<void (TinkerbeatAudioProcessor&)> changeElsewhere;
        std::function<bool (TinkerbeatAudioProcessorEditor&)> showsIt;
    } cases[] = {
        { grid, [] (auto& p) { p.drumProcessor.polymeterOn = true; },
          [] (auto& e) { return e.drumTab.getLaneStepsBox (0).isVisible(); } },
        { arranger, [] (auto& p) { p.drumProcessor.polymeterOn = true; },
          [] (auto& e) { return e.arrangerTab.getTimeline().getLengthStepper().format.contains ("loop"); } },
        { sample, [] (auto& p) { p.drumProcessor.selectedLane = 5; p.drumProcessor.selectedSlot = 2; },
          [] (auto& e) { return e.sampleTab.slotCombo.getSelectedId() == 5 * 4 + 2 + 1; } },
        { effects, [] (auto& p) { p.fxSection.reverbMuted = true; },
          [] (auto& e) { return e.fxTab.reverbMuteButton.getToggleState(); } },
        { settings, [] (auto& p) { p.drumProcessor.polymeterOn = true; },
          [] (auto& e) { return e.settingsTab.polyToggle.getToggleState(); } },
    };

    for (const auto& c : cases)
    {
        EditorRig rig;
        const auto name = rig.editor->tabs.getTabNames()[c.tab];
        showThenHide (*rig.editor, c.tab);

        c.changeElsewhere (*rig.processor);
        ASSERT_FALSE (c.showsIt (*rig.editor)) << "the hidden " << name << " page followed the change";

        rig.editor->tabs.setCurrentTabIndex (c.tab);
        EXPECT_TRUE (c.showsIt (*rig.editor)) << "the " << name << " page waited for its clock";
    }
}

TEST (PageClocks, MetersBroughtBackStartFromWhatPlaysNotFromALevelHeldWhileHidden)
{
    const struct
    {
        int tab;
        std::function<std::atomic<float>& (TinkerbeatAudioProcessor&)> level;
        std::function<float (TinkerbeatAudioProcessorEditor&)> bar;
    } cases[] = {
        { mixer, [] (auto& p) -> auto& { return p.laneLevels[2]; }, [] (auto& e) { return e.mixerTab.faders[2].level; } },
        { mixer, [] (auto& p) -> auto& { return p.masterLevel; }, [] (auto& e) { return e.mixerTab.masterFader.level; } },
        { effects, [] (auto& p) -> auto& { return p.fxSection.reverbReturnLevel; },
          [] (auto& e) { return e.fxTab.reverbMeter.level; } },
        { effects, [] (auto& p) -> auto& { return p.fxSection.compGainReduction; },
          [] (auto& e) { return e.fxTab.compMeter.level; } },
    };

    for (const auto& c : cases)
    {
        EditorRig rig;
        auto& editor = *rig.editor;
        const auto name = editor.tabs.getTabNames()[c.tab];
        showThenHide (editor, c.tab);

        // A level the engine raised while nobody read it: the sound that made it may be long gone.
        c.level (*rig.processor) = 30.0f;
        editor.tabs.setCurrentTabIndex (c.tab);
        EXPECT_EQ (c.bar (editor), 0.0f) << name << ": the meter showed a level held while it was hidden";
        EXPECT_EQ (c.level (*rig.processor).load(), 0.0f) << name << ": the stale level would show at the next tick";

        // What plays from now on fills the bar at the next tick, as before (30 is over full scale on every meter).
        c.level (*rig.processor) = 30.0f;
        editor.mixerTab.timerCallback();
        editor.fxTab.timerCallback();
        EXPECT_EQ (c.bar (editor), 1.0f) << name;
    }
}

TEST (PageClocks, TheKitPageBroughtBackDoesNotFlashHitsItMissed)
{
    EditorRig rig;
    auto& page = rig.editor->kitTab;
    auto& drums = rig.processor->drumProcessor;
    showThenHide (*rig.editor, kit);

    drums.triggerLiveHit (3, 1.0f); // long over by the time anyone looks
    rig.editor->tabs.setCurrentTabIndex (kit);
    page.timerCallback();
    EXPECT_EQ (page.flashLevels[3][0], 0.0f) << "a hit from while the page was hidden flashed";

    drums.triggerLiveHit (3, 1.0f);
    page.timerCallback();
    EXPECT_GT (page.flashLevels[3][0], 0.0f) << "a hit while the page shows must flash";
}
