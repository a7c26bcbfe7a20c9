// The keyboard acts only where the user put it. After a click, Return and Space, pressed in the window as a user
// would, click no button anywhere in the editor, whatever was clicked last. After the preset browser or a dialog
// closes, the keys go back where they were, not to the first control found: arrows, Return, Space and letters then
// change nothing on any page; nor does any combo box take them as they move on after its menu closed. Text fields
// and dialogs keep the keyboard, a refused name too.

#include "EditorRig.h"
#include "StrayKeys.h"

#include "editor/ArrangerTimeline.h"
#include "support/MessageLoop.h"

#include <functional>
#include <vector>

namespace
{
/** Counts the clicks of every button below a component, however they come: mouse, keyboard or code. */
class ClickCounter : private juce::Button::Listener
{
public:
    explicit ClickCounter (std::vector<juce::Component*> roots)
    {
        for (auto* root : roots)
            listenBelow (*root);
    }

    ~ClickCounter() override
    {
        for (auto& button : buttons)
            if (button != nullptr)
                button->removeListener (this);
    }

    int clicks = 0;
    juce::String lastClicked;

private:
    void listenBelow (juce::Component& component)
    {
        if (auto* button = dynamic_cast<juce::Button*> (&component))
        {
            button->addListener (this);
            buttons.emplace_back (button);
        }
        for (auto* child : component.getChildren())
            listenBelow (*child);
    }

    void buttonClicked (juce::Button* button) override
    {
        ++clicks;
        lastClicked = button->getButtonText();
    }

    std::vector<juce::Component::SafePointer<juce::Button>> buttons;
};

struct Click
{
    const char* what;
    int tab;
    std::function<juce::Component& (TinkerbeatAudioProcessorEditor&)> target;
};
} // namespace

TEST (KeyboardFocusOnScreen, ReturnAndSpaceAfterAClickRunNothingAgain)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    DesktopUser user (editor, DesktopUser::Placement::onScreen);
    ASSERT_TRUE (user.focus (editor)) << "the window must hold the keyboard for this test to mean anything";

    ClickCounter counter ({ &editor, &editor.drumTab, &editor.arrangerTab, &editor.kitTab, &editor.sampleTab,
                            &editor.mixerTab, &editor.fxTab, &editor.settingsTab });

    const auto gridChild = [] (const char* id) {
        return [id] (TinkerbeatAudioProcessorEditor& e) -> juce::Component& { return *e.drumTab.findChildWithID (id); };
    };
    const Click clicks[] = {
        { "Random", 0, gridChild ("random") },
        { "Paste", 0, gridChild ("paste") },
        { "Clear", 0, gridChild ("clear") },
        { "a step cell", 0, [] (TinkerbeatAudioProcessorEditor& e) -> juce::Component& { return e.drumTab.getStepButton (0, 3); } },
        { "a scene button", 0, [] (TinkerbeatAudioProcessorEditor& e) -> juce::Component& { return e.drumTab.getSceneSelector().getButton (2); } },
        { "Delete", 1, [] (TinkerbeatAudioProcessorEditor& e) -> juce::Component& { return e.arrangerTab.getTimeline().getDeleteButton(); } },
        { "a keypad scene", 1, [] (TinkerbeatAudioProcessorEditor& e) -> juce::Component& { return e.arrangerTab.getTimeline().getKeypadButton (4); } },
        { "the Kit tab", 0, [] (TinkerbeatAudioProcessorEditor& e) -> juce::Component& { return *e.tabs.getTabbedButtonBar().getTabButton (2); } },
        { "a kit cell", 2, [] (TinkerbeatAudioProcessorEditor& e) -> juce::Component& { return e.kitTab.slotLabels[3][1]; } },
        { "the theme button", 6, [] (TinkerbeatAudioProcessorEditor& e) -> juce::Component& { return e.settingsTab.themeButton; } },
    };

    // A chain long enough for every Delete.
    auto& drum = rig.processor->drumProcessor;
    for (int i = 0; i < 8; ++i)
        drum.insertChainSlot (drum.chainCount.load(), i, 1);
    editor.arrangerTab.chainReloaded();

    for (const auto& click : clicks)
    {
        editor.tabs.setCurrentTabIndex (click.tab);
        dispatchPendingMessages();

        auto& target = click.target (editor);
        user.click (target);
        runMessageLoopFor (50); // the focus moves through the display's own messages

        counter.clicks = 0;
        for (const auto& key : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::spaceKey) })
        {
            user.pressKey (key);
            runMessageLoopFor (20); // a button clicked by a key clicks through a posted message
        }

        const auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_EQ (counter.clicks, 0) << "after a click on " << click.what << ", the keyboard clicked \""
                                      << counter.lastClicked << "\" again";
        EXPECT_EQ (dynamic_cast<const juce::Button*> (focused), nullptr)
            << "a click on " << click.what << " left the keyboard with a button";
    }
}

