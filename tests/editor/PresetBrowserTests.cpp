// The preset row and the preset browser as a user drives them: saving, overwriting and deleting through the
// in-window dialogs with the user presets file read back afterwards, browsing both sections, the arrows, two
// instances sharing one presets file, and a preset whose samples have gone.

#include "editor/PresetRowUser.h"
#include "pages/SampleFiles.h"
#include "support/Pixels.h"

//==============================================================================
TEST_F (PresetRowOnScreen, SaveAsFromAFactoryPresetWritesTheUserFileAndSelectsTheNewPreset)
{
    // Each test starts with the factory preset "Default" selected and no user preset saved. The
    // button reads "Save" while a factory preset is selected and "Edit" while a user preset is.
    EXPECT_EQ (instance.selectedName(), "Default");
    EXPECT_EQ (editor.savePresetButton.getButtonText(), "Save");

    instance.click (editor.savePresetButton);
    auto* dialog = instance.openDialog();
    ASSERT_NE (dialog, nullptr);
    // From a factory preset the dialog offers only "Save As" and "Cancel", with an empty name
    // field. "Overwrite" and "Delete" appear only when the dialog opens on a user preset.
    EXPECT_EQ (instance.buttonsOf (*dialog), juce::StringArray ("Save As", "Cancel"));
    EXPECT_EQ (dialogField (*dialog).getText(), "");

    // Swing is changed after the dialog has opened. The 0.4 read back from disk therefore shows
    // that the state is taken when Save As is pressed, not when the dialog opened.
    setParameter (processor.parameters, ParamIds::swing, 0.4f);
    // The name is typed with spaces around it on purpose. The stored name "Groove" shows that it
    // is trimmed before it is written.
    instance.typeName (*dialog, "  Groove  ");
    instance.click (dialogButton (*dialog, "Save As"));

    EXPECT_EQ (instance.openDialog(), nullptr);
    const auto onDisk = presetsOnDisk();
    ASSERT_EQ (onDisk.size(), 1u);
    EXPECT_EQ (onDisk[0].name, "Groove");
    EXPECT_NEAR ((double) onDisk[0].state["params"][ParamIds::swing], 0.4, 1.0e-6);
    EXPECT_EQ (instance.selectedName(), "Groove");
    // Combo ids are the row index plus one, so subtracting one gives the selected row. That row
    // must be the one holding the new preset's id.
    EXPECT_EQ (editor.presetCombo.getSelectedId() - 1, instance.selectedIndexOf (onDisk[0].id));
    EXPECT_EQ (editor.savePresetButton.getButtonText(), "Edit");
    EXPECT_EQ (editor.statusText(), "Saved preset: \"Groove\"");
    // Saving a user preset also sets the processor's remembered browser section to User.
    EXPECT_TRUE (processor.showUserPresets);
}

TEST_F (PresetRowOnScreen, BlankNameOrCancelWritesNothing)
{
    // A name of only spaces trims to nothing. So the dialog stays open, and the presets file is
    // not even created.
    instance.save ("   ");
    ASSERT_NE (instance.openDialog(), nullptr) << "a blank name keeps the dialog open";
    EXPECT_FALSE (PresetManager::getUserPresetsFile().exists());

    instance.click (dialogButton (*instance.openDialog(), "Cancel"));
    EXPECT_EQ (instance.openDialog(), nullptr);
    EXPECT_FALSE (PresetManager::getUserPresetsFile().exists());
    EXPECT_EQ (instance.selectedName(), "Default");
}

TEST_F (PresetRowOnScreen, EditOffersOverwriteAndDeleteAndReturnSavesAsANewPreset)
{
    instance.save ("Groove");
    instance.click (editor.savePresetButton);
    auto* dialog = instance.openDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (instance.buttonsOf (*dialog), juce::StringArray ("Save As", "Overwrite", "Delete", "Cancel"));
    // Edit opens on the selected user preset's name. Return in the field acts as "Save As", so a
    // changed name adds a second preset instead of renaming the first.
    EXPECT_EQ (dialogField (*dialog).getText(), "Groove");

    instance.typeName (*dialog, "Groove 2");
    instance.user->pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    // Pending messages are dispatched so that whatever Return posted has run before the dialog and
    // the file are checked.
    dispatchPendingMessages();

    EXPECT_EQ (instance.openDialog(), nullptr);
    EXPECT_EQ (namesOnDisk(), juce::StringArray ("Groove", "Groove 2"));
}

