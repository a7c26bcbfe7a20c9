// The editor's preset row: the preset list with its browser, "<" and ">", and the save prompt.

#include "editor/PluginEditor.h"

#include "editor/InlineDialog.h"

namespace
{
const juce::String kDefaultPresetId ("a1b2c3d4");

// The save prompt's answers.
constexpr int kCancel = 0, kSaveAs = 1, kOverwrite = 2, kDelete = 3;

// The answer of the delete and replace questions that goes ahead.
constexpr int kConfirm = 1;

juce::String quoted (const juce::String& name) { return "\"" + name + "\""; }
} // namespace

void TinkerbeatAudioProcessorEditor::wirePresetRow()
{
    presetCombo.setTextWhenNothingSelected ("Preset");
    presetCombo.setTextWhenNoChoicesAvailable ("Preset");
    presetCombo.onPopup = [this] { openPresetPanel(); };
    presetCombo.onChange = [this] { presetSelectionChanged(); };
    prevPresetButton.onClick = [this] { cyclePreset (-1); };
    nextPresetButton.onClick = [this] { cyclePreset (+1); };
    savePresetButton.onClick = [this] { promptSavePreset(); };

    refreshPresetCombo();

    // The processor applied "Default" when it was built; show it without loading it again.
    if (presetCombo.getSelectedId() == 0 && ! audioProcessor.hostStateRestored)
        selectPresetById (kDefaultPresetId, juce::dontSendNotification);
}

void TinkerbeatAudioProcessorEditor::refreshPresetCombo()
{
    // The selection survives a refill by id: user presets may share a name, and a re-read may reorder them.
    const auto shownPosition = presetCombo.getSelectedId() - 1;
    const auto shownId = juce::isPositiveAndBelow (shownPosition, (int) presetIdsInCombo.size())
                             ? presetIdsInCombo[(size_t) shownPosition]
                             : juce::String();
    const auto& presets = audioProcessor.presetManager.allPresets;

    presetCombo.clear (juce::dontSendNotification);
    presetIdsInCombo.clear();
    for (size_t i = 0; i < presets.size(); ++i)
    {
        presetCombo.addItem (presets[i].name, (int) i + 1);
        presetIdsInCombo.push_back (presets[i].id);
    }

    if (shownId.isNotEmpty())
    {
        // Where a hand-made file repeats an id, the entry at the same place is the one that was shown.
        if (juce::isPositiveAndBelow (shownPosition, (int) presets.size()) && presets[(size_t) shownPosition].id == shownId)
            presetCombo.setSelectedId (shownPosition + 1, juce::dontSendNotification);
        else
            selectPresetById (shownId, juce::dontSendNotification);
    }

    updateSaveButtonLabel();
    reportUserPresetsFile();
}

const PresetManager::Preset* TinkerbeatAudioProcessorEditor::selectedUserPreset() const
{
    const auto& presets = audioProcessor.presetManager.allPresets;
    const auto id = presetCombo.getSelectedId();
    if (id < 1 || id > (int) presets.size() || presets[(size_t) id - 1].isSystem)
        return nullptr;

    return &presets[(size_t) id - 1];
}

void TinkerbeatAudioProcessorEditor::updateSaveButtonLabel()
{
    savePresetButton.setButtonText (selectedUserPreset() != nullptr ? "Edit" : "Save");
}

void TinkerbeatAudioProcessorEditor::presetSelectionChanged()
{
    const auto id = presetCombo.getSelectedId();
    if (id < 1)
        return;

    auto& library = audioProcessor.presetManager;
    audioProcessor.showUserPresets = id > library.numSystemPresets;

    if (library.applyByIndex (id - 1))
    {
        // A preset load is not a host restore, so the refresh it needs is asked for here.
        handleStateRestored();

        if (audioProcessor.missingSamples.isEmpty() && id <= (int) library.allPresets.size())
            showFeedback ("Loaded preset: " + quoted (library.allPresets[(size_t) id - 1].name));
    }

    updateSaveButtonLabel();
}

void TinkerbeatAudioProcessorEditor::cyclePreset (int step)
{
    const auto count = presetCombo.getNumItems();
    if (count == 0)
        return;

    const auto selected = presetCombo.getSelectedId();
    const auto position = selected >= 1 ? selected - 1 : (step > 0 ? -1 : 0);
    const auto next = ((step + position) % count + count) % count;
    presetCombo.setSelectedId (next + 1, juce::sendNotificationSync);
}