//==============================================================================
namespace
{
struct Closing
{
    const char* what;
    std::function<void (OnScreenInstance&)> openAndClose;
};

} // namespace

TEST (KeyboardFocusOnScreen, KeysAfterTheBrowserOrADialogClosesChangeNothing)
{
    ScopedFreshHome home;
    OnScreenInstance instance;
    auto& editor = instance.editor;
    auto& user = *instance.user;
    ASSERT_TRUE (user.focus (editor)) << "the window must hold the keyboard for this test to mean anything";

    int saved = 0;
    const auto escape = juce::KeyPress (juce::KeyPress::escapeKey);
    const Closing closings[] = {
        { "the browser closed with Escape", [&] (OnScreenInstance& in) { in.openBrowser(); user.pressKey (escape); } },
        { "the browser closed by a click beside it",
          [&] (OnScreenInstance& in)
          {
              if (auto* panel = in.openBrowser())
                  user.click (*panel, { 40, 300 });
          } },
        { "a preset chosen in the browser with a click",
          [&] (OnScreenInstance& in) { in.choosePreset (in.selectedName() == "Rock 2" ? "Default" : "Rock 2", false); } },
        { "a preset chosen in the browser with Down and Return",
          [&] (OnScreenInstance& in)
          {
              in.openBrowser();
              for (const auto key : { juce::KeyPress::leftKey, juce::KeyPress::downKey, juce::KeyPress::returnKey })
                  user.pressKey (juce::KeyPress (key));
          } },
        { "the save dialog closed with Escape",
          [&] (OnScreenInstance& in)
          {
              in.click (in.editor.savePresetButton);
              dispatchPendingMessages();
              user.pressKey (escape);
          } },
        { "the save dialog cancelled",
          [&] (OnScreenInstance& in)
          {
              in.click (in.editor.savePresetButton);
              in.answer ("Cancel");
          } },
        { "a preset saved with a name and Return",
          [&] (OnScreenInstance& in)
          {
              in.click (in.editor.savePresetButton);
              if (auto* dialog = in.openDialog())
                  in.typeName (*dialog, "Mine " + juce::String (++saved));
              user.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
          } },
    };

    for (int page = 0; page < editor.tabs.getNumTabs(); ++page)
    {
        for (const auto& closing : closings)
        {
            const auto where = editor.tabs.getTabNames()[page] + " page, after " + closing.what;
            instance.click (*editor.tabs.getTabbedButtonBar().getTabButton (page));
            closing.openAndClose (instance);
            runMessageLoopFor (30); // the choice is applied, the closed browser deleted, the focus settled
            ASSERT_EQ (editor.presetPanel, nullptr) << where << ": the browser is still open";
            ASSERT_EQ (instance.openDialog(), nullptr) << where << ": a dialog is still open";

            // The keys were with the editor's body when the browser or the dialog opened.
            const auto* focused = juce::Component::getCurrentlyFocusedComponent();
            EXPECT_EQ (focused, &editor.content) << where << ": the keyboard went to " << describe (focused, editor);

            EXPECT_EQ (faultOfStrayKeys (instance), "") << where << ", with the keyboard at " << describe (focused, editor);
        }
    }
}

