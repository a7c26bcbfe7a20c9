#pragma once

// Keys pressed where the user did not put the keyboard, and everything they could change: the focus tests press
// them after a click, a closed browser, dialog or menu, and expect nothing to change.

#include "editor/PresetRowUser.h"
#include "support/MessageLoop.h"

#include <map>
#include <vector>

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
inline juce::String describe (const juce::Component* c, const TinkerbeatAudioProcessorEditor& editor)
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
inline juce::StringArray openedIn (OnScreenInstance& instance)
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
inline void closeWhatOpened (OnScreenInstance& instance)
{
    juce::PopupMenu::dismissAllActiveMenus();
    instance.editor.dismissPresetPanel (-1);
    InlineDialog::deleteAllIn (instance.editor.content);
    runMessageLoopFor (30);
}

struct StrayKey
{
    const char* name;
    juce::KeyPress press;
};

/** The keys that act on a focused control: arrows, Return and Space, and letters and a digit. */
inline std::vector<StrayKey> strayKeys()
{
    return {
        { "Up", juce::KeyPress (juce::KeyPress::upKey) },       { "Down", juce::KeyPress (juce::KeyPress::downKey) },
        { "Left", juce::KeyPress (juce::KeyPress::leftKey) },   { "Right", juce::KeyPress (juce::KeyPress::rightKey) },
        { "Space", juce::KeyPress (juce::KeyPress::spaceKey) }, { "a", juce::KeyPress ('a', {}, 'a') },
        { "K", juce::KeyPress ('k', juce::ModifierKeys::shiftModifier, 'K') }, { "1", juce::KeyPress ('1', {}, '1') },
        { "Return", juce::KeyPress (juce::KeyPress::returnKey) },
    };
}

/** Presses the stray keys in the window one by one; what the first key that changed anything changed, or opened,
    else an empty string. Each key is judged alone: Up then Down would put a changed choice back. */
inline juce::String faultOfStrayKeys (OnScreenInstance& instance)
{
    const auto before = Snapshot::of (instance);
    for (const auto& key : strayKeys())
    {
        instance.user->pressKey (key.press);
        dispatchPendingMessages();
        auto changes = Snapshot::of (instance).changesSince (before);
        changes.addArray (openedIn (instance));
        if (! changes.isEmpty())
        {
            // A preset applied by a key changes dozens of parameters: the first few say enough.
            const auto more = changes.size() - 6;
            if (more > 0)
                changes.removeRange (6, more);
            closeWhatOpened (instance);
            return juce::String (key.name) + ": " + changes.joinIntoString ("; ")
                 + (more > 0 ? "; and " + juce::String (more) + " more" : juce::String());
        }
    }
    return {};
}
