// Two user presets with one name: the save prompt asks before it would make such a twin, and where a file already
// holds twins, the one the user chose is the one that stays selected, is overwritten and is deleted. Driven through
// the window, with the user presets file read back.

#include "editor/PresetRowUser.h"

namespace
{
/** Two user presets named "Groove" with different swing, the older first, as a file from before could hold them. */
const juce::String kTwins = R"({"presets": [
    {"id": "0000000a", "name": "Groove", "description": "", "params": {"drumswing": 0.1}},
    {"id": "0000000b", "name": "Groove", "description": "", "params": {"drumswing": 0.2}}]})";

// Writes the given text as the whole user presets file, creating the data folder first. A test can
// then start from contents the save prompt never makes, such as twins.
void writeUserFile (const juce::String& text)
{
    ASSERT_TRUE (PresetManager::getDataDirectory().createDirectory());
    ASSERT_TRUE (PresetManager::getUserPresetsFile().replaceWithText (text));
}

// Reads the swing value from a preset's saved params as a double, for EXPECT_NEAR.
double swingOf (const PresetManager::Preset& preset) { return (double) preset.state["params"][ParamIds::swing]; }
} // namespace

TEST_F (PresetRowOnScreen, ReturnUnderTheSelectedPresetsOwnNameAsksToReplaceItInsteadOfMakingATwin)
{
    instance.save ("Groove");
    const auto id = presetsOnDisk().at (0).id;
    setParameter (processor.parameters, ParamIds::swing, 0.3f);

    instance.click (editor.savePresetButton);
    auto* prompt = instance.openDialog();
    ASSERT_NE (prompt, nullptr);
    ASSERT_EQ (dialogField (*prompt).getText(), "Groove");
    // Clicking the field gives it keyboard focus, so Return acts on the field while the selected
    // preset's own name stays unchanged.
    instance.click (dialogField (*prompt));
    instance.user->pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    dispatchPendingMessages();

    // Return would save a new preset under a name the selected preset already has. Instead a
    // question asks to replace it, and the file is not touched until it is answered.
    auto* question = instance.openDialog();
    ASSERT_NE (question, nullptr) << "saved without asking";
    EXPECT_EQ (question->getTitle(), "Replace Preset?");
    EXPECT_EQ (question->getMessage(), "\"Groove\" already exists and will be replaced.");
    EXPECT_EQ (instance.buttonsOf (*question), juce::StringArray ("Replace", "Cancel"));
    EXPECT_EQ (namesOnDisk(), juce::StringArray ("Groove")) << "nothing is written before the answer";

    // "Replace" writes the current swing of 0.3 into the existing preset, keeping its id, instead
    // of adding a twin.
    instance.answer ("Replace");

    EXPECT_EQ (instance.openDialog(), nullptr);
    const auto onDisk = presetsOnDisk();
    ASSERT_EQ (onDisk.size(), 1u);
    EXPECT_EQ (onDisk[0].id, id);
    EXPECT_NEAR (swingOf (onDisk[0]), 0.3, 1.0e-6);
    EXPECT_EQ (instance.selectedName(), "Groove");
    EXPECT_EQ (editor.presetCombo.getSelectedId() - 1, instance.selectedIndexOf (id));
    EXPECT_EQ (editor.statusText(), "Replaced preset: \"Groove\"");
}

