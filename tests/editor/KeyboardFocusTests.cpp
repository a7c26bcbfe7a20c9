// The keyboard acts only where the user put it. After a click, Return and Space, pressed in the window as a user
// would, click no button anywhere in the editor, whatever was clicked last. After the preset browser or a dialog
// closes, the keys go back where they were, not to the first control found: arrows, Return, Space and letters then
// change nothing on any page. Text fields and dialogs keep the keyboard, a refused name too.

#include "EditorRig.h"

#include "editor/ArrangerTimeline.h"
#include "editor/PresetRowUser.h"
#include "support/MessageLoop.h"

#include <functional>
#include <map>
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
        for (const auto key : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::spaceKey) })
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
/** Everything a stray key could change: every parameter, the saved state (the pattern store, the chain, the
    samples), the choice of every combo box (the grid's lane filter and the sample page's slot list belong to no
    parameter), the selected preset and the user presets file. */
struct Snapshot
{
    std::map<juce::String, float> parameters;
    juce::String state;
    std::map<juce::String, juce::String> choices;
    juce::String preset;
    juce::String presetsFile;

    static Snapshot of (OnScreenInstance& instance)
    {
        Snapshot snapshot;
        for (auto* parameter : instance.processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                snapshot.parameters[withId->paramID] = withId->getValue();

        snapshot.state = juce::JSON::toString (instance.processor.capturePresetState(), true);

        auto& editor = instance.editor;
        for (auto* child : editor.content.getChildren())
            if (child != &editor.tabs)
                snapshot.addChoicesBelow ("the preset row", *child);
        for (int page = 0; page < editor.tabs.getNumTabs(); ++page)
            snapshot.addChoicesBelow (editor.tabs.getTabNames()[page], *editor.tabs.getTabContentComponent (page));

        snapshot.preset = juce::String (editor.presetCombo.getSelectedId()) + " " + editor.presetCombo.getText();
        const auto file = PresetManager::getUserPresetsFile();
        snapshot.presetsFile = file.existsAsFile() ? file.loadFileAsString() : "(none)";
        return snapshot;
    }

    /** What changed from `before` to this, one line each. */
    juce::StringArray changesSince (const Snapshot& before) const
    {
        juce::StringArray changes;
        if (preset != before.preset)
            changes.add ("the selected preset became " + preset);
        if (presetsFile != before.presetsFile)
            changes.add ("the user presets file");
        for (const auto& [where, text] : choices)
            if (before.choices.count (where) == 0 || before.choices.at (where) != text)
                changes.add (where + " became \"" + text + "\"");
        for (const auto& [id, value] : parameters)
            if (before.parameters.count (id) == 0 || before.parameters.at (id) != value)
                changes.add ("parameter " + id + " became " + juce::String (value));
        if (state != before.state)
            changes.add ("the saved state (patterns, chain, samples)");
        return changes;
    }

private:
    void addChoicesBelow (const juce::String& where, juce::Component& root)
    {
        if (auto* box = dynamic_cast<juce::ComboBox*> (&root))
        {
            const auto name = box->getComponentID().isNotEmpty() ? box->getComponentID() : box->getName();
            choices[where + ": combo box " + juce::String ((int) choices.size()) + " " + name] = box->getText();
        }
        for (auto* child : root.getChildren())
            addChoicesBelow (where, *child);
    }
};

/** What holds the keyboard, for a failure's message. */
juce::String describe (const juce::Component* c, const TinkerbeatAudioProcessorEditor& editor)
{
    if (c == nullptr)
        return "nothing";
    if (c == &editor)
        return "the editor";
    if (c == &editor.content)
        return "the editor's body";
    if (auto* box = dynamic_cast<const juce::ComboBox*> (c))
        return "a combo box showing \"" + box->getText() + "\"";
    if (auto* button = dynamic_cast<const juce::Button*> (c))
        return "the button \"" + button->getButtonText() + "\"";
    return juce::String (typeid (*c).name());
}

/** The menus, browser and dialogs that are open. */
juce::StringArray openedIn (OnScreenInstance& instance)
{
    juce::StringArray opened;
    if (juce::Component::getCurrentlyModalComponent() != nullptr)
        opened.add ("a menu opened");
    if (instance.editor.presetPanel != nullptr)
        opened.add ("the preset browser opened");
    if (instance.openDialog() != nullptr)
        opened.add ("a dialog opened");
    return opened;
}

/** After a fault, so that the next case starts as the user left the window. */
void closeWhatOpened (OnScreenInstance& instance)
{
    juce::PopupMenu::dismissAllActiveMenus();
    instance.editor.dismissPresetPanel (-1);
    InlineDialog::deleteAllIn (instance.editor.content);
    runMessageLoopFor (30);
}

struct Closing
{
    const char* what;
    std::function<void (OnScreenInstance&)> openAndClose;
};

struct Key
{
    const char* name;
    juce::KeyPress press;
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

