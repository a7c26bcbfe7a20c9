// A user presets file that cannot be read is said so where it shows: a sticky warning in the status strip from the
// moment the window opens, the browser's User section, and, once a save has kept the file aside, the name of the
// kept copy. The warning shares the strip with the missing-samples warning: the later of the two shows.

#include "editor/PresetRowUser.h"

namespace
{
const std::string kDamaged = "{\"presets\": [{\"id\": \"00000001\", \"name\": \"Half";
const juce::String kUnreadable = "Could not read user presets in \"UserPresets.json\"";
const juce::String kKeptCopy = "Could not read user presets; kept a copy as \"UserPresets.json.bad-1\"";

void writeUserFile (const std::string& bytes)
{
    ASSERT_TRUE (PresetManager::getDataDirectory().createDirectory());
    ASSERT_TRUE (PresetManager::getUserPresetsFile().replaceWithData (bytes.data(), bytes.size()));
}

/** The strip once every transient message has run out. */
juce::String stickyText (TinkerbeatAudioProcessorEditor& editor)
{
    expireStatusMessage (editor);
    return editor.statusText();
}

/** A state restore by the host whose samples are missing (or not, for an empty name). */
void restoreWithMissingSample (TinkerbeatAudioProcessor& processor, const juce::String& fileName)
{
    const juce::String state = fileName.isEmpty() ? R"({"samplePaths": []})"
                                                  : R"({"samplePaths": [["/gone/)" + fileName + R"("]]})";
    processor.setStateInformation (state.toRawUTF8(), (int) state.getNumBytesAsUTF8());
}
} // namespace

TEST (PresetFileWarningOnScreen, DamagedFileIsSaidAtOnceAndTheKeptCopyIsNamedAfterTheSave)
{
    ScopedFreshHome home;
    writeUserFile (kDamaged);
    OnScreenInstance instance;
    auto& editor = instance.editor;

    EXPECT_EQ (stickyText (editor), kUnreadable);
    EXPECT_EQ (editor.statusColour(), Theme::warningColour (*Theme::gActive));

    // The browser does not claim there are no user presets.
    auto* panel = instance.openBrowser();
    ASSERT_NE (panel, nullptr);
    instance.user->pressKey (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_TRUE (panel->entries().empty());
    EXPECT_EQ (panel->getEmptyText(), "Could not read user presets");
    instance.user->pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    dispatchPendingMessages();

    instance.save ("Fresh");
    EXPECT_EQ (editor.statusText(), "Saved preset: \"Fresh\"");
    EXPECT_EQ (stickyText (editor), kKeptCopy);
    EXPECT_EQ (PresetManager::getUserPresetsFile().getSiblingFile ("UserPresets.json.bad-1").loadFileAsString(),
               juce::String (kDamaged));
    EXPECT_EQ (namesOnDisk(), juce::StringArray ("Fresh"));

    // It stays while this plug-in lives, also through a re-read of the now whole file.
    panel = instance.openBrowser();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getEmptyText(), "No user presets yet");
    instance.user->pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    dispatchPendingMessages();
    EXPECT_EQ (stickyText (editor), kKeptCopy);
}

TEST (PresetFileWarningOnScreen, AFileRepairedOutsideClearsTheWarningAtTheNextReading)
{
    ScopedFreshHome home;
    writeUserFile (kDamaged);
    OnScreenInstance instance;
    ASSERT_EQ (stickyText (instance.editor), kUnreadable);

    writeUserFile (R"({"presets": [{"id": "00000001", "name": "Repaired"}]})");
    auto* panel = instance.openBrowser();
    ASSERT_NE (panel, nullptr);
    instance.user->pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    dispatchPendingMessages();

    EXPECT_EQ (stickyText (instance.editor), "");
    EXPECT_FALSE (PresetManager::getUserPresetsFile().getSiblingFile ("UserPresets.json.bad-1").exists());
}

TEST (PresetFileWarningOnScreen, OfThePresetsFileAndTheMissingSamplesWarningTheLaterShowsAndTheOtherComesBack)
{
    ScopedFreshHome home;
    writeUserFile (kDamaged);
    OnScreenInstance instance;
    auto& editor = instance.editor;
    auto& processor = instance.processor;

    struct Step
    {
        const char* what;
        std::function<void()> act;
        juce::String shown;
    };

    const std::vector<Step> steps {
        { "the window opens on a damaged file", [] {}, kUnreadable },
        { "the host restores a state whose sample is gone", [&] { restoreWithMissingSample (processor, "Old Kick.wav"); },
          "Missing sample(s): Old Kick.wav" },
        { "a save keeps the damaged file aside", [&] { instance.save ("Fresh"); }, kKeptCopy },
        { "another state with a sample gone", [&] { restoreWithMissingSample (processor, "Clap 9.wav"); },
          "Missing sample(s): Clap 9.wav" },
        { "a state with every sample found", [&] { restoreWithMissingSample (processor, {}); }, kKeptCopy },
    };

    for (const auto& step : steps)
    {
        step.act();
        EXPECT_EQ (stickyText (editor), step.shown) << step.what;
        EXPECT_EQ (editor.statusColour(), Theme::warningColour (*Theme::gActive)) << step.what;
    }
}
