/*
 * Keeps the factory presets, read once per process from embedded data, and the user presets, read
 * from a JSON file, in three lists: systemPresets, userPresets and allPresets, their
 * concatenation. Each user change (save, overwrite, replace, delete) first rereads the file into
 * `onDisk`, edits a copy, and hands both to commitUserPresets. That function keeps a backup of a
 * damaged or repaired file, writes the copy, and falls back to `onDisk` when the write fails.
 * readUserFile sorts the file into a FileState and updates `trouble`. presetsFromArray gives
 * entries without an id the same id across reads through `assignedIds`.
 */
#include "engine/state/PresetManager.h"

#include "engine/processor/PluginProcessor.h"
#include "engine/state/JsonWriter.h"
#include "engine/state/PresetFileIO.h"
#include "engine/state/SafeJson.h"

#include <BinaryData.h>

#include <algorithm>

namespace
{
const juce::Identifier kPresets ("presets");
const juce::Identifier kId ("id");
const juce::Identifier kName ("name");
const juce::Identifier kDescription ("description");

struct ParsedList
{
    juce::var array;        // always an array
    bool wellFormed = true; // the text was a preset list (or nothing at all)
    bool repaired = false;  // it was read only by repairs, or holds more than the list: a rewrite would lose bytes
};

bool isBlank (const char* data, size_t numBytes)
{
    for (size_t i = 0; i < numBytes; ++i)
        if (data[i] != ' ' && data[i] != '\t' && data[i] != '\r' && data[i] != '\n')
            return false;
    return true;
}

ParsedList parseList (const void* data, size_t numBytes)
{
    // Starting with an empty array and wellFormed true makes null data or blank text read as an
    // empty, well-formed list, so a file holding only newlines counts as readable rather than
    // damaged.
    ParsedList result { juce::Array<juce::var>(), true };

    if (data == nullptr || isBlank (static_cast<const char*> (data), numBytes))
        return result;

    const auto reading = SafeJson::read (data, numBytes);
    const auto& parsed = reading.value;
    // The reader's repair flag carries over, so a text read only with repairs makes the file count
    // as repaired and gets a copy kept before any rewrite.
    result.repaired = reading.repairedWithin;

    juce::var taken;
    if (auto* object = parsed.getDynamicObject())
    {
        taken = object->getProperty (kPresets);
        // For example {"presets": [...], "version": 2} has two properties, and a rewrite would
        // drop "version". An object without "presets" yields a void here and fails the array test
        // below.
        result.repaired |= object->getProperties().size() > 1; // a rewrite keeps the presets alone
    }
    else if (parsed.isArray())
    {
        taken = parsed;
    }

    // Anything else (a string, a number, or a void from text the reader rejected) leaves the array
    // empty and marks the list as not well-formed.
    if (taken.isArray())
        result.array = taken;
    else
        result.wellFormed = false;

    return result;
}

/** Whether an entry holds an id or a description that is not text: the list takes it as none, and a rewrite
    would put another in its place. */
bool holdsIdOrDescriptionNotText (const juce::var& array)
{
    // For example "id": 5 is read as no id, and the entry gets a generated one. The file then
    // differs from what a rewrite would produce, so it counts as repaired.
    if (const auto* entries = array.getArray())
        for (const auto& entry : *entries)
            if (auto* object = entry.getDynamicObject())
                for (const auto& key : { kId, kDescription })
                    if (object->hasProperty (key) && ! object->getProperty (key).isString())
                        return true;

    return false;
}

/** The text with every line ending in CR LF, in one pass (juce::String::replace rescans from the start). */
juce::String withCrLfLineEnds (const juce::String& text)
{
    const auto* source = text.toRawUTF8();
    const auto numBytes = text.getNumBytesAsUTF8();

    // Reserves an extra sixteenth for the added CR bytes. Every CR is dropped and every LF becomes
    // CR LF, so "a\r\nb\n" becomes "a\r\nb\r\n" and existing CR LF pairs are not doubled.
    juce::MemoryOutputStream out (numBytes + numBytes / 16);
    for (size_t i = 0; i < numBytes; ++i)
    {
        if (source[i] == '\r')
            continue;
        if (source[i] == '\n')
            out.write ("\r\n", 2);
        else
            out.writeByte (source[i]);
    }
    return out.toUTF8();
}

/** Whether a preset goes by a name already trimmed; case is ignored. The one test of a name's namesakes, so that
    the presets a replacement removes are those the lookup reported. */
bool isNamed (const PresetManager::Preset& preset, const juce::String& trimmedName)
{
    return preset.name.trim().equalsIgnoreCase (trimmedName);
}
} // namespace