TEST_F (PresetRowOnScreen, OverwriteStoresTheCurrentStateUnderTheNewNameAndKeepsTheId)
{
    instance.save ("Groove");
    // The id is kept so the overwrite can be shown to reuse it.
    const auto id = presetsOnDisk().at (0).id;

    setParameter (processor.parameters, ParamIds::swing, 0.25f);
    // "Overwrite" with a different name changes the same entry in place. It keeps one preset with
    // the old id, the new name and the swing of 0.25 set just before.
    instance.save ("Groove 2", "Overwrite");

    const auto onDisk = presetsOnDisk();
    ASSERT_EQ (onDisk.size(), 1u);
    EXPECT_EQ (onDisk[0].id, id);
    EXPECT_EQ (onDisk[0].name, "Groove 2");
    EXPECT_NEAR ((double) onDisk[0].state["params"][ParamIds::swing], 0.25, 1.0e-6);
    EXPECT_EQ (instance.selectedName(), "Groove 2");
    EXPECT_EQ (editor.statusText(), "Updated preset: \"Groove 2\"");
}

TEST_F (PresetRowOnScreen, DeleteAsksFirstThenRemovesThePresetAndSelectsTheNextOne)
{
    instance.save ("First");
    instance.save ("Second");
    // "First" is selected by its id plus one, with a synchronous notification, so it is loaded at
    // once. The Edit dialog then opens on "First" rather than on the just-saved "Second".
    editor.presetCombo.setSelectedId (instance.selectedIndexOf (presetsOnDisk().at (0).id) + 1, juce::sendNotificationSync);
    ASSERT_EQ (instance.selectedName(), "First");

    // Cancelling the confirmation deletes nothing.
    instance.click (editor.savePresetButton);
    instance.click (dialogButton (*instance.openDialog(), "Delete"));
    auto* confirm = instance.openDialog();
    ASSERT_NE (confirm, nullptr);
    EXPECT_EQ (instance.buttonsOf (*confirm), juce::StringArray ("Delete", "Cancel"));
    // The confirming "Delete" button is drawn in the theme's warning colour.
    EXPECT_EQ (dialogButton (*confirm, "Delete").findColour (juce::TextButton::textColourOffId), Theme::warningColour (*Theme::gActive));
    instance.click (dialogButton (*confirm, "Cancel"));
    EXPECT_EQ (instance.openDialog(), nullptr);
    EXPECT_EQ (namesOnDisk(), juce::StringArray ("First", "Second"));

    // Confirmed: the preset that moves into its place is selected and applied.
    const auto generation = processor.stateGeneration.load();
    instance.click (editor.savePresetButton);
    instance.click (dialogButton (*instance.openDialog(), "Delete"));
    instance.click (dialogButton (*instance.openDialog(), "Delete"));

    EXPECT_EQ (instance.openDialog(), nullptr);
    EXPECT_EQ (namesOnDisk(), juce::StringArray ("Second"));
    // After "First" is deleted, "Second" moves into its row and is the one selected.
    EXPECT_EQ (instance.selectedName(), "Second");
    EXPECT_GT (processor.stateGeneration.load(), generation);
    EXPECT_EQ (editor.statusText(), "Deleted preset: \"First\"");

    // Deleting the last preset of the list falls back to "Default".
    instance.click (editor.savePresetButton);
    // "Second" is now the last entry of the list, so no preset follows it. Deleting it falls back
    // to "Default", and the button reads "Save" again.
    instance.click (dialogButton (*instance.openDialog(), "Delete"));
    instance.click (dialogButton (*instance.openDialog(), "Delete"));
    EXPECT_TRUE (namesOnDisk().isEmpty());
    EXPECT_EQ (instance.selectedName(), "Default");
    EXPECT_EQ (editor.savePresetButton.getButtonText(), "Save");
    EXPECT_EQ (editor.statusText(), "Deleted preset: \"Second\"");
}

