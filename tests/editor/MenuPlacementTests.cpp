// Pop-up menus open inside the editor and on the screen, whatever frame holds the editor and however large its
// window is: the Sample page's list of all 32 slots, the longest the editor has, scrolls rather than leave it.

#include "EditorRig.h"

#include "support/MessageLoop.h"

#include <functional>

namespace
{
/** What the framework shows while a menu is open: a child component that was not there before the click. */
juce::Component* newChild (juce::Component& parent, const juce::Array<juce::Component*>& before)
{
    for (auto* child : parent.getChildren())
        if (! before.contains (child))
            return child;
    return nullptr;
}

/** Opens the slot list with a click, as a user does, and returns the menu's place on the screen. */
juce::Rectangle<int> slotListOnScreen (TinkerbeatAudioProcessorEditor& editor, juce::Component& window, DesktopUser& user)
{
    editor.tabs.setCurrentTabIndex (3);
    dispatchPendingMessages();

    juce::Array<juce::Component*> before;
    for (auto* parent : { &window, static_cast<juce::Component*> (&editor) })
        for (auto* child : parent->getChildren())
            before.add (child);

    user.click (editor.sampleTab.slotCombo);
    juce::Component* menu = nullptr;
    pumpUntil ([&] { return (menu = newChild (editor, before)) != nullptr || (menu = newChild (window, before)) != nullptr; }, 2000);

    const auto bounds = menu != nullptr ? menu->getScreenBounds() : juce::Rectangle<int>();
    juce::PopupMenu::dismissAllActiveMenus();
    runMessageLoopFor (50);
    return bounds;
}

juce::Rectangle<int> screenArea (juce::Point<int> at)
{
    return juce::Desktop::getInstance().getDisplays().getDisplayForPoint (at)->totalArea;
}
} // namespace

TEST (MenuPlacementOnScreen, TheSlotListStaysInsideTheEditorAndOnTheScreenAtEverySize)
{
    // The smallest window, the one a fresh editor opens with, and the largest, taller than the test's screen.
    for (const auto width : { 759, 961, 2024 })
    {
        EditorRig rig (Wrapper::standalone);
        auto& editor = *rig.editor;
        editor.setSize (width, juce::roundToInt (width * 704.0 / 1012.0));
        DesktopUser user (editor, DesktopUser::Placement::onScreen);

        const auto menu = slotListOnScreen (editor, editor, user);
        ASSERT_FALSE (menu.isEmpty()) << "no menu opened at width " << width;
        const auto visible = editor.getScreenBounds().getIntersection (screenArea (menu.getCentre()));
        EXPECT_TRUE (visible.contains (menu)) << "width " << width << ": menu " << menu.toString()
                                              << " outside the visible editor " << visible.toString();
    }
}

TEST (MenuPlacementOnScreen, TheSlotListNeverCoversTheFrameAroundTheEditor)
{
    // The standalone application puts the editor in a window with a title bar of its own above it.
    EditorRig rig (Wrapper::standalone);
    juce::DocumentWindow window ("Tinkerbeat", juce::Colours::black, juce::DocumentWindow::allButtons, false);
    window.setUsingNativeTitleBar (false);
    window.setContentNonOwned (rig.editor.get(), true);
    window.setTopLeftPosition (40, 30);
    DesktopUser user (window, DesktopUser::Placement::onScreen);

    const auto menu = slotListOnScreen (*rig.editor, window, user);
    ASSERT_FALSE (menu.isEmpty()) << "no menu opened";
    EXPECT_TRUE (rig.editor->getScreenBounds().contains (menu))
        << "menu " << menu.toString() << " reaches out of the editor " << rig.editor->getScreenBounds().toString();

    window.clearContentComponent();
}
