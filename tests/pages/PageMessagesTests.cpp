// The mixer, effects and settings pages inside the editor: what their controls say in the status strip when a
// user works them, the silence of value changes that come from the host, and the theme button that names the
// theme however it was switched.

#include "editor/EditorRig.h"
#include "pages/PageTestSupport.h"
#include "support/ScopedTheme.h"
#include "support/StatusMessages.h"
#include "hosting/SetParameter.h"

#include <gtest/gtest.h>

namespace
{
using PageTest::runMessageLoopFor;

/** The editor in a window, showing one page, with the welcome message gone. */
struct PageInEditor : ::testing::Test
{
    // The user is built on the rig's editor, which works only because the rig is declared before
    // it and so is built first. Windowed tests stay hidden unless they ask to be on screen.
    explicit PageInEditor (DesktopUser::Placement placement = DesktopUser::Placement::hidden) : user (*rig.editor, placement) {}

    void show (juce::Component& page)
    {
        // Finds the tab whose content is this page and clicks its button, as a user would, instead
        // of switching tabs in code.
        auto& bar = rig.editor->tabs.getTabbedButtonBar();
        for (int i = 0; i < bar.getNumTabs(); ++i)
            if (rig.editor->tabs.getTabContentComponent (i) == &page)
                user.click (*bar.getTabButton (i));
        ASSERT_TRUE (page.isShowing());
        // The welcome message is cleared once the page shows, so every later strip text comes from
        // the test's own actions.
        rig.clearWelcome();
        ASSERT_TRUE (rig.stripText().isEmpty());
    }