void TinkerbeatAudioProcessorEditor::selectPresetById (const juce::String& presetId, juce::NotificationType notification)
{
    const auto& presets = audioProcessor.presetManager.allPresets;
    for (size_t i = 0; i < presets.size(); ++i)
    {
        if (presets[i].id == presetId)
        {
            presetCombo.setSelectedId ((int) i + 1, notification);
            return;
        }
    }
}

//==============================================================================
void TinkerbeatAudioProcessorEditor::openPresetPanel()
{
    if (presetPanel != nullptr)
        return;

    // Another instance may have changed the user presets since the list was filled.
    auto& library = audioProcessor.presetManager;
    library.reload();
    refreshPresetCombo();

    std::vector<PresetPanel::Entry> systemEntries, userEntries;
    for (size_t i = 0; i < library.allPresets.size(); ++i)
        ((int) i < library.numSystemPresets ? systemEntries : userEntries).push_back ({ library.allPresets[i].name, (int) i });

    presetPanel = std::make_unique<PresetPanel> (std::move (systemEntries), std::move (userEntries),
                                                 presetCombo.getSelectedId() - 1, audioProcessor.showUserPresets);
    presetPanel->onChoose = [this] (int listIndex) { dismissPresetPanel (listIndex); };
    presetPanel->onDismiss = [this] { dismissPresetPanel (-1); };
    presetPanel->onSectionChanged = [this] (bool user) { audioProcessor.showUserPresets = user; };
    if (library.userFileTrouble().unreadable)
        presetPanel->setEmptyText ("Could not read user presets");

    content.addAndMakeVisible (*presetPanel);
    presetPanel->setAnchor (presetCombo.getBounds(), content.getHeight() - 62);
    // The browser takes the keys; an editor that is not on the screen has no keyboard focus to give.
    if (presetPanel->isShowing())
        presetPanel->grabKeyboardFocus();
}

void TinkerbeatAudioProcessorEditor::dismissPresetPanel (int listIndex)
{
    if (presetPanel == nullptr)
        return;

    // This runs inside the browser's own event handler: it is deleted by the posted call, after that has run.
    std::shared_ptr<PresetPanel> closing (presetPanel.release());
    closing->setVisible (false);
    content.removeChildComponent (closing.get());

    juce::MessageManager::callAsync ([closing, editor = juce::Component::SafePointer<TinkerbeatAudioProcessorEditor> (this), listIndex]
                                     {
                                         if (editor != nullptr && listIndex >= 0)
                                             editor->presetCombo.setSelectedId (listIndex + 1, juce::sendNotificationSync);
                                     });
}

//==============================================================================
void TinkerbeatAudioProcessorEditor::promptSavePreset()
{
    PresetPrompt prompt;
    prompt.listIndex = presetCombo.getSelectedId() - 1;
    if (const auto* preset = selectedUserPreset())
    {
        prompt.id = preset->id;
        prompt.name = preset->name;
    }

    showSavePrompt (prompt, prompt.name);
}

void TinkerbeatAudioProcessorEditor::showSavePrompt (const PresetPrompt& prompt, const juce::String& enteredName)
{
    auto* dialog = showDialog ("Save Preset", "Name for the preset:");
    dialog->addTextEditor ("name", enteredName, "Preset name:");
    dialog->addButton ("Save As", kSaveAs);
    if (prompt.id.isNotEmpty())
    {
        dialog->addButton ("Overwrite", kOverwrite);
        dialog->addButton ("Delete", kDelete);
    }
    dialog->addButton ("Cancel", kCancel);

    // The prompt goes to the handler as a copy: the handler deletes the dialog, and with it this callback.
    dialog->onResult = [this, prompt] (int result, InlineDialog* answered) { handleSaveAnswer (prompt, result, answered); };
}

InlineDialog* TinkerbeatAudioProcessorEditor::showDialog (const juce::String& title, const juce::String& message)
{
    auto* dialog = new InlineDialog (title, message);
    content.addAndMakeVisible (dialog); // the dialog takes its parent's bounds as it is added
    dialog->grabKeyboardFocus();
    return dialog;
}

void TinkerbeatAudioProcessorEditor::closeDialog (InlineDialog* dialog)
{
    content.removeChildComponent (dialog);
    delete dialog;
}