TEST_F (PresetRowOnScreen, CancellingTheReplaceQuestionGoesBackToTheNameAndWritesNothing)
{
    instance.save ("Groove");
    const auto before = PresetManager::getUserPresetsFile().loadFileAsString();

    instance.click (editor.savePresetButton);
    // "Save As" under the selected preset's own name raises the replace question. "Cancel" on it
    // returns to the save prompt with the same name and all four buttons.
    instance.answer ("Save As");
    instance.answer ("Cancel");

    EXPECT_EQ (PresetManager::getUserPresetsFile().loadFileAsString(), before);
    auto* prompt = instance.openDialog();
    ASSERT_NE (prompt, nullptr) << "the save prompt comes back, to choose another name";
    EXPECT_EQ (prompt->getTitle(), "Save Preset");
    EXPECT_EQ (dialogField (*prompt).getText(), "Groove");
    EXPECT_EQ (instance.buttonsOf (*prompt), juce::StringArray ("Save As", "Overwrite", "Delete", "Cancel"));

    instance.typeName (*prompt, "Groove B");
    instance.answer ("Save As");
    EXPECT_EQ (instance.openDialog(), nullptr);
    EXPECT_EQ (namesOnDisk(), juce::StringArray ("Groove", "Groove B"));
    EXPECT_EQ (instance.selectedName(), "Groove B");
}