PresetManager::PresetManager (TinkerbeatAudioProcessor& owner) : processor (owner)
{
    reload();
}

void PresetManager::reload()
{
    // Both lists are cleared first because the two loaders append rather than replace.
    systemPresets.clear();
    userPresets.clear();
    loadSystemFromBinaryData();
    loadUserFromDisk();
    rebuildAllList();
}

void PresetManager::loadSystemFromBinaryData()
{
    // The embedded list never changes, and nothing changes a preset's state in place: it is read once per process
    // and every instance shares its entries, as the instances of a host's project share the built-in kit.
    static const auto factoryList = [this]
    {
        // Only the first instance's `this` is captured. With isSystem true, presetsFromArray
        // neither reads nor changes assignedIds, so the list does not depend on that instance.
        // Factory entries without an id get a random id once, shared by every instance. Entries
        // without a name are dropped.
        std::vector<Preset> presets;
        int size = 0;
        if (const auto* data = BinaryData::getNamedResource ("SystemPresets_json", size); data != nullptr && size > 0)
            presetsFromArray (readPresetsArray (data, (size_t) size), true, presets);
        return presets;
    }();

    systemPresets.insert (systemPresets.end(), factoryList.begin(), factoryList.end());
}

void PresetManager::loadUserFromDisk()
{
    // Whatever the file holds, it is left alone here; a change later keeps a copy of a damaged one.
    readUserFile (userPresets);
}

