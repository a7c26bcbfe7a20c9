#pragma once

// The preset row as a user drives it: an instance of the plug-in with its window on the screen, its dialogs and
// its browser, and the user presets file read back.

#include "editor/DialogButtons.h"
#include "editor/InlineDialog.h"
#include "support/EditorTest.h"

#include <memory>
#include <vector>

/** One plug-in instance with its window on the screen, so that the mouse and the keyboard reach it. */
struct OnScreenInstance
{
    OnScreenInstance()
    {
        // The display's real pointer rests wherever the last test left it; over the browser's list it would mark the
        // row beneath it. Park it below and right of any window.
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            juce::Desktop::setMousePosition (display->totalArea.getBottomRight() - juce::Point<int> (1, 1));
        user = std::make_unique<DesktopUser> (editor, DesktopUser::Placement::onScreen);
    }
    ~OnScreenInstance() { user.reset(); }

    TinkerbeatAudioProcessor processor;
    TinkerbeatAudioProcessorEditor editor { processor };
    std::unique_ptr<DesktopUser> user;

    /** Raises this instance's window first: the windowing system gives a click to the window on top. */
    void click (juce::Component& c)
    {
        editor.toFront (false);
        user->click (c);
    }

    InlineDialog* openDialog()
    {
        for (auto* child : editor.content.getChildren())
            if (auto* dialog = dynamic_cast<InlineDialog*> (child))
                return dialog;
        return nullptr;
    }

    juce::StringArray buttonsOf (InlineDialog& dialog)
    {
        juce::StringArray texts;
        for (auto* child : dialog.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                texts.add (button->getButtonText());
        return texts;
    }

    /** Clicks into the name field, selects what it holds and types `text` over it. */
    void typeName (InlineDialog& dialog, const juce::String& text)
    {
        // A person types after the message loop has run: the field's own update of its initial text, still on its
        // way, would otherwise land on what was typed.
        dispatchPendingMessages();
        auto& field = dialogField (dialog);
        click (field);
        user->focus (field);
        user->pressKey (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
        for (auto c : text)
            user->pressKey (juce::KeyPress ((int) c, {}, c));
    }

    /** Opens the save prompt, types a name and presses one of its buttons. */
    void save (const juce::String& name, const juce::String& buttonText = "Save As")
    {
        click (editor.savePresetButton);
        auto* dialog = openDialog();
        ASSERT_NE (dialog, nullptr);
        typeName (*dialog, name);
        click (dialogButton (*dialog, buttonText));
    }

    /** Opens the browser by clicking the combo box, as the framework shows popups: on the next message. */
    PresetPanel* openBrowser()
    {
        click (editor.presetCombo);
        dispatchPendingMessages();
        // The browser takes the keyboard focus as it opens; the display hands it over a moment later.
        if (auto* panel = editor.presetPanel.get())
            user->focus (*panel);
        return editor.presetPanel.get();
    }

    /** Clicks the first row of the shown section that names `name`, then lets the choice be applied. */
    void chooseInBrowser (const juce::String& name)
    {
        auto* panel = editor.presetPanel.get();
        ASSERT_NE (panel, nullptr);
        const auto& entries = panel->entries();
        for (size_t row = 0; row < entries.size(); ++row)
            if (entries[row].name == name)
                return chooseRowInBrowser ((int) row);
        ADD_FAILURE() << "the browser shows no " << name;
    }

    /** Opens the browser on the System or the User section and chooses the preset of that name there. */
    void choosePreset (const juce::String& name, bool userSection)
    {
        ASSERT_NE (openBrowser(), nullptr);
        user->pressKey (juce::KeyPress (userSection ? juce::KeyPress::rightKey : juce::KeyPress::leftKey));
        chooseInBrowser (name);
    }

    /** Clicks that row of the shown section, then lets the choice be applied. */
    void chooseRowInBrowser (int row)
    {
        auto* panel = editor.presetPanel.get();
        ASSERT_NE (panel, nullptr);
        panel->list.scrollToEnsureRowIsOnscreen (row);
        editor.toFront (false);
        user->click (panel->list, panel->list.getRowPosition (row, true).getCentre());
        dispatchPendingMessages();
    }

    /** Clicks the button with this text in the dialog that is open. */
    void answer (const juce::String& buttonText)
    {
        auto* dialog = openDialog();
        ASSERT_NE (dialog, nullptr) << "no dialog to answer " << buttonText;
        click (dialogButton (*dialog, buttonText));
    }

    juce::String selectedName() { return editor.presetCombo.getText(); }

    int selectedIndexOf (const juce::String& presetId)
    {
        const auto& presets = processor.presetManager.allPresets;
        for (size_t i = 0; i < presets.size(); ++i)
            if (presets[i].id == presetId)
                return (int) i;
        return -1;
    }
};

/** The user presets in the file on disk, as {id, name, state}. */
inline std::vector<PresetManager::Preset> presetsOnDisk()
{
    std::vector<PresetManager::Preset> presets;
    const auto array = PresetManager::readPresetsArray (PresetManager::getUserPresetsFile().loadFileAsString());
    for (const auto& entry : *array.getArray())
        presets.push_back ({ false, entry["id"].toString(), entry["name"].toString(), {}, entry });
    return presets;
}

inline juce::StringArray namesOnDisk()
{
    juce::StringArray names;
    for (const auto& preset : presetsOnDisk())
        names.add (preset.name);
    return names;
}

class PresetRowOnScreen : public ::testing::Test
{
protected:
    ScopedFreshHome home;
    OnScreenInstance instance;
    TinkerbeatAudioProcessorEditor& editor = instance.editor;
    TinkerbeatAudioProcessor& processor = instance.processor;
};