TEST_F (PresetRowOnScreen, TwoInstancesSavingAndDeletingKeepEachOthersPresets)
{
    // A second on-screen instance uses the same user presets file. The name lists show its saves
    // landing in the same file, in the order of writing.
    OnScreenInstance other;

    instance.save ("From A");
    other.save ("From B");
    EXPECT_EQ (namesOnDisk(), juce::StringArray ("From A", "From B"));

    instance.save ("From A again");
    // A's second save keeps "From B", so a save does not drop a preset that another instance wrote
    // in the meantime.
    EXPECT_EQ (namesOnDisk(), juce::StringArray ("From A", "From B", "From A again"));

    // A deletes its own preset, the last of the list, which selects "Default"; B's stays.
    instance.click (editor.savePresetButton);
    // The first "Delete" opens the confirmation, and the second "Delete" confirms it.
    instance.click (dialogButton (*instance.openDialog(), "Delete"));
    instance.click (dialogButton (*instance.openDialog(), "Delete"));
    EXPECT_EQ (namesOnDisk(), juce::StringArray ("From A", "From B"));

    // B overwrites its own preset with a list that has not seen A's changes; A's preset stays.
    other.save ("From B renamed", "Overwrite");
    // B's overwrite replaces only its own entry and leaves "From A" in place, although B's list
    // never saw A's changes.
    EXPECT_EQ (namesOnDisk(), juce::StringArray ("From A", "From B renamed"));

    // The browser reads the file again when it opens, so A sees what B saved.
    auto* panel = instance.openBrowser();
    ASSERT_NE (panel, nullptr);
    // After A's deletion a factory preset is selected, so the browser opens on System. The right
    // arrow switches it to User.
    instance.user->pressKey (juce::KeyPress (juce::KeyPress::rightKey));
    ASSERT_TRUE (panel->isShowingUser());
    juce::StringArray shown;
    for (const auto& entry : panel->entries())
        shown.add (entry.name);
    EXPECT_EQ (shown, juce::StringArray ("From A", "From B renamed"));
}

TEST_F (PresetRowOnScreen, PresetWhoseSampleIsGoneLoadsWithTheStickyWarning)
{
    ChosenSampleFiles files;
    // A sample is loaded into slot [1][0] before saving, so the preset records it. Deleting the
    // file afterwards leaves the preset pointing at a sample that is gone.
    editor.kitTab.handleChosenFile (1, 0, files.good);
    instance.save ("With my kick");
    ASSERT_TRUE (files.good.deleteFile());

    editor.presetCombo.setSelectedId (1, juce::sendNotificationSync); // "Default"
    for (int tick = 0; tick < 60; ++tick) // its message runs out
        editor.timerCallback();
    ASSERT_NE (instance.openBrowser(), nullptr);
    EXPECT_FALSE (editor.presetPanel->isShowingUser()) << "a factory preset is selected: the browser opens on System";
    instance.user->pressKey (juce::KeyPress (juce::KeyPress::rightKey));
    instance.chooseInBrowser ("With my kick");

    EXPECT_EQ (instance.selectedName(), "With my kick");
    // The strip names the missing file in the warning colour. The slot still shows the sample's
    // name, in the same colour.
    EXPECT_EQ (editor.statusText(), "Missing sample(s): Good Kick.wav");
    EXPECT_EQ (editor.statusColour(), Theme::warningColour (*Theme::gActive));
    EXPECT_EQ (editor.kitTab.slotLabels[1][0].getText(), "Good Kick");
    EXPECT_EQ (editor.kitTab.slotLabels[1][0].findColour (juce::Label::textColourId), Theme::warningColour (*Theme::gActive));

    // A preset with all its samples clears it again.
    editor.presetCombo.setSelectedId (1, juce::sendNotificationSync);
    // Loading "Default" shows its normal message, and the strip is empty once that has run out.
    // This shows the sticky warning was cleared, not merely covered.
    EXPECT_EQ (editor.statusText(), "Loaded preset: \"Default\"");
    for (int tick = 0; tick < 60; ++tick)
        editor.timerCallback();
    EXPECT_EQ (editor.statusText(), "");
}

