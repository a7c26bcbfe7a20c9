// What the window leaves behind and what it does while idle: a dialog still open when it closes is freed, page
// tooltips are shown while the pointer is over the window, and the 30 Hz clock asks for no repaint once no message
// counts down.

#include "EditorRig.h"

#include "editor/InlineDialog.h"
#include "support/RepaintRecorder.h"

TEST (EditorLifecycle, DialogStillOpenWhenTheWindowClosesIsFreed)
{
    EditorRig rig;

    // Shown as the preset row's save prompt shows it: created with new, owned by nobody but its own answer.
    auto* dialog = new InlineDialog ("Save Preset", "Name for the preset:");
    rig.editor->content.addAndMakeVisible (dialog);
    dialog->addTextEditor ("name", "", "Preset name:");
    dialog->addButton ("Save As", 1);
    dialog->addButton ("Cancel", 0);
    dialog->onResult = [] (int, InlineDialog* d) { delete d; };
    juce::Component::SafePointer<InlineDialog> watch (dialog);

    // An answered dialog is gone, and the window's cleanup must not touch it twice.
    auto* answered = new InlineDialog ("Are you sure?", "");
    rig.editor->content.addAndMakeVisible (answered);
    answered->onResult = [] (int, InlineDialog* d) { delete d; };
    answered->onResult (0, answered);

    rig.editor.reset();
    EXPECT_EQ (watch.getComponent(), nullptr) << "the open dialog outlived its window";
    delete watch.getComponent();
}

namespace
{
juce::TooltipWindow* tooltipWindowOf (TinkerbeatAudioProcessorEditor& editor)
{
    for (auto* child : editor.content.getChildren())
        if (auto* window = dynamic_cast<juce::TooltipWindow*> (child))
            return window;
    return nullptr;
}
} // namespace

TEST (EditorLifecycle, TooltipWindowAsksForThePointerOnlyWhileThePointerIsOverTheWindow)
{
    EditorRig rig;
    DesktopUser user (*rig.editor);
    dispatchPendingMessages();
    EXPECT_EQ (tooltipWindowOf (*rig.editor), nullptr) << "a tooltip window polls the pointer in an untouched window";

    user.moveTo (rig.editor->drumTab, { 30, 30 });
    dispatchPendingMessages();
    EXPECT_NE (tooltipWindowOf (*rig.editor), nullptr) << "the pointer came, the tooltips did not";

    user.moveTo (*rig.editor, { -20, -20 });
    dispatchPendingMessages();
    EXPECT_EQ (tooltipWindowOf (*rig.editor), nullptr) << "the pointer left, the tooltip window stayed";
}

TEST (EditorOnScreen, TooltipOfAPageControlAppearsOverTheContent)
{
    EditorRig rig;
    OnScreen screen (*rig.editor);
    ASSERT_TRUE (screen.hasWindow()) << "needs a display: run under xvfb-run";

    juce::TextButton control ("Random");
    control.setTooltip ("Fill the lanes with a new pattern");
    rig.editor->drumTab.addAndMakeVisible (control);
    control.setBounds (40, 80, 80, 26);

    screen.hover (control);
    ASSERT_TRUE (pumpUntil ([&] { return tooltipWindowOf (*rig.editor) != nullptr; }, 2000))
        << "the editor has no tooltip window while the pointer is over it";

    // The window exists only while the pointer is over the editor: it is looked up afresh after every turn of the
    // message loop rather than held.
    const auto tipShowing = [&]
    {
        const auto* tip = tooltipWindowOf (*rig.editor);
        return tip != nullptr && tip->isVisible();
    };
    for (int i = 0; i < 40 && ! tipShowing(); ++i)
        OnScreen::settle (50);

    ASSERT_TRUE (tipShowing()) << "no tooltip within 2 s of hovering";
    EXPECT_EQ (tooltipWindowOf (*rig.editor)->getTipFor (control), "Fill the lanes with a new pattern");
    rig.editor->drumTab.removeChildComponent (&control);
}

TEST (EditorLifecycle, IdleClockAsksForNoRepaint)
{
    EditorRig rig;
    RepaintRecorder repaints (rig.editor->content);

    rig.clearWelcome();
    repaints.clear();

    rig.tick (300);            // ten seconds of the clock, by hand
    OnScreen::settle (500);    // and the running timer, fifteen ticks more
    EXPECT_EQ (repaints.area(), 0) << "the idle window asked for repaints";

    // The recorder does see the strip's repaints: a message, then its expiry.
    rig.editor->showFeedback ("Saved");
    EXPECT_GT (repaints.area(), 0);

    repaints.clear();
    rig.tick (59);
    EXPECT_EQ (repaints.area(), 0) << "the clock repainted while counting the message down";
    rig.tick();
    EXPECT_GT (repaints.area(), 0) << "the expired message was not cleared from the screen";
}