void TinkerbeatAudioProcessorEditor::handleSaveAnswer (PresetPrompt prompt, int result, InlineDialog* dialog)
{
    if (result == kDelete)
    {
        closeDialog (dialog); // `prompt` is this call's own copy and outlives the dialog

        auto* confirm = showDialog ("Are you sure?", quoted (prompt.name) + " will be permanently deleted.");
        confirm->setMessageBold (true);
        confirm->addButton ("Delete", kConfirm);
        confirm->setButtonTextColour (kConfirm, Theme::warningColour (*Theme::gActive));
        confirm->addButton ("Cancel", kCancel);
        confirm->onResult = [this, prompt] (int answer, InlineDialog* answered) { handleDeleteAnswer (prompt, answer, answered); };
        return;
    }

    if (result != kSaveAs && result != kOverwrite)
    {
        closeDialog (dialog);
        return;
    }

    const auto name = dialog->getTextEditorContents ("name").trim();
    if (name.isEmpty())
        return;

    // A name that another user preset has (on disk now, whoever saved it) would make a twin: ask first.
    auto& library = audioProcessor.presetManager;
    auto namesakes = library.userIdsNamed (name);
    if (result == kOverwrite)
        namesakes.removeString (prompt.id);

    if (! namesakes.isEmpty())
    {
        // Saving as new under the edited preset's own name replaces that preset, not an older twin of it.
        const auto keptId = result == kOverwrite || namesakes.contains (prompt.id) ? prompt.id : namesakes[0];
        closeDialog (dialog);
        askToReplace (prompt, name, keptId);
        return;
    }

    const auto savedId = result == kOverwrite ? (library.overwriteUser (prompt.id, name) ? prompt.id : juce::String())
                                             : library.saveAsUser (name);
    if (savedId.isEmpty())
    {
        refreshPresetCombo(); // the library now lists what is on disk
        return;
    }

    presetSaved (savedId, result == kOverwrite ? "Updated preset: " : "Saved preset: ", name);
    closeDialog (dialog);
}

void TinkerbeatAudioProcessorEditor::askToReplace (PresetPrompt prompt, const juce::String& name, const juce::String& keptId)
{
    auto* question = showDialog ("Replace Preset?", quoted (name) + " already exists and will be replaced.");
    question->setMessageBold (true);
    question->addButton ("Replace", kConfirm);
    question->addButton ("Cancel", kCancel);
    // The handler takes copies: closing the dialog deletes this callback with what it captured.
    question->onResult = [this, prompt, name, keptId] (int answer, InlineDialog* answered)
    { handleReplaceAnswer (prompt, name, keptId, answer, answered); };
}

void TinkerbeatAudioProcessorEditor::handleReplaceAnswer (PresetPrompt prompt, juce::String name, juce::String keptId,
                                                          int result, InlineDialog* dialog)
{
    closeDialog (dialog);

    if (result == kConfirm)
    {
        if (audioProcessor.presetManager.replaceUser (keptId, name))
        {
            presetSaved (keptId, "Replaced preset: ", name);
            return;
        }

        refreshPresetCombo();
        showFeedback ("Could not save preset: " + quoted (name));
    }

    // Back to the name, to choose another one.
    showSavePrompt (prompt, name);
}

void TinkerbeatAudioProcessorEditor::presetSaved (const juce::String& presetId, const juce::String& what, const juce::String& name)
{
    refreshPresetCombo();
    audioProcessor.showUserPresets = true;
    selectPresetById (presetId, juce::dontSendNotification); // the current state is that preset: nothing to apply
    updateSaveButtonLabel();
    showFeedback (what + quoted (name));
}

void TinkerbeatAudioProcessorEditor::handleDeleteAnswer (PresetPrompt prompt, int result, InlineDialog* dialog)
{
    closeDialog (dialog);
    if (result != kConfirm)
        return;

    auto& library = audioProcessor.presetManager;
    const auto deleted = library.deleteUser (prompt.id);
    refreshPresetCombo();

    if (! deleted)
    {
        // A failed write keeps the preset; saying it was deleted would be false.
        showFeedback ("Could not delete preset: " + quoted (prompt.name));
        return;
    }

    // The preset that moved into the deleted one's place, or "Default" after the last one.
    if (prompt.listIndex >= 0 && prompt.listIndex < (int) library.allPresets.size())
        presetCombo.setSelectedId (prompt.listIndex + 1, juce::sendNotificationSync);
    else
        selectPresetById (kDefaultPresetId, juce::sendNotificationSync);

    showFeedback ("Deleted preset: " + quoted (prompt.name));
}