    const Key keys[] = {
        { "Up", juce::KeyPress (juce::KeyPress::upKey) },       { "Down", juce::KeyPress (juce::KeyPress::downKey) },
        { "Left", juce::KeyPress (juce::KeyPress::leftKey) },   { "Right", juce::KeyPress (juce::KeyPress::rightKey) },
        { "Space", juce::KeyPress (juce::KeyPress::spaceKey) }, { "a", juce::KeyPress ('a', {}, 'a') },
        { "K", juce::KeyPress ('k', juce::ModifierKeys::shiftModifier, 'K') }, { "1", juce::KeyPress ('1', {}, '1') },
        { "Return", juce::KeyPress (juce::KeyPress::returnKey) },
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

            // Each key is judged alone: Up then Down would put a changed choice back.
            const auto before = Snapshot::of (instance);
            juce::String fault;
            for (const auto& key : keys)
            {
                user.pressKey (key.press);
                dispatchPendingMessages();
                auto changes = Snapshot::of (instance).changesSince (before);
                changes.addArray (openedIn (instance));
                if (! changes.isEmpty())
                {
                    // A preset applied by a key changes dozens of parameters: the first few say enough.
                    const auto more = changes.size() - 6;
                    if (more > 0)
                        changes.removeRange (6, more);
                    fault = juce::String (key.name) + ": " + changes.joinIntoString ("; ")
                          + (more > 0 ? "; and " + juce::String (more) + " more" : juce::String());
                    closeWhatOpened (instance);
                    break;
                }
            }
            EXPECT_EQ (fault, "") << where << ", with the keyboard at " << describe (focused, editor);
        }
    }
}

TEST (KeyboardFocusOnScreen, AComboBoxTakesTheKeysAfterItsClickAndNoOtherOneTakesThemAfterIt)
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

    // The ways the keys leave a combo box the user clicked.
    const Closing leavings[] = {
        { "Tab", [&] (OnScreenInstance&) { press (juce::KeyPress::tabKey); } },
        { "the browser opened and closed", [&] (OnScreenInstance& in) { in.openBrowser(); press (juce::KeyPress::escapeKey); } },
        { "the Sample page shown, which has a combo box of its own", [&] (OnScreenInstance&) { showTab (3); } },
    };

    for (const auto& entry : boxes)
    {
        showTab (entry.tab);
        auto& box = entry.box (editor);
        const auto first = box.getSelectedItemIndex();

        // The click opens its menu, which takes Down and Return. (Down starts from the item under the pointer,
        // which the framework marks as the menu opens.)
        ASSERT_TRUE (openMenu (box)) << entry.what << ": no menu opened";
        press (juce::KeyPress::downKey);
        press (juce::KeyPress::returnKey);
        runMessageLoopFor (30); // the menu goes, and its choice comes, through posted messages
        const auto chosen = box.getSelectedItemIndex();
        EXPECT_NE (chosen, first) << entry.what << ": the menu did not take its keys";

        // Then the box itself takes them, as the framework has it.
        EXPECT_TRUE (box.hasKeyboardFocus (false)) << entry.what;
        press (juce::KeyPress::upKey);
        EXPECT_EQ (box.getSelectedItemIndex(), chosen - 1) << entry.what << ": Up after its click";

        for (const auto& leaving : leavings)
        {
            showTab (entry.tab);
            ASSERT_TRUE (openMenu (box)) << entry.what;
            press (juce::KeyPress::escapeKey);
            runMessageLoopFor (30);
            ASSERT_TRUE (box.hasKeyboardFocus (false)) << entry.what;

            leaving.openAndClose (instance);
            runMessageLoopFor (30);
            const auto* focused = juce::Component::getCurrentlyFocusedComponent();
            EXPECT_EQ (dynamic_cast<const juce::ComboBox*> (focused), nullptr)
                << entry.what << ", then " << leaving.what << ": the keyboard went to " << describe (focused, editor);

            const auto before = Snapshot::of (instance);
            press (juce::KeyPress::downKey);
            EXPECT_EQ (Snapshot::of (instance).changesSince (before).joinIntoString ("; "), "")
                << entry.what << ", then " << leaving.what << ": Down";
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
