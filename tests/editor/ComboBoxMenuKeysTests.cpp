// A clicked combo box gives the keys back when its menu closes, however it closes: Escape, a click beside the menu,
// its ticked item clicked again, another item clicked, or an item picked with the arrow keys and Return. The
// editor's body then holds them and acts on none: arrows, Return, Space and letters change no parameter, pattern,
// scene, preset or choice, and open nothing. The menu takes the keys while it is open, and an item picked in it
// still sets what its box stands for. Every combo box of every page, in a window on the (virtual) screen.

#include "StrayKeys.h"

#include "editor/EditorLayout.h"
#include "engine/processor/DrumLanes.h"

#include <functional>
#include <set>
#include <vector>

namespace
{
/** A combo box of the editor, the page it is on, and what it sets read back as the item that names it: its
    parameter, or for the sample page's slot list the slot the page edits. The grid's lane filter sets nothing
    else: the pattern generator reads the box itself. */
struct BoxRow
{
    juce::String what;
    int tab;
    juce::ComboBox* box;
    std::function<int()> setting;
};

std::vector<BoxRow> boxRows (OnScreenInstance& instance)
{
    auto& e = instance.editor;
    auto& parameters = instance.processor.parameters;
    const auto parameterOf = [&parameters] (const juce::String& id, juce::ComboBox* box) -> std::function<int()>
    {
        // The attachment spreads the items evenly over the parameter's normalised range.
        auto* parameter = parameters.getParameter (id);
        if (parameter == nullptr || box == nullptr)
            return [] { return -1; };
        return [parameter, box] { return juce::roundToInt (parameter->getValue() * (float) (box->getNumItems() - 1)); };
    };
    auto& drums = instance.processor.drumProcessor;
    auto* rateBox = dynamic_cast<juce::ComboBox*> (e.drumTab.findChildWithID ("rate"));

    std::vector<BoxRow> rows {
        { "the grid's lane filter", 0, &e.drumTab.getLaneFilterBox(), {} },
        { "the grid's rate", 0, rateBox, parameterOf (ParamIds::rate, rateBox) },
        { "the sample page's slot list", 3, &e.sampleTab.slotCombo,
          [&drums] { return drums.selectedLane.load() * DrumProcessor::NUM_SLOTS + drums.selectedSlot.load(); } },
        { "the delay mode", 5, &e.fxTab.delayModeBox, parameterOf (ParamIds::delayMode, &e.fxTab.delayModeBox) },
        { "the delay time", 5, &e.fxTab.delayTimeBox, parameterOf (ParamIds::delayTime, &e.fxTab.delayTimeBox) },
        { "the reverb mode", 5, &e.fxTab.verbModeBox, parameterOf (ParamIds::verbMode, &e.fxTab.verbModeBox) },
        { "the drive character", 5, &e.fxTab.driveCharBox,
          parameterOf (ParamIds::driveCharacter, &e.fxTab.driveCharBox) },
    };
    for (int lane = 0; lane < DrumLanes::kNumLanes; ++lane)
    {
        const juce::String name (DrumLanes::kLanes[(size_t) lane].displayName);
        auto* channel = &e.settingsTab.channelCombos[(size_t) lane];
        auto* output = &e.settingsTab.outputCombos[(size_t) lane];
        rows.push_back ({ name + "'s MIDI channel", 6, channel,
                          parameterOf (DrumLanes::paramId (lane, LaneSuffix::midiChannel), channel) });
        rows.push_back ({ name + "'s audio output", 6, output,
                          parameterOf (DrumLanes::paramId (lane, LaneSuffix::audioOut), output) });
    }
    return rows;
}

void addComboBoxesBelow (juce::Component& root, std::set<juce::ComboBox*>& found)
{
    if (auto* box = dynamic_cast<juce::ComboBox*> (&root))
        found.insert (box);
    for (auto* child : root.getChildren())
        addComboBoxesBelow (*child, found);
}

/** A box's open menu: the framework's window of items, a child of the editor, and when it appeared. */
struct OpenMenu
{
    juce::Component::SafePointer<juce::Component> window; // null once the menu has closed
    juce::uint32 openedAt = 0;

