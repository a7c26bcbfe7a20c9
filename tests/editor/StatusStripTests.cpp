// The status strip: messages pass a gate, live 2 seconds (60 ticks of the 30 Hz clock, driven here by hand),
// carry their control's help text, and give way to the sticky warning, which comes back when they run out.

#include "EditorRig.h"

#include "editor/Theme.h"

#include <thread>

namespace
{
const juce::String kWelcome = "Welcome to Tinkerbeat. Let's have some fun!";
}

// Sixty ticks of the hand-driven 30 Hz clock make the 2 seconds. After 59 ticks the welcome still
// shows, and the 60th tick removes it. With no sticky warning set, the strip is then left empty.
TEST (StatusStrip, WelcomeMessageLivesExactlyTwoSeconds)
{
    EditorRig rig;
    EXPECT_EQ (rig.stripText(), kWelcome);
    // A message shows in the active theme's ordinary text colour, not the warning colour that the
    // sticky warning uses.
    EXPECT_EQ (rig.stripColour(), Theme::gActive->text);

    rig.tick (59);
    EXPECT_EQ (rig.stripText(), kWelcome);
    rig.tick();
    EXPECT_EQ (rig.stripText(), "");
}

TEST (StatusStrip, TheClockRunsOnlyWhileAMessageCountsDown)
{
    EditorRig rig;
    EXPECT_TRUE (rig.editor->messageClockRunning()) << "the welcome message counts down";
    rig.clearWelcome();
    // Once no message is counting down, the clock must be stopped, so that an idle editor gets no
    // timer callbacks.
    EXPECT_FALSE (rig.editor->messageClockRunning()) << "the clock woke the idle window";

    rig.editor->setStickyWarning ("Missing sample(s): Kick 1");
    EXPECT_FALSE (rig.editor->messageClockRunning()) << "a warning stays without a clock";

    // The clock starts again with the next message and, running by itself, lets it go.
    rig.editor->showFeedback ("Saved");
    EXPECT_TRUE (rig.editor->messageClockRunning());
    // Here the clock is not ticked by hand: pumpUntil runs the real message loop for up to 10
    // seconds. This shows that the clock started by showFeedback ends the message by itself, and
    // that the warning then returns.
    EXPECT_TRUE (pumpUntil ([&rig] { return rig.stripText() != "Saved"; }, 10000)) << "the message never ran out";
    EXPECT_EQ (rig.stripText(), "Missing sample(s): Kick 1");
    EXPECT_FALSE (rig.editor->messageClockRunning());
}

TEST (StatusStrip, NewMessageReplacesTheShownOneAndRestartsItsLife)
{
    EditorRig rig;
    // After 50 of the welcome's 60 ticks, only 10 remain. A new message must reset the count, so
    // 59 more ticks still leave it showing.
    rig.tick (50);
    rig.editor->showFeedback ("Second");
    EXPECT_EQ (rig.stripText(), "Second");

    rig.tick (59);
    EXPECT_EQ (rig.stripText(), "Second") << "the new message must get its own 2 seconds";
    rig.tick();
    EXPECT_EQ (rig.stripText(), "");
}

TEST (StatusStrip, HelpTextFollowsTheMessageWhenTheKeyHasOne)
{
    EditorRig rig;
    struct Row
    {
        const char* key;
        const char* shown;
    };
    // The known key adds its help text after " - ". An unknown key and an empty key both leave the
    // message as it was given.
    for (const auto row : { Row { "action.bpm", "BPM: 120 - Tempo of the Standalone transport, in beats per minute." },
                            Row { "action.no-such-key", "BPM: 120" },
                            Row { "", "BPM: 120" } })
    {
        rig.editor->showFeedback ("BPM: 120", row.key);
        EXPECT_EQ (rig.stripText(), row.shown) << "key '" << row.key << "'";
    }
}

TEST (StatusStrip, MessagesWhileAStateIsAppliedNeitherShowNorDisturbTheShownOne)
{
    EditorRig rig;
    // Thirty ticks here and 30 after the dropped messages add up to exactly 60. The welcome must
    // end then, which proves that neither dropped call restarted its count.
    rig.tick (30);

    rig.processor->applyingState = true;
    rig.editor->showFeedback ("from a listener");
    rig.editor->showFeedback ("from a listener", "action.play");
    rig.processor->applyingState = false;

    EXPECT_EQ (rig.stripText(), kWelcome);
    rig.tick (30);
    EXPECT_EQ (rig.stripText(), "") << "the dropped messages must not have restarted the welcome's life";
}