    // Declared before the rig, so the dark theme is already in effect when the editor is built and
    // still in effect until after it is destroyed.
    ScopedTheme theme { Theme::kDark };
    EditorRig rig;
    PageTest::PageUser user;
};

/** The editor on the screen, for tests that type into its pages: the keyboard focus is the display's. */
struct PageInEditorOnScreen : PageInEditor
{
    PageInEditorOnScreen() : PageInEditor (DesktopUser::Placement::onScreen) {}
};

TEST_F (PageInEditor, MixerSaysWhatTheUserChangedAndStaysSilentForTheHost)
{
    const auto closedHatMute = DrumLanes::paramId (DrumLanes::closedHat, LaneSuffix::mute);

    auto& mixer = rig.editor->mixerTab;
    show (mixer);

    // Each click and drag is followed by a check of the strip's text and the help key it carries.
    user.click (mixer.viewButtons[0]);
    EXPECT_EQ (rig.stripText(), withHelp ("Mixer view: EQ", "action.mixerview"));

    user.dragVertically (mixer.faders[3], -30);
    EXPECT_TRUE (rig.stripText().startsWith ("Closed Hat Vol: ")) << rig.stripText();
    EXPECT_TRUE (rig.stripText().contains (" dB")) << rig.stripText();

    user.dragVertically (mixer.masterEqLowKnob, -20);
    // The alt-click resets the master low band, and the strip reads the restored default, +0.0 dB.
    user.click (mixer.masterEqLowKnob, juce::ModifierKeys::altModifier);
    EXPECT_EQ (rig.stripText(), withHelp ("Master Low: +0.0 dB", ParamIds::masterEqLow));

    // The strip is cleared again, so anything shown after the host's changes could only come from
    // those changes.
    rig.clearWelcome();
    setParameter (rig.processor->parameters, DrumLanes::paramId (DrumLanes::kick, LaneSuffix::volume), 0.2f);
    setParameter (rig.processor->parameters, ParamIds::masterEqMid, -3.0f);
    runMessageLoopFor (50);
    EXPECT_NEAR (mixer.faders[0].getValue(), 0.2, 1.0e-6) << "the fader follows the host";
    // The host's changes move the controls but write nothing to the strip.
    EXPECT_TRUE (rig.stripText().isEmpty()) << "automation is not announced: " << rig.stripText();

    // A mute from the host moves the switch silently; the user's click on it is announced.
    setParameter (rig.processor->parameters, closedHatMute, 1.0f);
    runMessageLoopFor (50);
    EXPECT_TRUE (mixer.muteButtons[3].getToggleState());
    EXPECT_TRUE (rig.stripText().isEmpty()) << rig.stripText();
    // The switch already shows muted from the host, so the user's click unmutes it and that click
    // is announced.
    user.click (mixer.muteButtons[3]);
    EXPECT_EQ (rig.stripText(), withHelp ("Closed Hat unmuted", closedHatMute));
}

TEST_F (PageInEditorOnScreen, EffectsPageSaysWhatTheUserChanged)
{
    auto& fx = rig.editor->fxTab;
    show (fx);

    user.click (fx.delayMuteButton);
    EXPECT_EQ (rig.stripText(), withHelp ("Delay muted", "action.fxmute"));
    user.click (fx.compBypassButton);
    EXPECT_EQ (rig.stripText(), withHelp ("Comp bypassed", "action.fxmute"));
    // A second click on the bypass switch turns the compressor back on, and the message says so.
    user.click (fx.compBypassButton);
    EXPECT_EQ (rig.stripText(), withHelp ("Comp enabled", "action.fxmute"));

    user.dragVertically (fx.delayFeedbackKnob, -20);
    EXPECT_TRUE (rig.stripText().startsWith ("Delay Feedback: 0.")) << rig.stripText();

    // The combo's change arrives as a message, so the test waits up to 5000 for the strip instead
    // of checking at once.
    user.typeKey (fx.verbModeBox, juce::KeyPress (juce::KeyPress::downKey));
    ASSERT_TRUE (PageTest::pumpUntil ([&] { return rig.stripText().startsWith ("Reverb Mode: "); }, 5000));
    // The strip names whatever mode the combo now shows, so the check does not depend on the order
    // of the modes.
    EXPECT_EQ (rig.stripText(), withHelp ("Reverb Mode: " + fx.verbModeBox.getText(), ParamIds::verbMode));

    rig.clearWelcome();
    setParameter (rig.processor->parameters, ParamIds::verbSize, 0.9f);
    runMessageLoopFor (50);
    EXPECT_NEAR (fx.verbSizeKnob.getValue(), 0.9, 1.0e-6);
    EXPECT_TRUE (rig.stripText().isEmpty()) << rig.stripText();
}

TEST_F (PageInEditorOnScreen, SettingsPageSaysWhatTheUserChanged)
{
    auto& settings = rig.editor->settingsTab;
    show (settings);

    user.click (settings.midiOutToggle);
    EXPECT_EQ (rig.stripText(), withHelp ("MIDI Out: off", ParamIds::midiOut));

    user.click (settings.polyToggle);
    EXPECT_EQ (rig.stripText(), withHelp ("Polyrhythm: on", "action.polyrhythm"));
    user.click (settings.phaseButton);
    EXPECT_EQ (rig.stripText(), withHelp ("Poly phase: Drift", "action.polyphase"));

    auto& kickNote = settings.noteSteppers[0];
    // A click 5 px from the right edge of the kick's note stepper steps it up, and the strip gives
    // the note number with its name.
    user.click (kickNote, { kickNote.getWidth() - 5, kickNote.getHeight() / 2 });
    EXPECT_EQ (rig.stripText(), withHelp ("Kick MIDI Note: 37 (C#2)",
                                          DrumLanes::paramId (DrumLanes::kick, LaneSuffix::midiNote)));

    user.typeKey (settings.outputCombos[1], juce::KeyPress (juce::KeyPress::downKey));
    ASSERT_TRUE (PageTest::pumpUntil ([&] { return rig.stripText().startsWith ("Snare Audio Out"); }, 5000));
    EXPECT_EQ (rig.stripText(), withHelp ("Snare Audio Out: 2 Not Mapped. Enable this output in your host.",
                                          DrumLanes::paramId (DrumLanes::snare, LaneSuffix::audioOut)));

    // The link's URL handler is replaced with one that does nothing, so the click produces only
    // the message.
    settings.makerLink.openUrl = [] (const juce::URL&) {};
    user.click (settings.makerLink);
    EXPECT_EQ (rig.stripText(), withHelp ("Opening Vantrel Audio...", "action.vantrel"));
}

TEST_F (PageInEditor, ThemeButtonSwitchesTheThemeAndNamesItHoweverItWasSwitched)
{
    auto& settings = rig.editor->settingsTab;
    show (settings);
    ASSERT_EQ (Theme::gActive, &Theme::kDark);
    EXPECT_EQ (settings.themeButton.getButtonText(), "Dark");

    user.click (settings.themeButton);
    EXPECT_EQ (Theme::gActive, &Theme::kLight);
    // Theme index 0 is the light theme and 1 the dark one. The editor keeps the index that was
    // chosen.
    EXPECT_EQ (rig.editor->currentThemeIndex(), 0) << "the choice is stored";
    EXPECT_EQ (settings.themeButton.getButtonText(), "Light");
    EXPECT_EQ (rig.stripText(), withHelp ("Theme: Light", "action.theme"));

    // A scripted run switches the theme through the editor: the button follows.
    rig.editor->setTheme (1);
    EXPECT_EQ (settings.themeButton.getButtonText(), "Dark");

    user.click (settings.themeButton);
    EXPECT_EQ (Theme::gActive, &Theme::kLight);
    EXPECT_EQ (settings.themeButton.getButtonText(), "Light");
}
} // namespace