TEST (KeyboardFocusOnScreen, NoComboBoxTakesTheKeysAsTheyMoveOnAfterItsMenuClosed)
{
    ScopedFreshHome home;
    OnScreenInstance instance;
    auto& editor = instance.editor;
    auto& user = *instance.user;
    ASSERT_TRUE (user.focus (editor));

    struct Box
    {
        const char* what;
        int tab;
        std::function<juce::ComboBox& (TinkerbeatAudioProcessorEditor&)> box;
    };
    const Box boxes[] = {
        { "the lane filter", 0, [] (TinkerbeatAudioProcessorEditor& e) -> juce::ComboBox& { return e.drumTab.getLaneFilterBox(); } },
        { "the delay mode", 5, [] (TinkerbeatAudioProcessorEditor& e) -> juce::ComboBox& { return e.fxTab.delayModeBox; } },
        { "Snare's MIDI channel", 6, [] (TinkerbeatAudioProcessorEditor& e) -> juce::ComboBox& { return e.settingsTab.channelCombos[1]; } },
    };
    const auto press = [&] (int keyCode)
    {
        user.pressKey (juce::KeyPress (keyCode));
        dispatchPendingMessages();
    };
    const auto openMenu = [&] (juce::ComboBox& box)
    {
        instance.click (box);
        return pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, 2000);
    };
    const auto showTab = [&] (int tab) { instance.click (*editor.tabs.getTabbedButtonBar().getTabButton (tab)); };

    // The ways the keys move on from the body once a combo box's menu has closed.
    const Closing movings[] = {
        { "Tab", [&] (OnScreenInstance&) { press (juce::KeyPress::tabKey); } },
        { "the browser opened and closed", [&] (OnScreenInstance& in) { in.openBrowser(); press (juce::KeyPress::escapeKey); } },
        { "the Sample page shown, which has a combo box of its own", [&] (OnScreenInstance&) { showTab (3); } },
    };

    for (const auto& entry : boxes)
    {
        for (const auto& moving : movings)
        {
            showTab (entry.tab);
            auto& box = entry.box (editor);
            ASSERT_TRUE (openMenu (box)) << entry.what << ": no menu opened";
            press (juce::KeyPress::escapeKey);
            runMessageLoopFor (30);

            // The clicked box gave the keys back to the body when its menu closed (every way a menu closes, on
            // every combo box, has a test of its own).
            const auto* afterMenu = juce::Component::getCurrentlyFocusedComponent();
            ASSERT_EQ (afterMenu, &editor.content) << entry.what << ": the keyboard went to " << describe (afterMenu, editor);

            moving.openAndClose (instance);
            runMessageLoopFor (30);
            const auto* focused = juce::Component::getCurrentlyFocusedComponent();
            EXPECT_EQ (dynamic_cast<const juce::ComboBox*> (focused), nullptr)
                << entry.what << ", then " << moving.what << ": the keyboard went to " << describe (focused, editor);

            const auto before = Snapshot::of (instance);
            press (juce::KeyPress::downKey);
            EXPECT_EQ (Snapshot::of (instance).changesSince (before).joinIntoString ("; "), "")
                << entry.what << ", then " << moving.what << ": Down";
            juce::PopupMenu::dismissAllActiveMenus(); // should Down have reached a box, and the test gone on
        }
    }
}

TEST_F (PresetRowOnScreen, SaveAsWithABlankNameLeavesTheNameFieldTyping)
{
    auto& user = *instance.user;
    const std::pair<const char*, const char*> rows[] = { { "", "Typed" }, { "   ", "Typed again" } };

    for (const auto& [blank, typed] : rows)
    {
        instance.click (editor.savePresetButton);
        auto* dialog = instance.openDialog();
        ASSERT_NE (dialog, nullptr);
        auto& field = dialogField (*dialog);
        instance.typeName (*dialog, blank);
        instance.click (dialogButton (*dialog, "Save As"));
        dispatchPendingMessages();

        ASSERT_EQ (instance.openDialog(), dialog) << "a blank name keeps the dialog open";
        EXPECT_TRUE (field.hasKeyboardFocus (false))
            << "after Save As with \"" << blank << "\" the keyboard is at "
            << describe (juce::Component::getCurrentlyFocusedComponent(), editor);

        // The next keys type on after the blank, and Return saves under that name.
        for (auto c : juce::String (typed))
            user.pressKey (juce::KeyPress ((int) c, {}, c));
        user.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        dispatchPendingMessages();

        ASSERT_EQ (instance.openDialog(), nullptr) << "the keys typed after Save As with \"" << blank << "\" went elsewhere";
        EXPECT_TRUE (namesOnDisk().contains (typed));
    }
}