//==============================================================================
TEST_F (PresetRowOnScreen, BrowserOpensBelowTheComboAndChoosingAppliesAfterItHasClosed)
{
    auto* panel = instance.openBrowser();
    ASSERT_NE (panel, nullptr);
    EXPECT_FALSE (panel->isShowingUser());
    // The browser opens on System, which lists 33 factory presets with "Default" in row 0.
    EXPECT_EQ (panel->entries().size(), 33u);
    // The panel itself covers the whole content area, while its visible box is placed at a fixed
    // rectangle below the combo.
    EXPECT_EQ (panel->getBounds(), editor.content.getLocalBounds());
    EXPECT_EQ (panel->getPanelBounds(), juce::Rectangle<int> (753, 56, 160, 672 - 62 - 56));
    EXPECT_EQ (panel->list.getSelectedRow(), 0) << "the current preset is marked";

    // Choosing a row closes the browser before the preset is applied.
    instance.chooseInBrowser ("Rock 2");
    EXPECT_EQ (editor.presetPanel, nullptr);
    EXPECT_EQ (instance.selectedName(), "Rock 2");
    EXPECT_EQ (editor.statusText(), "Loaded preset: \"Rock 2\"");
}

TEST_F (PresetRowOnScreen, ChoosingTheSelectedPresetAppliesNothing)
{
    // Choosing the preset that is already selected closes the browser but leaves stateGeneration
    // as it was. So the state is not applied again.
    const auto generation = processor.stateGeneration.load();
    instance.openBrowser();
    instance.chooseInBrowser ("Default");
    EXPECT_EQ (editor.presetPanel, nullptr);
    EXPECT_EQ (processor.stateGeneration.load(), generation);
}

TEST_F (PresetRowOnScreen, EscapeOrAPressOutsideClosesTheBrowserWithoutAChoice)
{
    const auto generation = processor.stateGeneration.load();

    ASSERT_NE (instance.openBrowser(), nullptr);
    instance.user->pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (editor.presetPanel, nullptr);

    ASSERT_NE (instance.openBrowser(), nullptr);
    // The click lands on the content at x 100, left of the box that starts at x 753. So it is a
    // press outside the box.
    instance.user->click (editor.content, { 100, 300 });
    EXPECT_EQ (editor.presetPanel, nullptr);

    // Messages are dispatched before stateGeneration is compared, so any choice posted by either
    // close would already have run.
    dispatchPendingMessages();
    EXPECT_EQ (processor.stateGeneration.load(), generation);
    EXPECT_EQ (instance.selectedName(), "Default");
}