juce::var PresetManager::readPresetsArray (const juce::String& text)
{
    return readPresetsArray (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::var PresetManager::readPresetsArray (const void* data, size_t numBytes)
{
    return parseList (data, numBytes).array;
}

void PresetManager::rebuildAllList()
{
    allPresets.clear();
    allPresets.reserve (systemPresets.size() + userPresets.size());
    allPresets.insert (allPresets.end(), systemPresets.begin(), systemPresets.end());
    allPresets.insert (allPresets.end(), userPresets.begin(), userPresets.end());
    numSystemPresets = (int) systemPresets.size();
}

juce::String PresetManager::generatePresetId()
{
    // The cast keeps all 32 bits, and %08x zero-pads, so -1 gives "ffffffff" and 255 gives
    // "000000ff".
    return juce::String::formatted ("%08x", (unsigned int) juce::Random::getSystemRandom().nextInt());
}

bool PresetManager::applyByIndex (int index)
{
    if (index < 0 || index >= (int) allPresets.size())
        return false;

    const auto state = allPresets[(size_t) index].state;
    processor.applyPresetState (state);
    return true;
}

bool PresetManager::applyById (const juce::String& presetId)
{
    if (presetId.isEmpty())
        return false;

    // The first match wins. Factory presets come first, so a file entry that repeats a factory id
    // is never applied by id.
    for (size_t i = 0; i < allPresets.size(); ++i)
        if (allPresets[i].id == presetId)
            return applyByIndex ((int) i);

    return false;
}

juce::String PresetManager::saveAsUser (const juce::String& name)
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return {};

    std::vector<Preset> onDisk;
    // Works from the file as it is now, not from userPresets, so presets another instance wrote
    // are kept.
    const auto fileState = readUserFile (onDisk);

    Preset preset;
    preset.isSystem = false;
    preset.name = trimmed;
    preset.state = processor.capturePresetState();

    auto changed = onDisk;
    // Checked against the fresh copy and the factory list, so the new id clashes with neither.
    preset.id = generateUniqueId (changed);
    changed.push_back (preset);

    return commitUserPresets (std::move (changed), std::move (onDisk), fileState) ? preset.id : juce::String();
}

bool PresetManager::overwriteUser (const juce::String& presetId, const juce::String& name)
{
    return storeInUser (presetId, name, false);
}

bool PresetManager::replaceUser (const juce::String& presetId, const juce::String& name)
{
    return storeInUser (presetId, name, true);
}

bool PresetManager::storeInUser (const juce::String& presetId, const juce::String& name, bool alone)
{
    const auto trimmed = name.trim();
    if (presetId.isEmpty() || trimmed.isEmpty())
        return false;

    std::vector<Preset> onDisk;
    const auto fileState = readUserFile (onDisk);

    auto changed = onDisk;
    // Only the first entry with this id is changed; later entries with the same id stay as they
    // were.
    const auto found = std::find_if (changed.begin(), changed.end(), [&] (const Preset& p) { return p.id == presetId; });

    if (found == changed.end())
    {
        // Even when nothing changes, the lists are refreshed to what is on disk, so the caller
        // sees the current file.
        userPresets = std::move (onDisk);
        rebuildAllList();
        return false;
    }

    found->name = trimmed;
    found->state = processor.capturePresetState();

    if (alone)
    {
        // The preset itself is excluded, and isNamed is the same test userIdsNamed uses. The
        // removed presets are therefore those that lookup reported, as long as the file has not
        // changed in between.
        const auto namesake = [&] (const Preset& p) { return p.id != presetId && isNamed (p, trimmed); };
        changed.erase (std::remove_if (changed.begin(), changed.end(), namesake), changed.end());
    }

    return commitUserPresets (std::move (changed), std::move (onDisk), fileState);
}

bool PresetManager::deleteUser (const juce::String& presetId)
{
    if (presetId.isEmpty())
        return false;

    std::vector<Preset> onDisk;
    const auto fileState = readUserFile (onDisk);

    auto changed = onDisk;
    // Unlike storeInUser, every entry with this id is removed.
    const auto removed = std::remove_if (changed.begin(), changed.end(), [&] (const Preset& p) { return p.id == presetId; });

    if (removed == changed.end())
    {
        userPresets = std::move (onDisk);
        rebuildAllList();
        return false;
    }

    changed.erase (removed, changed.end());
    return commitUserPresets (std::move (changed), std::move (onDisk), fileState);
}

juce::StringArray PresetManager::userIdsNamed (const juce::String& name)
{
    const auto trimmed = name.trim();
    std::vector<Preset> onDisk;
    // Only the local copy is filled, but the read still updates `trouble` and `assignedIds`.
    readUserFile (onDisk);

    juce::StringArray ids;
    for (const auto& preset : onDisk)
        if (trimmed.isNotEmpty() && isNamed (preset, trimmed))
            ids.add (preset.id);
    return ids;
}

bool PresetManager::writeUserPresetsToDisk() const
{
    return PresetFileIO::replaceContents (getUserPresetsFile(), presetsArrayToJson (userPresets));
}

juce::String PresetManager::presetsArrayToJson (const std::vector<Preset>& presets)
{
    juce::Array<juce::var> entries;

    for (const auto& preset : presets)
    {
        auto* entry = new juce::DynamicObject();
        // The var owns the object from here on and the array holds a reference to it, so the
        // properties set afterwards appear in the list.
        entries.add (juce::var (entry));

        entry->setProperty (kId, preset.id);
        entry->setProperty (kName, preset.name);
        entry->setProperty (kDescription, preset.description);

        // The state is the file's whole entry, so its own id, name and description are skipped.
        // This lets the Preset fields win, and the remaining keys follow in the state's order.
        if (auto* state = preset.state.getDynamicObject())
            for (const auto& property : state->getProperties())
                if (property.name != kId && property.name != kName && property.name != kDescription)
                    entry->setProperty (property.name, property.value);
    }

    auto* root = new juce::DynamicObject();
    juce::var rootVar (root);
    root->setProperty (kPresets, entries);

    return withCrLfLineEnds (JsonWriter::toString (rootVar));
}

juce::File PresetManager::getDataDirectory()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Vantrel Audio")
        .getChildFile ("Tinkerbeat");
}

juce::File PresetManager::getSamplesDirectory() { return getDataDirectory().getChildFile ("Samples"); }

juce::File PresetManager::getUserPresetsFile() { return getDataDirectory().getChildFile ("UserPresets.json"); }

//==============================================================================
PresetManager::FileState PresetManager::readUserFile (std::vector<Preset>& into)
{
    const auto state = readUserFileEntries (into);

    // A file that turns unreadable, or read only with repairs, after a copy was kept is a new trouble, with no
    // copy of its own yet.
    const auto unreadable = state == FileState::damaged;
    const auto repaired = state == FileState::repaired;
    // keptCopy is cleared only when the file newly turns unreadable or repaired. A file that stays
    // damaged keeps reporting the copy made of it earlier.
    if ((unreadable && ! trouble.unreadable) || (repaired && ! trouble.repaired))
        trouble.keptCopy = juce::File();
    trouble.unreadable = unreadable;
    trouble.repaired = repaired;

    return state;
}