    /** The window's items in their order; null once the menu has closed. */
    juce::Component* item (int index) const { return window != nullptr ? window->getChildComponent (index) : nullptr; }
};

/** Clicks the box, as a user does, and waits for its menu, which the framework opens on a later message. */
OpenMenu clickOpen (OnScreenInstance& instance, juce::ComboBox& box)
{
    instance.click (box);
    pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, 2000);
    return { juce::Component::getCurrentlyModalComponent(), juce::Time::getMillisecondCounter() };
}

/** The left button held, as the framework records it. Its menus ask that record, which the display's own handler
    of a press sets before handing the press to the window, and a press handed to the window directly leaves alone. */
struct HeldButton
{
    HeldButton() { record() = record().withFlags (juce::ModifierKeys::leftButtonModifier); }
    ~HeldButton() { record() = record().withoutMouseButtons(); }

    static juce::ModifierKeys& record() { return juce::ModifierKeys::currentModifiers; }
};

/** The item the menu marks, as it tells assistive technology; -1 for none. */
int markedItem (const OpenMenu& menu)
{
    if (menu.window != nullptr)
        for (int i = 0; i < menu.window->getNumChildComponents(); ++i)
            if (auto* handler = menu.window->getChildComponent (i)->getAccessibilityHandler())
                if (handler->hasFocus (false))
                    return i;
    return -1;
}

/** Clicks an item of the menu, as a user does. The framework's menu takes a button released within a quarter of a
    second of its opening for the end of the click that opened it. */
void clickItem (OnScreenInstance& instance, const OpenMenu& menu, int index)
{
    const auto quiet = (int) (menu.openedAt + 300 - juce::Time::getMillisecondCounter());
    if (quiet > 0)
        runMessageLoopFor (quiet);

    ASSERT_NE (menu.window, nullptr) << "the menu closed by itself";
    auto* item = menu.item (index);
    ASSERT_NE (item, nullptr) << "the menu has no item " << index;
    ASSERT_TRUE (menu.window->getLocalBounds().contains (item->getBounds().getCentre()))
        << "item " << index << " is scrolled out of the menu";

    const auto centre = item->getLocalBounds().getCentre();
    {
        const HeldButton held;
        instance.user->press (*item, centre);
    }
    instance.user->release (*item, centre);
}

/** Clicks the body beside the open menu where a click does nothing: on the status strip, which lets clicks through
    to the body, or on the "Presets" label, whichever the menu leaves free. */
void clickBeside (OnScreenInstance& instance, const OpenMenu& menu)
{
    ASSERT_NE (menu.window, nullptr) << "the menu closed by itself";
    auto& editor = instance.editor;
    const auto& frame = EditorLayout::frame (editor.isStandalone());
    for (const auto& spot : { frame.messageStrip, frame.presetsLabel })
    {
        if (! editor.getLocalArea (&editor.content, spot).intersects (menu.window->getBounds()))
        {
            instance.user->click (editor.content, spot.getCentre());
            return;
        }
    }
    ADD_FAILURE() << "the menu covers every spot beside it";
}

struct MenuClosing
{
    const char* what;
    /** Closes the open menu of a box that shows item `shown` and showed `first` before the first closing; returns
        the item the box should show then. */
    std::function<int (juce::ComboBox& box, const OpenMenu& menu, int shown, int first)> close;
};
} // namespace

