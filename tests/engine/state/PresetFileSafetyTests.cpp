// The user presets file is the user's work: a failed write must be reported and leave the old file as it
// was, a file the reader cannot use, or can use only by repairing it, must be kept before it is replaced, and two
// plug-in instances must not overwrite each other's presets.

#include "StateTestsCommon.h"

#include "engine/state/PresetManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <thread>

using namespace statetest;

namespace
{
// Asked anew on every call instead of stored once, so it always gives the presets file of
// whichever ScopedFreshHome is in force at that moment.
juce::File userFile() { return PresetManager::getUserPresetsFile(); }

// Parses the text with readPresetsArray and collects each entry's "name" as text, in file order.
// An entry without a name adds an empty string. The list reader test shows that an array comes
// back for every text it tries, even an unreadable one, so getArray() is dereferenced here without
// a check.
juce::StringArray namesIn (const juce::String& text)
{
    juce::StringArray names;
    const auto presets = PresetManager::readPresetsArray (text);
    for (const auto& entry : *presets.getArray())
        names.add (entry["name"].toString());
    return names;
}

// Reads the file as it is now. namesInList gives the manager's list in memory instead, which can
// be stale. The tests compare the two to tell what was written apart from what is listed.
juce::StringArray namesOnDisk() { return namesIn (userFile().loadFileAsString()); }

// Lists the manager's userPresets as held in memory, without reading the file. After another
// instance writes, this can differ from namesOnDisk.
juce::StringArray namesInList (const PresetManager& manager)
{
    juce::StringArray names;
    for (const auto& preset : manager.userPresets)
        names.add (preset.name);
    return names;
}

/** Every file in the data folder, by name: no temporary file may be left behind. */
juce::StringArray filesInDataFolder()
{
    // Takes a flat listing of the data folder, files and folders alike, and sorts it
    // case-sensitively. Two listings then compare equal whatever order the file system returns
    // them in. A temporary file or backup left by a failed write shows up as an extra name.
    juce::StringArray names;
    for (const auto& file : PresetManager::getDataDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (file.getFileName());
    names.sort (false);
    return names;
}

/** All the bytes of a literal that holds zero bytes, but its terminating zero. */
template <size_t size>
std::string withZeros (const char (&text)[size])
{
    // size - 1 drops the literal's terminating zero. Building the string from a pointer and a
    // length keeps the zero bytes inside it, where a plain const char* would stop at the first
    // one. For example, withZeros ("A\0B") has size 4 and gives the 3 bytes A, zero, B.
    return { text, size - 1 };
}

// Two presets with ids 00000001 and 00000002. Tests use this as the old file that must survive,
// and overwrite or delete its presets by those ids.
const juce::String twoPresets = "{\"presets\": [{\"id\": \"00000001\", \"name\": \"Keep One\"},"
                                " {\"id\": \"00000002\", \"name\": \"Keep Two\"}]}";
} // namespace

// For each blocker, the test starts from an empty home, blocks the write and notes the file text
// and the folder listing. It then builds a processor and tries to save. Where an old file exists,
// it also tries to overwrite and to delete. Every attempt must fail, leaving the list, the file
// and the folder as they were. After unblocking, the same manager must save.
TEST (PresetFileSafety, FailedWriteIsReportedAndTheOldFileStaysIntact)
{
    struct Blocker
    {
        const char* what;
        std::function<void()> block;   // makes writing the user file impossible
        std::function<void()> unblock;
        // Set when the blocker leaves a readable presets file with twoPresets in it. Only then can
        // overwrite and delete be tried. It also marks the one case that relies on permissions.
        bool hasOldFile;
    };

    const std::vector<Blocker> blockers = {
        { "the data folder is a file",
          [] { PresetManager::getDataDirectory().getParentDirectory().createDirectory();
               // A file stands where the data folder should be, so neither the folder nor the
               // presets file inside it can be created. Unblocking deletes that file. In the next
               // case, creating a child file makes the presets path a non-empty folder.
               PresetManager::getDataDirectory().replaceWithText ("in the way"); },
          [] { PresetManager::getDataDirectory().deleteFile(); },
          false },
        { "the presets file is a folder with something in it",
          [] { userFile().getChildFile ("inside.txt").create(); },
          [] { userFile().deleteRecursively(); },
          false },
        { "the data folder is read-only",
          [] { PresetManager::getDataDirectory().createDirectory();
               // The old file is written before the folder turns read-only. The file can still be
               // read, but no new file can be made beside it.
               userFile().replaceWithText (twoPresets);
               PresetManager::getDataDirectory().setReadOnly (true); },
          [] { PresetManager::getDataDirectory().setReadOnly (false); },
          true },
    };

    for (const auto& blocker : blockers)
    {
        SCOPED_TRACE (blocker.what);
        // Only the read-only case depends on permissions, which the super-user ignores. The other
        // two block by the shape of the file system, so they still run as root.
        if (blocker.hasOldFile && ::geteuid() == 0)
        {
            std::cout << "skipping '" << blocker.what << "': permissions do not bind the super-user\n";
            continue;
        }

        // Made inside the loop, so each blocker starts from an empty home and no leftovers carry
        // over from the previous case.
        ScopedFreshHome home;
        blocker.block();
        const auto oldText = userFile().existsAsFile() ? userFile().loadFileAsString() : juce::String();
        // Taken after block(), so the blocker's own file or folder counts as already there.
        const auto filesBefore = filesInDataFolder();

        // Built after blocking, so its constructor reads the blocked state. In the read-only case
        // it lists Keep One and Keep Two.
        TinkerbeatAudioProcessor processor;
        auto& manager = processor.presetManager;
        const auto listBefore = namesInList (manager);
        const auto countBefore = manager.allPresets.size();

        // An empty id reports a failed save; elsewhere a non-empty id means the preset was
        // written.
        EXPECT_EQ (manager.saveAsUser ("Lost"), "");
        EXPECT_EQ (namesInList (manager), listBefore) << "a preset that was not saved is not listed";
        EXPECT_EQ (manager.allPresets.size(), countBefore);

        if (blocker.hasOldFile)
        {
            // These ids come from twoPresets. With the folder read-only, renaming and deleting
            // must fail, and the list must still show the two old names.
            EXPECT_FALSE (manager.overwriteUser ("00000001", "Renamed"));
            EXPECT_FALSE (manager.deleteUser ("00000002"));
            EXPECT_EQ (namesInList (manager), juce::StringArray ({ "Keep One", "Keep Two" }));
        }

        EXPECT_EQ (userFile().existsAsFile() ? userFile().loadFileAsString() : juce::String(), oldText);
        // Comparing the whole folder catches any temporary file or copy that a failed attempt made
        // and left behind.
        EXPECT_EQ (filesInDataFolder(), filesBefore) << "no temporary file left behind";

        // Once the obstacle is gone, the same call works.
        blocker.unblock();
        // The same manager that failed before is used here, so a failure must not leave it unable
        // to write later.
        EXPECT_NE (manager.saveAsUser ("Found"), "");
        EXPECT_TRUE (namesOnDisk().contains ("Found"));
    }
}

// Each case writes its exact bytes and plants an earlier backup named .bad-1. Loading must not
// touch the file. The first save must keep the original bytes under the next free number, .bad-2,
// and leave .bad-1 as it was. A second save, now on a whole file, must make no .bad-3.
TEST (PresetFileSafety, MalformedFileIsKeptUnderABackupNameBeforeTheFirstWrite)
{
    // The contents are std::string so that withZeros keeps its zero bytes. "Entries the reader has
    // to skip" parses, but it holds an entry with no name and a non-object, 7. A rewrite would
    // drop them, so that file too must be copied first.
    const struct { const char* what; std::string contents; } cases[] = {
        { "malformed JSON", "{\"presets\": [{\"id\": \"00000001\", \"name\": \"Half" },
        { "presets that are not an array", "{\"presets\": {\"name\": \"Odd\"}}" },
        { "a bare number", "12" },
        { "entries the reader has to skip", "{\"presets\": [{\"id\": \"00000001\", \"name\": \"Fine\"}, {\"id\": \"x\"}, 7]}" },
        { "invalid UTF-8", "{\"presets\": [\xff" },
        { "a second byte-order mark", "\xef\xbb\xbf\xef\xbb\xbf{\"presets\": [{\"id\": \"00000001\", \"name\": \"Marked\"}]}" },
        { "a byte-order mark and zero bytes around no text", withZeros ("\xef\xbb\xbf\n\0\0") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScopedFreshHome home;
        ASSERT_TRUE (PresetManager::getDataDirectory().createDirectory());
        // The case's bytes go to disk exactly as held, including any zero bytes.
        ASSERT_TRUE (userFile().replaceWithData (c.contents.data(), c.contents.size()));
        juce::MemoryBlock original;
        ASSERT_TRUE (userFile().loadFileAsData (original));

        // An earlier backup must survive too.
        const auto earlierBackup = userFile().getSiblingFile ("UserPresets.json.bad-1");
        // Because .bad-1 is already taken, the backup must take the next free name and must not
        // overwrite this one.
        ASSERT_TRUE (earlierBackup.replaceWithText ("earlier"));

        TinkerbeatAudioProcessor processor;
        auto& manager = processor.presetManager;

        juce::MemoryBlock afterLoad;
        ASSERT_TRUE (userFile().loadFileAsData (afterLoad));
        // Building the processor only reads the file. Any copy or change waits until the first
        // write.
        EXPECT_EQ (afterLoad, original) << "loading leaves the file alone";

        ASSERT_NE (manager.saveAsUser ("After"), "");

        EXPECT_EQ (earlierBackup.loadFileAsString(), "earlier");
        juce::MemoryBlock backup;
        ASSERT_TRUE (userFile().getSiblingFile ("UserPresets.json.bad-2").loadFileAsData (backup));
        EXPECT_EQ (backup, original);
        EXPECT_TRUE (namesOnDisk().contains ("After"));

        // The replaced file is whole again: later writes make no more copies.
        ASSERT_NE (manager.saveAsUser ("Later"), "");
        EXPECT_FALSE (userFile().getSiblingFile ("UserPresets.json.bad-3").exists());
    }
}

// The test follows userFileTrouble through a life cycle. A damaged file is unreadable with no
// copy. The first save clears the trouble and reports .bad-1. A reload of the whole file keeps
// that report. New damage is reported without a copy. The next save keeps it as .bad-2.
TEST (PresetFileSafety, TroubleWithTheFileIsReportedUntilItIsWholeAndTheKeptCopyUntilNewTrouble)
{
    ScopedFreshHome home;
    ASSERT_TRUE (PresetManager::getDataDirectory().createDirectory());
    // Cut-off JSON, which the reader cannot use.
    const juce::String damaged = "{\"presets\": [{\"name\": \"Half";
    ASSERT_TRUE (userFile().replaceWithText (damaged));

    TinkerbeatAudioProcessor processor;
    auto& manager = processor.presetManager;
    // Asked anew on each call, since the report changes with every save and reload.
    const auto trouble = [&] { return manager.userFileTrouble(); };
    // Names the numbered backup; copy (2), for example, is the file UserPresets.json.bad-2.
    const auto copy = [] (int n) { return userFile().getSiblingFile ("UserPresets.json.bad-" + juce::String (n)); };

    EXPECT_TRUE (trouble().unreadable) << "read when the plug-in was built";
    // An empty juce::File means no copy has been kept. Reading alone makes none.
    EXPECT_EQ (trouble().keptCopy, juce::File());

    ASSERT_NE (manager.saveAsUser ("Fresh"), "");
    EXPECT_FALSE (trouble().unreadable) << "the file is whole again";
    // In this fresh home no backup exists yet, so the damaged file went to number 1.
    EXPECT_EQ (trouble().keptCopy, copy (1));

    manager.reload();
    EXPECT_EQ (trouble().keptCopy, copy (1)) << "a whole file keeps the copy in the report";

    // New damage is new trouble, without a copy until the next change.
    ASSERT_TRUE (userFile().replaceWithText (damaged));
    manager.reload();
    EXPECT_TRUE (trouble().unreadable);
    // The copy from the earlier trouble is no longer reported once the file is damaged again.
    EXPECT_EQ (trouble().keptCopy, juce::File());
    // userIdsNamed reads the file as it is now. It finds no names and marks the trouble again.
    EXPECT_TRUE (manager.userIdsNamed ("Half").isEmpty());
    EXPECT_TRUE (trouble().unreadable) << "asking for names reads the file too";

    ASSERT_NE (manager.saveAsUser ("Again"), "");
    // Number 1 is taken by the first damaged file, so this one goes to number 2 and holds the new
    // damage.
    EXPECT_EQ (trouble().keptCopy, copy (2));
    EXPECT_EQ (copy (2).loadFileAsString(), damaged);
}

// The file holds good presets but is made write-only with mode 0200. The reader lists nothing.
// Because no copy of the file can be taken, the save must refuse instead of replacing it. Once the
// mode is back to 0600, the file must read as it was written.
TEST (PresetFileSafety, UnreadableFileIsNeverReplacedWhenNoCopyCanBeMade)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the super-user";

    ScopedFreshHome home;
    ASSERT_TRUE (PresetManager::getDataDirectory().createDirectory());
    ASSERT_TRUE (userFile().replaceWithText (twoPresets));
    ASSERT_EQ (::chmod (userFile().getFullPathName().toRawUTF8(), 0200), 0); // write-only: cannot be read or copied

    TinkerbeatAudioProcessor processor;
    EXPECT_TRUE (processor.presetManager.userPresets.empty());
    EXPECT_EQ (processor.presetManager.saveAsUser ("Would Destroy"), "");

    ASSERT_EQ (::chmod (userFile().getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (userFile().loadFileAsString(), twoPresets);
}

// Both instances are built before any save, so each starts with an empty list. Every change must
// read the file again and apply itself to what is there, not write the instance's own list.
TEST (PresetFileSafety, TwoInstancesKeepEachOthersPresets)
{
    ScopedFreshHome home;
    TinkerbeatAudioProcessor first, second; // both read the (missing) file before either saves
    auto& a = first.presetManager;
    auto& b = second.presetManager;

    const auto fromA = a.saveAsUser ("From A");
    // B's list does not hold "From A", yet disk ends with both presets in save order.
    const auto fromB = b.saveAsUser ("From B");
    ASSERT_NE (fromA, "");
    ASSERT_NE (fromB, "");
    EXPECT_EQ (namesOnDisk(), juce::StringArray ({ "From A", "From B" }));
    EXPECT_EQ (namesInList (b), juce::StringArray ({ "From A", "From B" })) << "a change refreshes the list";

    // A's list is stale, yet it can rename B's preset and keeps B's other work.
    EXPECT_TRUE (a.overwriteUser (fromB, "B renamed by A"));
    EXPECT_EQ (namesOnDisk(), juce::StringArray ({ "From A", "B renamed by A" }));

    // B deletes A's preset; A's next save must not bring it back.
    EXPECT_TRUE (b.deleteUser (fromA));
    // A's list still holds "From A". Writing that list back would bring the deleted preset back.
    EXPECT_NE (a.saveAsUser ("A again"), "");
    EXPECT_EQ (namesOnDisk(), juce::StringArray ({ "B renamed by A", "A again" }));

    // An overwrite or delete of a preset another instance has deleted fails and leaves the file as it is.
    const auto before = userFile().loadFileAsString();
    EXPECT_FALSE (b.overwriteUser (fromA, "Ghost"));
    EXPECT_FALSE (b.deleteUser (fromA));
    EXPECT_EQ (userFile().loadFileAsString(), before);
    // B's list did not show "A again" before these calls. Even a failed overwrite or delete reads
    // the file and refreshes the list.
    EXPECT_EQ (namesInList (b), juce::StringArray ({ "B renamed by A", "A again" }));
}

// The file holds twoPresets and then a gap that makes it more than 64 MiB in size. The reader
// treats a file that large as unreadable and lists nothing. The save keeps the whole file as
// .bad-1 and writes only "Small".
TEST (PresetFileSafety, OversizedUserFileIsTreatedAsUnreadableAndKept)
{
    ScopedFreshHome home;
    ASSERT_TRUE (PresetManager::getDataDirectory().createDirectory());
    {
        juce::FileOutputStream out (userFile());
        ASSERT_TRUE (out.openedOk());
        out << twoPresets;
        ASSERT_TRUE (out.setPosition (64 * 1024 * 1024 + 10)); // sparse: large on paper, quick to make
        out << " ";
    }
    // The size is taken before the processor exists. The backup must match it byte for byte in
    // length, showing the file was kept whole.
    const auto size = userFile().getSize();

    TinkerbeatAudioProcessor processor;
    EXPECT_TRUE (processor.presetManager.userPresets.empty());
    ASSERT_NE (processor.presetManager.saveAsUser ("Small"), "");

    EXPECT_EQ (userFile().getSiblingFile ("UserPresets.json.bad-1").getSize(), size);
    EXPECT_EQ (namesOnDisk(), juce::StringArray ("Small"));
}

// Each file is parsed whole, with one preset, but only through repair. The report is repaired and
// not unreadable. The first save keeps the exact bytes as .bad-2, beside the planted .bad-1, and
// reports them as a copy of a repaired file. A later save keeps no more copies.
TEST (PresetFileSafety, FileReadOnlyByRepairingItIsKeptAsItWasBeforeTheFirstRewrite)
{
    // Each is read whole, every preset listed, but a rewrite would not give its bytes back.
    const struct { const char* what; std::string contents; } cases[] = {
        { "Latin-1 text", "{\"presets\": [{\"id\": \"00000001\", \"name\": \"Caf\xe9\"}]}" },
        { "a byte-order mark and Latin-1 text", "\xef\xbb\xbf{\"presets\": [{\"id\": \"00000001\", \"name\": \"Caf\xe9\"}]}" },
        { "a repeated key", "{\"presets\": [{\"id\": \"00000001\", \"name\": \"First\", \"name\": \"Second\"}]}" },
        { "NaN and Infinity", "{\"presets\": [{\"id\": \"00000001\", \"name\": \"Odd\", \"params\": {\"drumswing\": NaN, \"drumrate\": -Infinity}}]}" },
        { "undefined", "{\"presets\": [{\"id\": \"00000001\", \"name\": \"Odd\", \"params\": {\"drumswing\": undefined}}]}" },
        { "a zero byte in a name", withZeros ("{\"presets\": [{\"id\": \"00000001\", \"name\": \"A\0B\"}]}") },
        { "a zero byte before the final line end", withZeros ("{\"presets\": [{\"id\": \"00000001\", \"name\": \"Ended\"}]}\0\r\n") },
        { "a byte-order mark, trailing zero bytes and a zero byte in a name",
          withZeros ("\xef\xbb\xbf{\"presets\": [{\"id\": \"00000001\", \"name\": \"A\0B\"}]}\0\0") },
        { "numbers JSON does not have", "{\"presets\": [{\"id\": \"00000001\", \"name\": \"N\", \"params\": {\"drumrate\": +2, \"drumswing\": .5, \"drummastervol\": 01}}]}" },
        { "a lone surrogate", "{\"presets\": [{\"id\": \"00000001\", \"name\": \"Half \\ud83d\"}]}" },
        { "a raw control character", "{\"presets\": [{\"id\": \"00000001\", \"name\": \"Tab\there\"}]}" },
        { "a number beyond a double", "{\"presets\": [{\"id\": \"00000001\", \"name\": \"Big\", \"params\": {\"drumswing\": 1e999}}]}" },
        { "an empty key", "{\"presets\": [{\"id\": \"00000001\", \"name\": \"Keyless\", \"\": 5}]}" },
        { "more than the presets", "{\"presets\": [{\"id\": \"00000001\", \"name\": \"Kept\"}], \"note\": \"mine\"}" },
        { "an id that is a number", "{\"presets\": [{\"id\": 12345678, \"name\": \"Numbered\"}]}" },
        { "a description that is not text", "{\"presets\": [{\"id\": \"00000001\", \"name\": \"Described\", \"description\": [1, 2]}]}" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScopedFreshHome home;
        ASSERT_TRUE (PresetManager::getDataDirectory().createDirectory());
        ASSERT_TRUE (userFile().replaceWithData (c.contents.data(), c.contents.size()));
        // Built from the case's own bytes and not read back from disk, so a change made by writing
        // would show as a mismatch.
        const juce::MemoryBlock original (c.contents.data(), c.contents.size());

        const auto earlierBackup = userFile().getSiblingFile ("UserPresets.json.bad-1");
        ASSERT_TRUE (earlierBackup.replaceWithText ("earlier"));

        TinkerbeatAudioProcessor processor;
        auto& manager = processor.presetManager;
        const auto trouble = [&] { return manager.userFileTrouble(); };

        // Each case holds exactly one preset.
        EXPECT_EQ (manager.userPresets.size(), 1u) << "every preset is listed";
        EXPECT_TRUE (trouble().repaired);
        EXPECT_FALSE (trouble().unreadable);
        juce::MemoryBlock afterLoad;
        ASSERT_TRUE (userFile().loadFileAsData (afterLoad));
        EXPECT_EQ (afterLoad, original) << "loading leaves the file alone";

        ASSERT_NE (manager.saveAsUser ("After"), "");

        EXPECT_EQ (earlierBackup.loadFileAsString(), "earlier");
        const auto copy = userFile().getSiblingFile ("UserPresets.json.bad-2");
        juce::MemoryBlock kept;
        ASSERT_TRUE (copy.loadFileAsData (kept));
        EXPECT_EQ (kept, original);
        EXPECT_EQ (trouble().keptCopy, copy);
        // This tells the copy of a repaired file apart from the copy of an unreadable one.
        EXPECT_TRUE (trouble().keptCopyWasRepaired);
        EXPECT_FALSE (trouble().repaired) << "the file is as written now";
        // Two names: the repaired preset, rewritten in a form that needs no repair, and "After".
        EXPECT_EQ (namesOnDisk().size(), 2);

        // Once: the rewritten file needs no repair, and later writes keep no more copies.
        ASSERT_NE (manager.saveAsUser ("Later"), "");
        EXPECT_FALSE (userFile().getSiblingFile ("UserPresets.json.bad-3").exists());
        EXPECT_EQ (trouble().keptCopy, copy) << "the copy is still reported";
    }
}

// rewriteOf loads the given bytes and deletes preset 00000002 to force a rewrite, then returns the
// bytes written. Each case must give exactly the bytes that the plain text gives. No copy may be
// kept, and the file must not be reported as repaired.
TEST (PresetFileSafety, ByteOrderMarkAndTrailingZerosAloneAreDroppedByTheRewriteWithoutACopy)
{
    // Some editors save a byte-order mark before the text, or zero bytes after it: dropping them loses nothing
    // the user wrote, so the file counts as whole and its rewrite simply lacks them.
    const auto text = twoPresets.toStdString() + "\r\n";
    const std::string mark = "\xef\xbb\xbf";
    // The third case has no line end before its zeros. Its rewrite still has to equal the
    // reference, so the missing final line end changes nothing either.
    const struct { const char* what; std::string contents; } cases[] = {
        { "a byte-order mark", mark + text },
        { "a trailing zero byte", text + std::string (1, '\0') },
        { "zero bytes right after the text", twoPresets.toStdString() + std::string (3, '\0') },
        { "a byte-order mark and trailing zero bytes", mark + text + std::string (2, '\0') },
    };

    // One home serves all cases, because rewriteOf removes the data folder at its end.
    ScopedFreshHome home;

    // The file's bytes after the library has deleted the second preset from it; nothing else is left beside it.
    const auto rewriteOf = [] (const std::string& contents)
    {
        // Reads the raw bytes, so a byte-order mark or a zero byte shows up in the comparison.
        const auto bytesOnDisk = []
        {
            juce::MemoryBlock bytes;
            userFile().loadFileAsData (bytes);
            return std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
        };

        PresetManager::getDataDirectory().createDirectory();
        userFile().replaceWithData (contents.data(), contents.size());

        TinkerbeatAudioProcessor processor;
        auto& manager = processor.presetManager;
        EXPECT_EQ (namesInList (manager), juce::StringArray ("Keep One", "Keep Two"));
        EXPECT_FALSE (manager.userFileTrouble().repaired);
        EXPECT_FALSE (manager.userFileTrouble().unreadable);
        EXPECT_EQ (bytesOnDisk(), contents) << "loading leaves the file alone";

        EXPECT_TRUE (manager.deleteUser ("00000002"));
        EXPECT_EQ (manager.userFileTrouble().keptCopy, juce::File());
        EXPECT_FALSE (manager.userFileTrouble().repaired);
        // The folder holds only the presets file: no backup and no temporary file.
        EXPECT_EQ (filesInDataFolder(), juce::StringArray ("UserPresets.json")) << "no copy is kept";

        const auto rewritten = bytesOnDisk();
        // Clears the folder so the next call starts with no file and no copies.
        PresetManager::getDataDirectory().deleteRecursively();
        return rewritten;
    };

    const auto expected = rewriteOf (text);
    ASSERT_FALSE (expected.empty());
    EXPECT_EQ (expected.front(), '{');
    // The reference itself starts with '{' and has no zero byte, so the rewrites carry neither a
    // mark nor trailing zeros.
    EXPECT_EQ (expected.find ('\0'), std::string::npos);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (rewriteOf (c.contents), expected) << "the rewrite of the same text without them";
    }
}

// Each file is read as it stands, so nothing is repaired. Saving therefore keeps no .bad-1 copy.
TEST (PresetFileSafety, FileThatARewriteGivesBackIsRewrittenWithoutACopy)
{
    // Read as they stand: the library's own text (with the framework writer's escape for U+0007), an entry
    // without an id, which the library gives one, and a bare array, which it puts under "presets".
    ScopedFreshHome home;
    // Used only to capture a state for the preset written below.
    TinkerbeatAudioProcessor writer;
    const std::vector<PresetManager::Preset> written { { false, "00000001", juce::String ("Bell ") + juce::String::charToString (7), {}, writer.capturePresetState() } };

    const struct { const char* what; juce::String contents; } cases[] = {
        { "the library's own text", PresetManager::presetsArrayToJson (written) },
        { "an entry without an id", "{\"presets\": [{\"name\": \"No Id\"}]}" },
        { "a bare array", "[{\"id\": \"00000001\", \"name\": \"Bare\", \"description\": \"told\"}]" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (PresetManager::getDataDirectory().createDirectory());
        ASSERT_TRUE (userFile().replaceWithText (c.contents));

        TinkerbeatAudioProcessor processor;
        auto& manager = processor.presetManager;
        EXPECT_EQ (manager.userPresets.size(), 1u);
        EXPECT_FALSE (manager.userFileTrouble().repaired);

        ASSERT_NE (manager.saveAsUser ("After"), "");
        EXPECT_FALSE (userFile().getSiblingFile ("UserPresets.json.bad-1").exists());
        EXPECT_EQ (manager.userFileTrouble().keptCopy, juce::File());
        // Names the preset written by the library itself, read back from disk. It must match the
        // listed name, including the escaped control character in the first case.
        EXPECT_EQ (namesOnDisk()[0], manager.userPresets[0].name) << "the first preset is read back whole";

        ASSERT_TRUE (PresetManager::getDataDirectory().deleteRecursively());
    }
}

// A named pipe sits where the presets file should be. Building the processor, reloading and asking
// for names must all report it as unreadable without opening it. A save must move the pipe itself
// aside to .bad-1 and write the new file in its place.
TEST (PresetFileSafety, NamedPipeAtThePresetsFileIsNeverOpenedAndIsKeptAside)
{
    ScopedFreshHome home;
    ASSERT_TRUE (PresetManager::getDataDirectory().createDirectory());
    const auto path = userFile().getFullPathName().toStdString();
    ASSERT_EQ (::mkfifo (path.c_str(), 0600), 0);

    // Opening a pipe for reading waits for a writer. Should the library open it, a watchdog plays the writer
    // after a deadline, so that the test fails at once instead of waiting for ever.
    std::atomic<bool> done { false }, hung { false };
    std::thread watchdog ([&]
    {
        // Until the five-second deadline the loop only sleeps in 20 ms steps. Only after it does
        // the watchdog try to play the writer.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
        while (! done.load())
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
            if (std::chrono::steady_clock::now() < deadline)
                continue;

            // Succeeds only while a reader waits in open; then it ends that reader's wait with an empty file.
            const auto fd = ::open (path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
            {
                // Set before close, so a reader freed by this end of file is reported as hung.
                hung = true;
                ::close (fd);
            }
        }
    });

    // The destructor stops and joins the watchdog on every way out of the test, including a failed
    // ASSERT that returns early. A std::thread that is destroyed while still joinable would end
    // the program. Declared after the thread, so it is destroyed first.
    struct StopWatchdog
    {
        std::atomic<bool>& done;
        std::thread& thread;
        ~StopWatchdog() { done = true; thread.join(); }
    } stop { done, watchdog };

    TinkerbeatAudioProcessor processor;
    auto& manager = processor.presetManager;
    // Had construction opened the pipe, it would have waited until the watchdog freed it, and hung
    // would be set.
    EXPECT_FALSE (hung.load()) << "building the plug-in opened the pipe";
    EXPECT_TRUE (manager.userPresets.empty());
    EXPECT_TRUE (manager.userFileTrouble().unreadable) << "what is not a regular file is said to be unreadable";

    manager.reload();
    EXPECT_TRUE (manager.userIdsNamed ("Any").isEmpty());
    EXPECT_FALSE (hung.load()) << "reading the list again opened the pipe";

    // A save keeps the pipe itself aside, unopened, and writes the presets in its place.
    ASSERT_NE (manager.saveAsUser ("After"), "");
    EXPECT_FALSE (hung.load()) << "the save opened the pipe";
    const auto kept = userFile().getSiblingFile ("UserPresets.json.bad-1");
    struct stat info {};
    // stat reads the type without opening the file, so the check itself leaves the pipe unopened.
    ASSERT_EQ (::stat (kept.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
    EXPECT_EQ (manager.userFileTrouble().keptCopy, kept);
    EXPECT_EQ (namesOnDisk(), juce::StringArray ("After"));
}
