#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

class TinkerbeatAudioProcessor;

/** The preset library: the factory presets embedded in the module and the user's presets file.

    Message thread only. Every change to the user presets works on the file as it is on disk at that moment
    (another instance of the plug-in may have changed it), never destroys a file it cannot read nor one it could
    read only by repairing it (that one is kept under a backup name first), and reports a failed write as a
    failure with the old file intact. A byte-order mark before the text and zero bytes after it, as some editors
    save them, are no damage: a rewrite simply drops them. */
class PresetManager
{
public:
    struct Preset
    {
        bool isSystem = false;
        juce::String id;          // factory ids are fixed; user ids are 8 lower-case hex digits
        juce::String name;        // never empty
        juce::String description;
        juce::var state;          // the preset state object; for presets from a file, the file's whole entry
    };

    /** Loads the factory list and the user presets file. Applies nothing. */
    explicit PresetManager (TinkerbeatAudioProcessor& owner);

    /** Reads both lists again from the module and the disk. */
    void reload();

    /** Appends the embedded "SystemPresets.json" to the factory list; it is read once per process. */
    void loadSystemFromBinaryData();

    /** Appends the user presets file's presets, when there is such a file, to the user list. */
    void loadUserFromDisk();

    /** The array of preset objects in a preset list text: the "presets" array of an object, or a bare array.
        An empty array for anything else, malformed text included. */
    static juce::var readPresetsArray (const juce::String& text);

    /** The same for raw UTF-8 bytes, which need not be valid nor end with a zero. */
    static juce::var readPresetsArray (const void* data, size_t numBytes);

    /** allPresets := the factory presets, then the user presets. */
    void rebuildAllList();

    /** A new id: 8 lower-case hex digits from the system random generator. */
    static juce::String generatePresetId();

    /** Applies entry `index` of allPresets; false when there is no such entry. */
    bool applyByIndex (int index);

    /** Applies the first preset of allPresets with this id (exact match); false for an empty or unknown id. */
    bool applyById (const juce::String& presetId);

    /** Saves the current state as a new user preset under the trimmed name. Returns its id, or "" when the
        name is blank or the file could not be written (nothing is then changed on disk). */
    juce::String saveAsUser (const juce::String& name);

    /** Renames the user preset with this id and stores the current state in it. False for an empty id or
        name, an id that no user preset has, or a failed write. */
    bool overwriteUser (const juce::String& presetId, const juce::String& name);

    /** As overwriteUser, and in the same write removes every other user preset of that name (case ignored), so
        that the name is left to this preset alone. */
    bool replaceUser (const juce::String& presetId, const juce::String& name);

    /** Removes every user preset with this id. False when there is none (the file is not touched) or the
        write failed. */
    bool deleteUser (const juce::String& presetId);

    /** The ids of the user presets in the file as it is on disk now whose name is `name` trimmed (case ignored),
        in file order. The lists are left as they are. */
    juce::StringArray userIdsNamed (const juce::String& name);

    /** What the user presets file has given trouble with, for the editor to report. */
    struct UserFileTrouble
    {
        bool unreadable = false;           // its latest reading found something it could not read
        bool repaired = false;             // its latest reading read it all, but only by repairing it
        juce::File keptCopy;               // the copy kept of it before it was replaced; none when none was needed
        bool keptCopyWasRepaired = false;  // that copy is of a file read with repairs, not of an unreadable one
    };

    /** The trouble with the user presets file: `unreadable` and `repaired` follow each reading; `keptCopy` stays
        until a reading finds the file unreadable or repaired again, which starts a new trouble. */
    const UserFileTrouble& userFileTrouble() const noexcept { return trouble; }

    /** Writes userPresets as the whole user presets file. False when it could not be written. */
    bool writeUserPresetsToDisk() const;

    /** The preset list text: {"presets": [...]}, each entry with "id", "name" and "description" first and
        then the keys of its state, with "\r\n" line ends; every number reads back as the same number. */
    static juce::String presetsArrayToJson (const std::vector<Preset>& presets);

    /** The folder of the user presets file and the "Samples" folder. */
    static juce::File getDataDirectory();

    /** Where a preset's sample is looked for by name when its stored path no longer leads to a file. */
    static juce::File getSamplesDirectory();

    static juce::File getUserPresetsFile();

private:
    TinkerbeatAudioProcessor& processor;

public:
    std::vector<Preset> systemPresets; // factory presets, in file order
    std::vector<Preset> userPresets;   // user presets, in file order
    std::vector<Preset> allPresets;    // copies of both lists; the editor and the scripted tools read it
    int numSystemPresets = 0;

private:
    enum class FileState
    {
        absent,   // no user file: a write creates one
        readable, // every entry it holds is in the list
        repaired, // every entry is in the list, but as repaired; a rewrite would lose bytes: keep a copy first
        damaged   // it holds something the list lacks: keep a copy before replacing it
    };

    /** Reads the user presets file as it is on disk now and notes whether it could be read. */
    FileState readUserFile (std::vector<Preset>& into);
    FileState readUserFileEntries (std::vector<Preset>& into);

    /** Turns the entries of a preset array into presets, giving each entry without an id a new one; an entry
        that had no id keeps the id it was given at the previous read. False when entries were skipped. */
    bool presetsFromArray (const juce::var& array, bool isSystem, std::vector<Preset>& into);

    /** Stores the current state under the trimmed name in the user preset with this id; with `alone`, removes
        the other user presets of that name. */
    bool storeInUser (const juce::String& presetId, const juce::String& name, bool alone);

    /** Makes `changed` the user list when it can be written (after a copy of a damaged file has been kept);
        otherwise the list becomes what is on disk. */
    bool commitUserPresets (std::vector<Preset> changed, std::vector<Preset> onDisk, FileState fileState);

    /** A new id that no factory preset and none of `users` has. */
    juce::String generateUniqueId (const std::vector<Preset>& users) const;

    UserFileTrouble trouble;

    /** Ids given to entries that had none, in the order of those entries, with their names. */
    std::vector<std::pair<juce::String, juce::String>> assignedIds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