TEST_F (PresetRowOnScreen, ANameThatAnotherUserPresetHasReplacesThatOneWhateverItsCase)
{
    struct Case
    {
        const char* what;
        const char* selected; // the preset the prompt opens on; "Default" is a factory preset
        const char* typed;
        const char* button;
        juce::StringArray namesAfter;
        const char* keptIdOf; // the preset whose id now holds the current state under the typed name
    };

    // In the first case, saving "groove" as new from "Default" replaces "Groove": its id stays,
    // the name takes the typed case, and "Other" remains. In the second, overwriting "Other" as
    // "GROOVE" replaces "Groove": the one entry left keeps Other's id under the name "GROOVE".
    const Case cases[] {
        { "save as new from a factory preset", "Default", "groove", "Save As", { "groove", "Other" }, "Groove" },
        { "overwrite renaming onto another name", "Other", "GROOVE", "Overwrite", { "GROOVE" }, "Other" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Both cases share one fixture, so the file is deleted to start each case from no user
        // presets.
        PresetManager::getUserPresetsFile().deleteFile();
        instance.save ("Groove");
        instance.save ("Other");
        const auto idOf = [] (const juce::String& name)
        {
            for (const auto& preset : presetsOnDisk())
                if (preset.name == name)
                    return preset.id;
            return juce::String();
        };
        const auto keptId = idOf (c.keptIdOf);
        instance.choosePreset (c.selected, juce::String (c.selected) != "Default");
        ASSERT_EQ (instance.selectedName(), c.selected);
        setParameter (processor.parameters, ParamIds::swing, 0.55f);

        instance.click (editor.savePresetButton);
        instance.typeName (*instance.openDialog(), c.typed);
        instance.answer (c.button);
        // Either path must stop at the question, because the typed name matches another user
        // preset apart from its case.
        ASSERT_NE (instance.openDialog(), nullptr);
        EXPECT_EQ (instance.openDialog()->getMessage(), juce::String ("\"") + c.typed + "\" already exists and will be replaced.");
        instance.answer ("Replace");

        const auto onDisk = presetsOnDisk();
        EXPECT_EQ (namesOnDisk(), c.namesAfter);
        // idOf compares names exactly, so finding the typed spelling shows that the stored name
        // took the case as typed.
        ASSERT_NE (idOf (c.typed), "");
        EXPECT_EQ (idOf (c.typed), keptId);
        for (const auto& preset : onDisk)
        {
            if (preset.id == keptId)
            {
                EXPECT_NEAR (swingOf (preset), 0.55, 1.0e-6);
            }
        }
        EXPECT_EQ (instance.selectedName(), c.typed);
        EXPECT_EQ (editor.statusText(), juce::String ("Replaced preset: \"") + c.typed + "\"");
    }
}

TEST_F (PresetRowOnScreen, OfTwinsFromAFileTheChosenOneStaysSelectedAfterTheBrowserReadsTheFileAgain)
{
    writeUserFile (kTwins);
    ASSERT_NE (instance.openBrowser(), nullptr);
    instance.user->pressKey (juce::KeyPress (juce::KeyPress::rightKey));
    // Row 1 of the User section is the second twin in file order, id "0000000b", whose swing is
    // 0.2.
    instance.chooseRowInBrowser (1); // the newer "Groove"
    ASSERT_EQ (editor.presetCombo.getSelectedId() - 1, instance.selectedIndexOf ("0000000b"));
    EXPECT_NEAR (processor.parameters.getRawParameterValue (ParamIds::swing)->load(), 0.2, 1.0e-6);

    // Opening the browser reads the file again. The selection must stay on the chosen id, not move
    // to the first entry with that name.
    auto* panel = instance.openBrowser();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (editor.presetCombo.getSelectedId() - 1, instance.selectedIndexOf ("0000000b"))
        << "the re-read selected the older twin";
    EXPECT_EQ (panel->list.getSelectedRow(), 1) << "the browser marks the chosen twin";
    instance.user->pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    dispatchPendingMessages();

    // Deleting removes the chosen one.
    instance.click (editor.savePresetButton);
    // The first "Delete" opens the confirmation, and the second confirms it. The chosen twin is
    // removed by its id, leaving "0000000a".
    instance.answer ("Delete");
    instance.answer ("Delete");
    const auto onDisk = presetsOnDisk();
    ASSERT_EQ (onDisk.size(), 1u);
    EXPECT_EQ (onDisk[0].id, "0000000a") << "the older twin was deleted";
}

TEST_F (PresetRowOnScreen, OverwritingOneOfTwinsAsksAndLeavesThatOneAloneUnderTheName)
{
    writeUserFile (kTwins);
    ASSERT_NE (instance.openBrowser(), nullptr);
    instance.user->pressKey (juce::KeyPress (juce::KeyPress::rightKey));
    instance.chooseRowInBrowser (1);
    // Opening and closing the browser makes it read the file again before the overwrite, as the
    // previous test does.
    instance.openBrowser();
    instance.user->pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    dispatchPendingMessages();
    setParameter (processor.parameters, ParamIds::swing, 0.7f);

    instance.click (editor.savePresetButton);
    // The overwrite keeps the chosen twin's name, which the other twin also has, so the question
    // is asked. "Replace" leaves one preset, with the chosen twin's id and a swing of 0.7.
    instance.answer ("Overwrite");
    ASSERT_NE (instance.openDialog(), nullptr) << "the other twin would keep the name: ask";
    instance.answer ("Replace");

    const auto onDisk = presetsOnDisk();
    ASSERT_EQ (onDisk.size(), 1u);
    EXPECT_EQ (onDisk[0].id, "0000000b");
    EXPECT_NEAR (swingOf (onDisk[0]), 0.7, 1.0e-6);
    EXPECT_EQ (instance.selectedName(), "Groove");
}

TEST_F (PresetRowOnScreen, APresetDeletedElsewhereWhileTheQuestionIsOpenIsNotReplacedAndTheNameComesBack)
{
    instance.save ("Groove");
    instance.click (editor.savePresetButton);
    instance.answer ("Save As");
    ASSERT_NE (instance.openDialog(), nullptr);

    // Another instance deletes "Groove" before this one answers.
    {
        // A second processor reads the same file and deletes "Groove" by its id. It is destroyed
        // at the closing brace, before this instance answers.
        TinkerbeatAudioProcessor other;
        ASSERT_TRUE (other.presetManager.deleteUser (other.presetManager.userIdsNamed ("Groove")[0]));
    }
    // "Replace" finds the preset gone. Nothing is saved, the strip reports the failed save, and
    // the prompt returns with the typed name.
    instance.answer ("Replace");

    EXPECT_TRUE (namesOnDisk().isEmpty()) << "nothing was saved in its place";
    EXPECT_EQ (editor.statusText(), "Could not save preset: \"Groove\"");
    auto* prompt = instance.openDialog();
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (dialogField (*prompt).getText(), "Groove");

    // The name is free now: saving again makes the one preset of that name.
    instance.answer ("Save As");
    EXPECT_EQ (instance.openDialog(), nullptr);
    EXPECT_EQ (namesOnDisk(), juce::StringArray ("Groove"));
}