TEST_F (PresetRowOnScreen, ArrowKeysSwitchSectionsAndTheNextBrowserStartsInTheSameOne)
{
    auto* panel = instance.openBrowser();
    ASSERT_NE (panel, nullptr);

    instance.user->pressKey (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_TRUE (panel->isShowingUser());
    EXPECT_TRUE (processor.showUserPresets);
    // No user preset has been saved, so the User section has no entries.
    EXPECT_TRUE (panel->entries().empty());

    // The empty section says so, and Return chooses nothing there.
    const auto image = pixels::render (*panel);
    const auto listArea = panel->list.getBounds();
    const auto ink = Theme::gActive->panel.overlaidWith (Theme::secondaryText (*Theme::gActive));
    int textPixels = 0;
    for (int y = listArea.getY(); y < listArea.getBottom(); ++y)
        for (int x = listArea.getX(); x < listArea.getRight(); ++x)
            textPixels += pixels::near (image.getPixelAt (x, y), ink, 10) ? 1 : 0;
    EXPECT_GT (textPixels, 30) << "\"No user presets yet\"";

    // Return in an empty section chooses nothing, and the browser stays open.
    instance.user->pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_NE (editor.presetPanel, nullptr);

    instance.user->pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    dispatchPendingMessages();
    // Reopened after Escape, the browser starts in User, because the section is kept in
    // processor.showUserPresets.
    panel = instance.openBrowser();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isShowingUser());

    // The left arrow switches back to System and clears that flag.
    instance.user->pressKey (juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_FALSE (panel->isShowingUser());
    EXPECT_FALSE (processor.showUserPresets);
}

TEST_F (PresetRowOnScreen, DownAndReturnChooseTheNextPreset)
{
    ASSERT_NE (instance.openBrowser(), nullptr);
    // Down moves from the marked "Default" in row 0 to the next factory row, "Empty", and Return
    // chooses it.
    instance.user->pressKey (juce::KeyPress (juce::KeyPress::downKey));
    instance.user->pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    dispatchPendingMessages();
    EXPECT_EQ (instance.selectedName(), "Empty");
}

TEST_F (PresetRowOnScreen, BrowserShowsPresetsAddedToTheFileOutsideTheEditor)
{
    instance.save ("Mine");
    auto text = PresetManager::getUserPresetsFile().loadFileAsString();
    // The saved preset is renamed directly in the file. The browser then shows "Outside", so it
    // reads the file when it opens instead of keeping its own list.
    text = text.replace ("\"Mine\"", "\"Outside\"");
    ASSERT_TRUE (PresetManager::getUserPresetsFile().replaceWithText (text));

    auto* panel = instance.openBrowser();
    ASSERT_NE (panel, nullptr);
    ASSERT_EQ (panel->entries().size(), 1u);
    EXPECT_EQ (panel->entries()[0].name, "Outside");
}

TEST_F (PresetRowOnScreen, ArrowsStepThroughTheListAndWrapAround)
{
    // Item ids run from 1 to count, and id 1 is the selected "Default".
    const auto count = editor.presetCombo.getNumItems();

    // "<" on id 1 wraps to id count. With no user presets, that last item is the factory preset
    // "Polyrhythm 3".
    instance.click (editor.prevPresetButton);
    EXPECT_EQ (editor.presetCombo.getSelectedId(), count) << "\"<\" on the first goes to the last";
    EXPECT_EQ (editor.statusText(), "Loaded preset: \"Polyrhythm 3\"");

    instance.click (editor.nextPresetButton);
    EXPECT_EQ (editor.presetCombo.getSelectedId(), 1) << "\">\" on the last goes to the first";

    // Id 0 selects nothing. dontSendNotification clears the selection without loading anything.
    editor.presetCombo.setSelectedId (0, juce::dontSendNotification);
    instance.click (editor.nextPresetButton);
    EXPECT_EQ (editor.presetCombo.getSelectedId(), 1) << "\">\" with nothing selected gives the first";

    editor.presetCombo.setSelectedId (0, juce::dontSendNotification);
    instance.click (editor.prevPresetButton);
    EXPECT_EQ (editor.presetCombo.getSelectedId(), count) << "\"<\" with nothing selected gives the last";
}

TEST (PresetBrowserLifetimeOnScreen, WindowClosedWithTheBrowserOpenOrItsChoicePendingLeavesNothingBehind)
{
    // This test runs without the fixture. One processor outlives two editors, and its
    // stateGeneration is recorded before either editor exists.
    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    const auto generation = processor.stateGeneration.load();

    // Open when the window closes.
    {
        TinkerbeatAudioProcessorEditor editor (processor);
        // The editor goes out of scope with the browser panel still open.
        editor.openPresetPanel();
        ASSERT_NE (editor.presetPanel, nullptr);
    }

    // Chosen, and the window closes before the choice is applied.
    {
        TinkerbeatAudioProcessorEditor editor (processor);
        DesktopUser user (editor, DesktopUser::Placement::onScreen);
        editor.openPresetPanel();
        ASSERT_NE (editor.presetPanel, nullptr);
        auto& list = editor.presetPanel->list;
        // Clicking row 5 closes the panel at once, while the choice waits in the message queue.
        // The editor then goes out of scope before that message is dispatched.
        user.click (list, list.getRowPosition (5, true).getCentre());
        EXPECT_EQ (editor.presetPanel, nullptr);
    }
    // The pending choice is dispatched only after its editor is gone. The unchanged
    // stateGeneration checks that it reached the processor as nothing.
    dispatchPendingMessages();

    EXPECT_EQ (processor.stateGeneration.load(), generation) << "a choice for a closed window is dropped";
}