TEST (KeyboardFocusOnScreen, KeysAfterAComboBoxMenuClosesChangeNothing)
{
    ScopedFreshHome home;
    OnScreenInstance instance;
    auto& editor = instance.editor;
    auto& user = *instance.user;
    ASSERT_TRUE (user.focus (editor)) << "the window must hold the keyboard for this test to mean anything";

    const auto rows = boxRows (instance);

    // Every combo box has a row, on whichever page it sits; the preset row's list opens the browser instead of a
    // menu, and the keys after the browser have a test of their own.
    std::set<juce::ComboBox*> found, listed;
    addComboBoxesBelow (editor.content, found);
    for (int page = 0; page < editor.tabs.getNumTabs(); ++page)
        addComboBoxesBelow (*editor.tabs.getTabContentComponent (page), found);
    found.erase (&editor.presetCombo);
    for (const auto& row : rows)
        listed.insert (row.box);
    for (auto* box : found)
        EXPECT_EQ (listed.count (box), 1u) << "a combo box showing \"" << box->getText() << "\" has no row here";
    ASSERT_EQ (listed.count (nullptr), 0u) << "a row names no combo box";
    for (const auto& row : rows)
    {
        if (row.setting)
        {
            ASSERT_EQ (row.setting(), row.box->getSelectedItemIndex()) << row.what << ": what the box sets, read back";
        }
    }

    const auto press = [&] (int keyCode)
    {
        user.pressKey (juce::KeyPress (keyCode));
        dispatchPendingMessages();
    };

    // In this order each box ends on its first choice, so that every page looks as it did for the next box (the
    // delay time, for one, shows only while the delay mode is not free).
    const MenuClosing closings[] = {
        { "Escape", [&] (juce::ComboBox&, const OpenMenu&, int shown, int)
          {
              press (juce::KeyPress::escapeKey);
              return shown;
          } },
        { "a click beside the menu", [&] (juce::ComboBox&, const OpenMenu& menu, int shown, int)
          {
              clickBeside (instance, menu);
              return shown;
          } },
        { "a click on its ticked item", [&] (juce::ComboBox&, const OpenMenu& menu, int shown, int)
          {
              clickItem (instance, menu, shown);
              return shown;
          } },
        { "a click on the next item", [&] (juce::ComboBox& box, const OpenMenu& menu, int shown, int)
          {
              const auto next = shown + 1 < box.getNumItems() ? shown + 1 : shown - 1;
              clickItem (instance, menu, next);
              return next;
          } },
        { "the first choice picked with the arrow keys and Return",
          [&] (juce::ComboBox& box, const OpenMenu& menu, int, int first)
          {
              // The menu opens with a mark on its ticked item, or on the item that opened under the pointer; the
              // arrows move the mark, one item a press, until it is on the first choice.
              for (int presses = 0; presses <= box.getNumItems() && markedItem (menu) != first; ++presses)
              {
                  const auto marked = markedItem (menu);
                  press (marked < first ? juce::KeyPress::downKey : juce::KeyPress::upKey);
              }
              EXPECT_EQ (markedItem (menu), first) << "the arrows did not take the mark to the first choice";
              press (juce::KeyPress::returnKey);
              return first;
          } },
    };

    for (const auto& row : rows)
    {
        instance.click (*editor.tabs.getTabbedButtonBar().getTabButton (row.tab));
        auto& box = *row.box;
        ASSERT_TRUE (box.isShowing()) << row.what << " is not on the screen";
        const auto first = box.getSelectedItemIndex();

        for (const auto& closing : closings)
        {
            const auto where = row.what + ", after " + closing.what;
            const auto menu = clickOpen (instance, box);
            ASSERT_NE (menu.window, nullptr) << where << ": no menu opened";
            ASSERT_EQ (menu.window->getNumChildComponents(), box.getNumItems()) << where << ": the menu's items";

            const auto shown = box.getSelectedItemIndex();
            const auto expected = closing.close (box, menu, shown, first);
            ASSERT_FALSE (::testing::Test::HasFatalFailure()) << where;
            runMessageLoopFor (30); // the menu goes, and its choice comes, through posted messages
            ASSERT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << where << ": the menu is still open";

            // The box shows what was chosen in its menu, and what it sets follows.
            EXPECT_EQ (box.getSelectedItemIndex(), expected) << where;
            if (row.setting)
            {
                EXPECT_EQ (row.setting(), expected) << where << ": what the box sets";
            }

            const auto* focused = juce::Component::getCurrentlyFocusedComponent();
            EXPECT_EQ (focused, &editor.content) << where << ": the keyboard went to " << describe (focused, editor);
            EXPECT_EQ (faultOfStrayKeys (instance), "")
                << where << ", with the keyboard at " << describe (focused, editor);
        }
    }
}
