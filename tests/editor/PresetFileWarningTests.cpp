// A user presets file that cannot be read, or only by repairing it, is said so where it shows: a sticky warning in
// the status strip from the moment the window opens, the browser's User section, and, once a save has kept the file
// aside, the name and folder of the kept copy. The warning shares the strip with the missing-samples warning: the
// later of the two shows.

#include "editor/PresetRowUser.h"
#include "StripLines.h"

namespace
{
const std::string kDamaged = "{\"presets\": [{\"id\": \"00000001\", \"name\": \"Half";
const std::string kLatin1 = "{\"presets\": [{\"id\": \"00000001\", \"name\": \"Caf\xe9\"}]}";
const juce::String kUnreadable = "Could not read user presets in \"UserPresets.json\"";
const juce::String kRepaired = "Read damaged user presets in \"UserPresets.json\" with repairs";

/** Where the copies are kept: beside the presets file. Read when asked, in the test's own home folder. */
juce::String quotedDataFolder() { return "\"" + PresetManager::getDataDirectory().getFullPathName() + "\""; }

juce::String keptCopyWarning()
{
    return "Could not read user presets; kept a copy as \"UserPresets.json.bad-1\" in " + quotedDataFolder();
}

juce::String keptOriginalWarning()
{
    return "Read damaged user presets with repairs; kept the original as \"UserPresets.json.bad-1\" in " + quotedDataFolder();
}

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
    EXPECT_EQ (stickyText (editor), keptCopyWarning());
    EXPECT_EQ (PresetManager::getUserPresetsFile().getSiblingFile ("UserPresets.json.bad-1").loadFileAsString(),
               juce::String (kDamaged));
    EXPECT_EQ (namesOnDisk(), juce::StringArray ("Fresh"));

    // It stays while this plug-in lives, also through a re-read of the now whole file.
    panel = instance.openBrowser();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getEmptyText(), "No user presets yet");
    instance.user->pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    dispatchPendingMessages();
    EXPECT_EQ (stickyText (editor), keptCopyWarning());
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
        { "a save keeps the damaged file aside", [&] { instance.save ("Fresh"); }, keptCopyWarning() },
        { "another state with a sample gone", [&] { restoreWithMissingSample (processor, "Clap 9.wav"); },
          "Missing sample(s): Clap 9.wav" },
        { "a state with every sample found", [&] { restoreWithMissingSample (processor, {}); }, keptCopyWarning() },
    };

    for (const auto& step : steps)
    {
        step.act();
        EXPECT_EQ (stickyText (editor), step.shown) << step.what;
        EXPECT_EQ (editor.statusColour(), Theme::warningColour (*Theme::gActive)) << step.what;
    }
}

TEST (PresetFileWarningOnScreen, RepairedFileIsSaidAtOnceAndItsKeptOriginalIsNamedWithItsFolderAfterTheSave)
{
    ScopedFreshHome home;
    writeUserFile (kLatin1);
    OnScreenInstance instance;
    auto& editor = instance.editor;

    EXPECT_EQ (stickyText (editor), kRepaired);
    EXPECT_EQ (editor.statusColour(), Theme::warningColour (*Theme::gActive));

    instance.save ("Fresh");
    EXPECT_EQ (editor.statusText(), "Saved preset: \"Fresh\"");
    EXPECT_EQ (stickyText (editor), keptOriginalWarning());
    juce::MemoryBlock kept;
    ASSERT_TRUE (PresetManager::getUserPresetsFile().getSiblingFile ("UserPresets.json.bad-1").loadFileAsData (kept));
    EXPECT_EQ (kept, juce::MemoryBlock (kLatin1.data(), kLatin1.size()));
    EXPECT_EQ (namesOnDisk().size(), 2);
}