PresetManager::FileState PresetManager::readUserFileEntries (std::vector<Preset>& into)
{
    into.clear();
    const auto read = PresetFileIO::readWhole (getUserPresetsFile());

    switch (read.outcome)
    {
        case PresetFileIO::ReadOutcome::missing:
            // A missing file forgets the ids given at earlier reads, so a new file's id-less
            // entries never inherit them.
            assignedIds.clear();
            return FileState::absent;

        case PresetFileIO::ReadOutcome::unreadable:
            // Nothing is read: `into` stays empty and assignedIds is left as it was.
            return FileState::damaged;

        case PresetFileIO::ReadOutcome::read:
            break;
    }

    const auto parsed = parseList (read.bytes.getData(), read.bytes.getSize());
    const auto complete = presetsFromArray (parsed.array, false, into);
    // Skipped entries or a missing list mean damage, even though `into` still holds every entry
    // that could be read.
    if (! parsed.wellFormed || ! complete)
        return FileState::damaged;

    return parsed.repaired || holdsIdOrDescriptionNotText (parsed.array) ? FileState::repaired : FileState::readable;
}

bool PresetManager::presetsFromArray (const juce::var& array, bool isSystem, std::vector<Preset>& into)
{
    const auto* entries = array.getArray();
    if (entries == nullptr)
        return true;

    bool complete = true;
    std::vector<std::pair<juce::String, juce::String>> givenIds;
    size_t nextEarlierId = 0;

    for (const auto& entry : *entries)
    {
        auto* object = entry.getDynamicObject();
        const auto name = object != nullptr ? object->getProperty (kName) : juce::var();

        // An entry that is not an object, or whose name is not a non-empty string, is skipped and
        // makes the result incomplete.
        if (object == nullptr || ! name.isString() || name.toString().isEmpty())
        {
            complete = false;
            continue;
        }

        Preset preset;
        preset.isSystem = isSystem;
        preset.name = name.toString();
        preset.state = entry;

        const auto id = object->getProperty (kId);
        const auto description = object->getProperty (kDescription);
        preset.id = id.isString() ? id.toString() : juce::String();
        preset.description = description.isString() ? description.toString() : juce::String();

        if (preset.id.isEmpty())
        {
            // The file keeps such an entry without an id until the next write; until then it must keep the id
            // it was shown with, or an overwrite or delete by that id would miss it.
            if (! isSystem && nextEarlierId < assignedIds.size() && assignedIds[nextEarlierId].first == preset.name)
                preset.id = assignedIds[nextEarlierId].second;
            else
                preset.id = generatePresetId();

            ++nextEarlierId;
            givenIds.emplace_back (preset.name, preset.id);
        }

        into.push_back (std::move (preset));
    }

    // Only user reads record the ids they gave, so the next read of the file can reuse them.
    if (! isSystem)
        assignedIds = std::move (givenIds);

    return complete;
}

bool PresetManager::commitUserPresets (std::vector<Preset> changed, std::vector<Preset> onDisk, FileState fileState)
{
    // A file that holds something the list lacks, or that a rewrite would not give back, is copied aside before
    // it is replaced.
    auto keptSafe = fileState != FileState::damaged && fileState != FileState::repaired;
    if (! keptSafe)
    {
        // When no backup can be made, keptSafe stays false. The write is then skipped and the list
        // falls back to `onDisk`, leaving the file untouched.
        const auto copy = PresetFileIO::keepBackup (getUserPresetsFile());
        keptSafe = copy != juce::File();
        if (keptSafe)
        {
            trouble.keptCopy = copy;
            trouble.keptCopyWasRepaired = fileState == FileState::repaired;
        }
    }

    // Assigned before the write because writeUserPresetsToDisk writes userPresets.
    userPresets = std::move (changed);
    const auto written = keptSafe && writeUserPresetsToDisk();

    if (written)
        trouble.unreadable = trouble.repaired = false;
    else
        userPresets = std::move (onDisk);

    rebuildAllList();
    return written;
}

juce::String PresetManager::generateUniqueId (const std::vector<Preset>& users) const
{
    const auto taken = [&] (const juce::String& id)
    {
        const auto matches = [&] (const Preset& p) { return p.id == id; };
        return std::any_of (systemPresets.begin(), systemPresets.end(), matches)
            || std::any_of (users.begin(), users.end(), matches);
    };

    auto id = generatePresetId();
    // Draws again until the id is unused. With 2^32 possible ids, a repeat is rare.
    while (taken (id))
        id = generatePresetId();
    return id;
}
