// The plug-in's own window opened through the built module, as a host opens it: the host asks for the view,
// embeds it in a window of its own and gets the size the view asks for.

#include "host/HostSupport.h"
#include "support/MessageLoop.h"
#include "support/WindowManagerAtoms.h"

#include <gtest/gtest.h>

TEST (Vst3EditorOnScreen, HostOpensThePluginsOwnWindowAt961By638)
{
    ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "needs a display: run under xvfb-run";

    // The display has no window manager: name its atoms, as a desktop has them. X errors stay fatal, so the test
    // passing means neither the host's window nor the plug-in's view made one.
    static const bool named = nameWindowManagerAtoms();
    ASSERT_TRUE (named) << "cannot reach the display";

    auto instance = HostSupport::loadInstance();
    ASSERT_NE (instance, nullptr) << "cannot load " << HostSupport::bundle().getFullPathName();
    instance->prepareToPlay (44100.0, 512);
    EXPECT_TRUE (instance->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (dynamic_cast<juce::GenericAudioProcessorEditor*> (editor.get()), nullptr)
        << "the module offers the framework's generic editor, not its own";

    editor->addToDesktop (0);
    editor->setVisible (true);
    runMessageLoopFor (500); // the view is attached and sized on the message loop

    EXPECT_EQ (editor->getWidth(), 961);
    EXPECT_EQ (editor->getHeight(), 638);

    // The host resizes its window; the view answers with the nearest size it accepts: its limits, its aspect.
    struct Row
    {
        int askedWidth, askedHeight, width, height;
    };
    for (const auto row : { Row { 1012, 672, 1012, 672 }, Row { 3000, 3000, 2024, 1344 }, Row { 300, 200, 759, 504 } })
    {
        editor->setSize (row.askedWidth, row.askedHeight);
        runMessageLoopFor (100);
        EXPECT_EQ (editor->getWidth(), row.width) << "asked " << row.askedWidth << "x" << row.askedHeight;
        EXPECT_EQ (editor->getHeight(), row.height) << "asked " << row.askedWidth << "x" << row.askedHeight;
    }

    // Closing the view and opening it again, as hosts do when the user toggles the window.
    HostSupport::closeEditor (editor);
    runMessageLoopFor (100);
    editor.reset (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 961);
    HostSupport::closeEditor (editor);

    instance->releaseResources();
}