TEST (PresetFileWarningOnScreen, AByteOrderMarkOrTrailingZerosAloneSayNothingAndKeepNoCopy)
{
    // As some editors save the file: the rewrite simply drops them. With a real repair beside them the file is
    // still said and kept.
    const std::string mark = "\xef\xbb\xbf";
    const std::string edited = "{\"presets\": [{\"id\": \"00000001\", \"name\": \"Edited\"}]}\n";
    const std::string zeros (2, '\0');

    const struct { const char* what; std::string contents; bool said; } cases[] = {
        { "a byte-order mark", mark + edited, false },
        { "trailing zero bytes", edited + zeros, false },
        { "a byte-order mark and trailing zero bytes", mark + edited + zeros, false },
        { "a byte-order mark and Latin-1 text", mark + kLatin1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScopedFreshHome home;
        writeUserFile (c.contents);
        OnScreenInstance instance;
        auto& editor = instance.editor;

        EXPECT_EQ (stickyText (editor), c.said ? kRepaired : juce::String());
        instance.save ("Fresh");
        EXPECT_EQ (editor.statusText(), "Saved preset: \"Fresh\"");
        EXPECT_EQ (stickyText (editor), c.said ? keptOriginalWarning() : juce::String());

        const auto copies = PresetManager::getDataDirectory().findChildFiles (juce::File::findFiles, false, "UserPresets.json.bad-*");
        if (! c.said)
        {
            EXPECT_TRUE (copies.isEmpty());
        }
        else
        {
            juce::MemoryBlock kept;
            ASSERT_EQ (copies.size(), 1);
            ASSERT_TRUE (copies[0].loadFileAsData (kept));
            EXPECT_EQ (kept, juce::MemoryBlock (c.contents.data(), c.contents.size()));
        }

        // The rewrite holds both presets, without the mark and the zeros.
        juce::MemoryBlock rewritten;
        ASSERT_TRUE (PresetManager::getUserPresetsFile().loadFileAsData (rewritten));
        const std::string bytes (static_cast<const char*> (rewritten.getData()), rewritten.getSize());
        EXPECT_EQ (bytes.rfind ("{", 0), 0u) << "no byte-order mark";
        EXPECT_EQ (bytes.find ('\0'), std::string::npos);
        EXPECT_EQ (namesOnDisk().size(), 2);
        EXPECT_EQ (namesOnDisk()[1], "Fresh");
    }
}

TEST (PresetFileWarningOnScreen, KeptCopyInADeepFolderIsNamedWholeInTheStrip)
{
    ScopedFreshHome home;

    // A home folder deep down a long path, as on a shared studio machine, so that the presets lie 150 characters
    // deep, three times a usual depth. (The test's own home folder has a name of a hundred characters without a
    // space, which no home folder has.)
    constexpr int kFolderLength = 150;
    const auto top = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tkb", "", false);
    struct RemoveTop
    {
        juce::File folder;
        ~RemoveTop() { folder.deleteRecursively(); }
    } removeTop { top };

    // Makes the folder the home folder (the fresh home puts the old one back when the test ends).
    const auto dataFolderLengthUnder = [] (const juce::File& homeFolder)
    {
        ::setenv ("HOME", homeFolder.getFullPathName().toRawUTF8(), 1);
        return PresetManager::getDataDirectory().getFullPathName().length();
    };

    auto deepHome = top.getChildFile ("Users").getChildFile ("second.engineer");
    for (const auto* part : { "Studio Projects 2024", "Shared Machines", "Client Sessions Archive", "Mixing Room B",
                              "Old Drives", "Backups" })
        if (dataFolderLengthUnder (deepHome) < kFolderLength)
            deepHome = deepHome.getChildFile (part);
    ASSERT_GE (dataFolderLengthUnder (deepHome), kFolderLength);
    ASSERT_TRUE (deepHome.createDirectory());

    const struct { const char* what; std::string contents; juce::String warning; } cases[] = {
        { "an unreadable file", kDamaged, keptCopyWarning() },
        { "a file read with repairs", kLatin1, keptOriginalWarning() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeUserFile (c.contents);
        OnScreenInstance instance;
        auto& editor = instance.editor;
        instance.save ("Fresh");

        const auto warning = stickyText (editor);
        ASSERT_EQ (warning, c.warning);

        // Painted whole: shrunk and wrapped over the strip's two lines, nothing cut.
        const auto& label = stripOf (editor).getLabel();
        const auto layout = MessageStrip::layOut (warning, textArea (label));
        EXPECT_FALSE (layout.cut) << warning;
        EXPECT_EQ (layout.lines.joinIntoString (" "), warning);
        EXPECT_EQ (drawnLines (inkedRows (label)), layout.lines.size());

        ASSERT_TRUE (PresetManager::getDataDirectory().deleteRecursively());
    }
}