TEST (StatusStrip, StickyWarningGivesWayToMessagesAndComesBackInTheWarningColour)
{
    EditorRig rig;
    rig.clearWelcome();

    rig.editor->setStickyWarning ("Missing sample(s): a.wav");
    EXPECT_EQ (rig.stripText(), "Missing sample(s): a.wav") << "the warning shows at once";
    EXPECT_EQ (rig.stripColour(), Theme::warningColour (*Theme::gActive));

    rig.editor->showFeedback ("Saved");
    EXPECT_EQ (rig.stripText(), "Saved");
    EXPECT_EQ (rig.stripColour(), Theme::gActive->text);

    // Sixty ticks end "Saved"; the stored warning then shows again, back in the warning colour.
    rig.tick (60);
    EXPECT_EQ (rig.stripText(), "Missing sample(s): a.wav");
    EXPECT_EQ (rig.stripColour(), Theme::warningColour (*Theme::gActive));

    // An empty warning clears it. With no message counting down, the strip empties straight away
    // rather than on a later tick.
    rig.editor->setStickyWarning ({});
    EXPECT_EQ (rig.stripText(), "") << "clearing the warning with no message showing empties the strip at once";
}

TEST (StatusStrip, StickyWarningIsNotGatedAndWaitsBehindAShownMessage)
{
    EditorRig rig;
    // Unlike showFeedback, setStickyWarning is kept while a state is being applied. It is stored
    // but waits until the welcome has gone.
    rig.processor->applyingState = true;
    rig.editor->setStickyWarning ("Missing sample(s): b.wav");
    rig.processor->applyingState = false;

    EXPECT_EQ (rig.stripText(), kWelcome) << "the welcome still has its 2 seconds";
    rig.clearWelcome();
    EXPECT_EQ (rig.stripText(), "Missing sample(s): b.wav");
}

TEST (StatusStripOnScreen, AnchoredMessageSpeaksOnlyWhileTheMouseIsOnItsControl)
{
    EditorRig rig;
    OnScreen screen (*rig.editor);
    ASSERT_TRUE (screen.hasWindow()) << "needs a display: run under xvfb-run";
    rig.clearWelcome();

    auto& control = rig.editor->savePresetButton;
    // Hovering a different control first means that the anchored message arrives while the mouse
    // is away from its anchor, so it is dropped.
    screen.hover (rig.editor->prevPresetButton);
    rig.editor->showFeedback (control, "Volume: 3 dB", "");
    EXPECT_EQ (rig.stripText(), "") << "a change while the mouse is elsewhere comes from automation or code";

    screen.hover (control);
    rig.editor->showFeedback (control, "Volume: 3 dB", "");
    EXPECT_EQ (rig.stripText(), "Volume: 3 dB");

    // The mouse over a child of the anchor does not count as over the anchor itself.
    screen.hover (rig.editor->drumTab);
    // The strip keeps "Volume: 3 dB", because the dropped message neither replaces nor clears what
    // is shown.
    rig.editor->showFeedback (rig.editor->content, "Not me", "");
    EXPECT_EQ (rig.stripText(), "Volume: 3 dB");
}

TEST (StatusStrip, HostStateRestoreSetsAndClearsTheMissingSamplesWarning)
{
    EditorRig rig;
    rig.clearWelcome();
    rig.processor->setStateInformation (nullptr, 0); // nothing: no callback, no change

    const auto restore = [&] (const juce::String& text) { rig.processor->setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8()); };

    // samplePaths holds one list per entry, and the empty middle list adds nothing. The warning
    // names each missing file by its file name alone, in order, joined with ", ".
    restore (R"({"samplePaths": [["/gone/Old Kick.wav"], [], ["/gone/Clap 9.wav"]]})");
    EXPECT_EQ (rig.stripText(), "Missing sample(s): Old Kick.wav, Clap 9.wav");
    EXPECT_EQ (rig.stripColour(), Theme::warningColour (*Theme::gActive));

    restore (R"({"samplePaths": []})");
    EXPECT_EQ (rig.stripText(), "") << "a restore with every sample found clears the warning";
}

TEST (StatusStrip, StateRestoredOffTheMessageThreadIsHandledOnIt)
{
    EditorRig rig;
    rig.clearWelcome();
    // missingSamples is set directly, so that only the hop from the host thread is under test, not
    // the loading of samples.
    rig.processor->missingSamples = { "Snare X.wav" };

    std::thread hostThread ([&] { rig.processor->onStateRestored(); });
    hostThread.join();
    EXPECT_EQ (rig.stripText(), "") << "the pages were touched off the message thread";

    // settle runs the message loop, which delivers the hop posted from the host thread, so the
    // warning appears only now.
    OnScreen::settle (50);
    EXPECT_EQ (rig.stripText(), "Missing sample(s): Snare X.wav");

    // A restore whose hop arrives after the window has closed does nothing.
    std::thread lateThread ([&] { rig.processor->onStateRestored(); });
    lateThread.join();
    // The editor is destroyed while the second hop is still queued. The hop must then find no
    // editor, and the editor must have cleared onStateRestored as it closed.
    rig.editor.reset();
    OnScreen::settle (50);
    EXPECT_FALSE (rig.processor->onStateRestored) << "the closed editor left its callback behind";
}
