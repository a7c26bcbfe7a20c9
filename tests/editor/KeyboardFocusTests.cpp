// After a click, the keyboard does not repeat it: Return and Space, pressed in the window as a user would, click
// no button anywhere in the editor, whatever was clicked last. Text fields and dialogs keep the keyboard.

#include "EditorRig.h"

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
