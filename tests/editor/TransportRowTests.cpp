// The standalone's transport row, clicked as a user clicks it: Play starts and stops the engine's own transport,
// the stepper sets its tempo, and each tells the status strip what happened.

#include "EditorRig.h"

namespace
{
juce::Button* stepperButton (StepperControl& stepper, const juce::String& text)
{
    for (auto* child : stepper.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}
} // namespace

TEST (TransportRowOnScreen, PlayButtonStartsAndStopsTheStandaloneTransport)
{
    EditorRig rig (Wrapper::standalone);
    {
        OnScreen screen (*rig.editor);
        ASSERT_TRUE (screen.hasWindow()) << "needs a display: run under xvfb-run";
        ASSERT_EQ (rig.editor->playButton.getButtonText(), "Play");

        screen.click (rig.editor->playButton);
        EXPECT_TRUE (rig.processor->standalonePlaying.load());
        EXPECT_EQ (rig.editor->playButton.getButtonText(), "Stop");
        EXPECT_EQ (rig.stripText(), "Transport: Playing - Start or stop the Standalone transport.");
    }

    // A window opened while the transport runs offers to stop it.
    rig.reopenEditor();
    EXPECT_EQ (rig.editor->playButton.getButtonText(), "Stop");
    {
        OnScreen screen (*rig.editor);
        screen.click (rig.editor->playButton);
        EXPECT_FALSE (rig.processor->standalonePlaying.load());
        EXPECT_EQ (rig.editor->playButton.getButtonText(), "Play");
        EXPECT_EQ (rig.stripText(), "Transport: Stopped - Start or stop the Standalone transport.");
    }

    // Started from elsewhere (the scripted runs), the button follows when asked to.
    rig.processor->setStandalonePlaying (true);
    rig.editor->updatePlayButtonText();
    EXPECT_EQ (rig.editor->playButton.getButtonText(), "Stop");
    rig.processor->setStandalonePlaying (false);
}

TEST (TransportRowOnScreen, TempoStepperSetsTheStandaloneTempo)
{
    EditorRig rig (Wrapper::standalone);
    auto& editor = *rig.editor;
    OnScreen screen (editor);
    ASSERT_TRUE (screen.hasWindow()) << "needs a display: run under xvfb-run";
    EXPECT_EQ (editor.bpmStepper.getValue(), 120.0) << "the stepper shows the engine's tempo";

    auto* plus = stepperButton (editor.bpmStepper, "+");
    auto* minus = stepperButton (editor.bpmStepper, "-");
    ASSERT_NE (plus, nullptr);
    ASSERT_NE (minus, nullptr);

    screen.click (*plus);
    EXPECT_EQ (rig.processor->standaloneBpm.load(), 121.0);
    EXPECT_EQ (rig.stripText(), "BPM: 121 - Tempo of the Standalone transport, in beats per minute.");

    screen.click (*minus);
    screen.click (*minus);
    EXPECT_EQ (rig.processor->standaloneBpm.load(), 119.0);

    // The range ends at 300: the scripted runs set the stepper directly, and the engine never sees more.
    editor.bpmStepper.setValue (1000.0, juce::sendNotificationSync);
    EXPECT_EQ (rig.processor->standaloneBpm.load(), 300.0);
    EXPECT_EQ (rig.stripText(), "BPM: 300 - Tempo of the Standalone transport, in beats per minute.");
}
