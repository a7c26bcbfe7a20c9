// The factory presets and the user presets file: listing, applying, saving, overwriting, deleting, reloading.

#include "StateTestsCommon.h"

#include "engine/state/PresetManager.h"

#include <BinaryData.h>

using namespace statetest;

namespace
{
juce::File userFile() { return PresetManager::getUserPresetsFile(); }

// A failed ASSERT here returns from this helper only, so the calling test goes on. The parent
// folder is created first because a fresh home has no data folder.
void writeUserFile (const juce::String& text)
{
    ASSERT_TRUE (userFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (userFile().replaceWithText (text));
}

juce::String readUserFile() { return userFile().loadFileAsString(); }

/** The names of the user presets in the file on disk. */
juce::StringArray namesOnDisk()
{
    // An entry without a name adds an empty string.
    juce::StringArray names;
    const auto presets = PresetManager::readPresetsArray (readUserFile());
    for (const auto& entry : *presets.getArray())
        names.add (entry["name"].toString());
    return names;
}

// Returns the first user preset whose id matches exactly, or nullptr. The pointer refers into the
// manager's list, so use it before the next change to that list.
const PresetManager::Preset* findUser (const PresetManager& manager, const juce::String& id)
{
    for (const auto& preset : manager.userPresets)
        if (preset.id == id)
            return &preset;
    return nullptr;
}
} // namespace

// On a fresh home the constructor lists the factory presets only, in the file's order and with
// their ids and names. Each has an empty description and an object as its state.
TEST (PresetLibrary, FreshInstallationListsTheThirtyThreeFactoryPresetsInOrder)
{
    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    const auto& manager = processor.presetManager;

    const std::pair<const char*, const char*> expected[] = {
        { "a1b2c3d4", "Default" }, { "e5f6a7b8", "Empty" }, { "8875a11f", "Techno 1" }, { "57999842", "Techno 2" },
        { "db50a860", "Rock 1" }, { "6bd71747", "Rock 2" }, { "01b5fc95", "Rock 3" }, { "c8935403", "Hip Hop 1" },
        { "e926f751", "Hip Hop 2" }, { "2c82b9d7", "House 1" }, { "12c0298b", "House 2" }, { "289fe657", "Latin 1" },
        { "b221265e", "Latin 2" }, { "995f1d09", "Funk" }, { "466bcc93", "Reggae" }, { "b9d24eb6", "Jazz" },
        { "ca30e3ca", "Drum & Bass" }, { "116f2ebd", "Afrobeat" }, { "a42378c2", "Breakbeat" }, { "bc2c8341", "Disco" },
        { "7e41d9a3", "Trap" }, { "5cf02b88", "Lo-fi" }, { "d81a4f27", "80s" }, { "3fa9c1b5", "Synth Wave" },
        { "9e57d20c", "Pop" }, { "8c3f5a72", "Glitch" }, { "4d9b7e16", "Electro" }, { "9c15e7b4", "Breakcore" },
        { "b7e41c09", "Industrial" }, { "2fa60d83", "EBM" }, { "6b8d3e91", "Polyrhythm 1" }, { "5e8a72d4", "Polyrhythm 2" },
        { "21c96b3a", "Polyrhythm 3" },
    };

    // With no user presets, the whole list is the factory list.
    ASSERT_EQ (manager.allPresets.size(), std::size (expected));
    EXPECT_EQ (manager.numSystemPresets, 33);
    EXPECT_TRUE (manager.userPresets.empty());
    EXPECT_FALSE (userFile().exists()) << "nothing is written until the first save";

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& preset = manager.allPresets[i];
        EXPECT_TRUE (preset.isSystem) << i;
        EXPECT_EQ (preset.id, expected[i].first) << i;
        EXPECT_EQ (preset.name, expected[i].second) << i;
        EXPECT_EQ (preset.description, "") << i;
        EXPECT_NE (preset.state.getDynamicObject(), nullptr) << i;
    }
}

// A second instance reloads, then its factory list is compared entry by entry with the embedded
// resource. Each preset's state must hold the whole entry. It must also be the very object the
// first instance holds, so the factory file is parsed once and shared even across reload.
TEST (PresetLibrary, EveryInstanceSharesTheFactoryListAsTheEmbeddedFileHoldsIt)
{
    ScopedFreshHome home;
    TinkerbeatAudioProcessor first, second;
    second.presetManager.reload();

    int size = 0;
    // The resource's byte count comes back through size.
    const auto* data = BinaryData::getNamedResource ("SystemPresets_json", size);
    ASSERT_NE (data, nullptr);
    const auto embedded = PresetManager::readPresetsArray (data, (size_t) size);
    ASSERT_EQ (second.presetManager.systemPresets.size(), (size_t) embedded.size());

    for (int i = 0; i < embedded.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& entry = embedded[i];
        const auto& preset = second.presetManager.systemPresets[(size_t) i];
        EXPECT_EQ (preset.id, entry["id"].toString());
        EXPECT_EQ (preset.name, entry["name"].toString());
        EXPECT_EQ (juce::JSON::toString (preset.state), juce::JSON::toString (entry)) << "the preset holds the file's entry";
        EXPECT_EQ (preset.state.getDynamicObject(), first.presetManager.systemPresets[(size_t) i].state.getDynamicObject())
            << "read once, and shared";
    }
}

// The constructor applies Default once, so the generation is 1. Lane 0 of the first pattern sounds
// on steps 0, 4, 8 and 12: step 16 fails step < 16 and step 2 fails step % 4 == 0. Lane 1 is
// silent on step 0. The volume is compared with FLOAT_EQ because 0.71 has no exact float.
TEST (PresetLibrary, ConstructorAppliesTheDefaultPreset)
{
    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    const auto& drums = processor.drumProcessor;

    EXPECT_EQ (processor.stateGeneration.load(), 1);
    for (int step = 0; step < 32; ++step)
        EXPECT_EQ (drums.patterns[0][0][step].load(), step < 16 && step % 4 == 0 ? 1 : 0) << step;
    EXPECT_EQ (drums.patterns[0][1][0].load(), 0);
    EXPECT_EQ (value (processor, ParamIds::rate), 1.0f);
    EXPECT_FLOAT_EQ (value (processor, ParamIds::masterVolume), 0.71f);
    EXPECT_EQ (value (processor, ParamIds::arrangerOn), 0.0f);
    EXPECT_EQ (value (processor, DrumLanes::paramId (DrumLanes::snare, LaneSuffix::midiNote)), 38.0f);
    EXPECT_EQ (drums.chainCount.load(), 1);
    EXPECT_FALSE (drums.polymeterOn.load());
    EXPECT_TRUE (processor.missingSamples.isEmpty());
}

TEST (PresetLibrary, EveryFactoryPresetAppliesWithBuiltInSamplesAndPlays)
{
    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    auto& manager = processor.presetManager;

    // Applies each factory preset by index. Each apply must raise the generation by exactly one
    // and find all of its samples.
    for (int i = 0; i < manager.numSystemPresets; ++i)
    {
        SCOPED_TRACE (manager.allPresets[(size_t) i].name);
        const auto generation = processor.stateGeneration.load();
        ASSERT_TRUE (manager.applyByIndex (i));
        EXPECT_EQ (processor.stateGeneration.load(), generation + 1);
        EXPECT_TRUE (processor.missingSamples.isEmpty());

        // Eight bars at 120 BPM, through the arranger chain: every preset but "Empty" is heard, and none of
        // them drives the output past full scale (FactoryPresetLevels checks the levels of whole chains).
        const auto peak = renderedPeak (processor, 87 * 16);
        // Only "Empty" must render exact silence. Every other preset must reach a peak above 0.1,
        // and all must stay below 0.95.
        if (manager.allPresets[(size_t) i].name == "Empty")
            EXPECT_EQ (peak, 0.0f);
        else
            EXPECT_GT (peak, 0.1f);
        EXPECT_LT (peak, 0.95f);
    }

    // The scripted tools look these up by name.
    for (const auto* name : { "Default", "Hip Hop 1", "Rock 2", "Polyrhythm 2", "EBM" })
        EXPECT_TRUE (std::any_of (manager.allPresets.begin(), manager.allPresets.end(),
                                  [&] (const auto& p) { return p.isSystem && p.name == name; })) << name;
}

// Two user presets take indexes 33 and 34, after the 33 factory presets. Indexes outside 0 to 34,
// an empty id, an unknown id and an id in another case all fail. A failed apply leaves the
// generation unchanged, so nothing was applied.
TEST (PresetLibrary, UserPresetsFollowTheFactoryPresetsAndIndexesAreChecked)
{
    ScopedFreshHome home;
    writeUserFile ("{\"presets\": [{\"id\": \"0000000a\", \"name\": \"Mine A\", \"description\": \"d\", \"params\": {\"drumswing\": 0.5}},"
                   " {\"id\": \"0000000b\", \"name\": \"Mine B\", \"polymeterOn\": true}]}");

    TinkerbeatAudioProcessor processor;
    auto& manager = processor.presetManager;

    ASSERT_EQ (manager.allPresets.size(), 35u);
    EXPECT_EQ (manager.numSystemPresets, 33);
    EXPECT_EQ (manager.allPresets[33].name, "Mine A");
    EXPECT_EQ (manager.allPresets[33].description, "d");
    EXPECT_FALSE (manager.allPresets[33].isSystem);
    EXPECT_EQ (manager.allPresets[34].id, "0000000b");

    EXPECT_TRUE (manager.applyByIndex (33));
    EXPECT_FLOAT_EQ (value (processor, ParamIds::swing), 0.5f);

    const auto generation = processor.stateGeneration.load();
    EXPECT_FALSE (manager.applyByIndex (35));
    EXPECT_FALSE (manager.applyByIndex (-1));
    EXPECT_FALSE (manager.applyById (""));
    EXPECT_FALSE (manager.applyById ("ffffffff"));
    EXPECT_FALSE (manager.applyById ("0000000B")) << "ids match exactly";
    EXPECT_EQ (processor.stateGeneration.load(), generation);

    EXPECT_TRUE (manager.applyById ("0000000b"));
    EXPECT_TRUE (processor.drumProcessor.polymeterOn.load());
}

// A user entry reusing Default's id loses to the factory preset, so polymeterOn stays as Default
// sets it. Of the two entries sharing 0000000c, the first wins, giving a swing of 0.2 and not 0.9.
TEST (PresetLibrary, FirstPresetWithAnIdWinsAndFactoryPresetsComeFirst)
{
    ScopedFreshHome home;
    writeUserFile ("[{\"id\": \"a1b2c3d4\", \"name\": \"Fake Default\", \"polymeterOn\": true},"
                   " {\"id\": \"0000000c\", \"name\": \"First\", \"params\": {\"drumswing\": 0.2}},"
                   " {\"id\": \"0000000c\", \"name\": \"Second\", \"params\": {\"drumswing\": 0.9}}]");

    TinkerbeatAudioProcessor processor;
    auto& manager = processor.presetManager;
    ASSERT_EQ (manager.userPresets.size(), 3u) << "a bare array loads like a wrapped one; duplicates are kept";

    EXPECT_TRUE (manager.applyById ("a1b2c3d4"));
    EXPECT_FALSE (processor.drumProcessor.polymeterOn.load());
    EXPECT_TRUE (manager.applyById ("0000000c"));
    EXPECT_FLOAT_EQ (value (processor, ParamIds::swing), 0.2f);
}

// Blank names are refused without creating the file. A name is trimmed and gets a new id of eight
// lower-case hex digits. Saving the same name again gives a second preset, and a new processor
// reads back what was saved.
TEST (PresetLibrary, SaveTrimsTheNameAndWritesTheCurrentStateUnderANewId)
{
    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    auto& manager = processor.presetManager;

    EXPECT_EQ (manager.saveAsUser ("   "), "");
    EXPECT_EQ (manager.saveAsUser (""), "");
    EXPECT_FALSE (userFile().exists());

    set (processor, ParamIds::swing, 0.45f);
    // A pattern cell is set directly, outside the parameters, so the saved state must carry
    // pattern data as well as parameter values.
    processor.drumProcessor.patterns[0][4][7] = 1;

    const auto id = manager.saveAsUser ("  Groove  ");
    EXPECT_TRUE (id.length() == 8 && id.containsOnly ("0123456789abcdef")) << id;
    ASSERT_EQ (manager.userPresets.size(), 1u);
    EXPECT_EQ (manager.userPresets[0].name, "Groove");
    EXPECT_EQ (manager.userPresets[0].id, id);
    EXPECT_EQ (manager.userPresets[0].description, "");
    EXPECT_EQ (manager.allPresets.size(), 34u);
    EXPECT_EQ (manager.allPresets.back().id, id);

    const auto second = manager.saveAsUser ("Groove");
    EXPECT_NE (second, id) << "the same name saved twice gives two presets";
    EXPECT_EQ (namesOnDisk(), juce::StringArray ({ "Groove", "Groove" }));

    // The file holds what was saved: a new processor reading it plays the same groove.
    TinkerbeatAudioProcessor other;
    ASSERT_EQ (other.presetManager.userPresets.size(), 2u);
    ASSERT_TRUE (other.presetManager.applyById (id));
    EXPECT_FLOAT_EQ (value (other, ParamIds::swing), 0.45f);
    EXPECT_EQ (other.drumProcessor.patterns[0][4][7].load(), 1);
}

TEST (PresetLibrary, SavedFileListsIdNameDescriptionThenTheStateWithCrLfLineEnds)
{
    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    ASSERT_NE (processor.presetManager.saveAsUser ("Layout"), "");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (userFile().loadFileAsData (bytes));
    const auto text = bytes.toString();

    // The first check looks at the decoded text, the second at the raw first byte. A mark would
    // fail at least one of them.
    EXPECT_FALSE (text.startsWith (juce::String::charToString ((juce::juce_wchar) 0xfeff)));
    EXPECT_EQ (static_cast<const unsigned char*> (bytes.getData())[0], '{') << "no byte-order mark";
    EXPECT_TRUE (hasOnlyCrLfLineEnds (text));

    const auto root = SafeJson::parse (text);
    ASSERT_NE (root.getDynamicObject(), nullptr);
    // The root holds only "presets" and nothing else.
    EXPECT_EQ (root.getDynamicObject()->getProperties().size(), 1);
    const auto entry = root["presets"][0];

    juce::StringArray keys;
    for (const auto& property : entry.getDynamicObject()->getProperties())
        keys.add (property.name.toString());
    EXPECT_EQ (keys.joinIntoString (","),
               "id,name,description,version,params,patterns,velocities,sampleIndices,starModes,laneStepsPerScene,"
               "laneLengthsPerScene,polymeterOn,polyPhaseSync,samplePaths,sampleSettings,chain");
}

// Overwriting is refused for a factory id, a blank name, an empty id and an unknown id, and
// Default keeps its name. A valid overwrite trims " New " to "New", keeps the preset at its place
// in the list and stores the current swing.
TEST (PresetLibrary, OverwriteRenamesAUserPresetAndStoresTheCurrentState)
{
    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    auto& manager = processor.presetManager;

    const auto first = manager.saveAsUser ("First");
    const auto second = manager.saveAsUser ("Second");
    ASSERT_NE (second, "");

    EXPECT_FALSE (manager.overwriteUser ("a1b2c3d4", "Hijack")) << "factory presets cannot be overwritten";
    EXPECT_FALSE (manager.overwriteUser (first, "  "));
    EXPECT_FALSE (manager.overwriteUser ("", "Name"));
    EXPECT_FALSE (manager.overwriteUser ("12345678", "Nobody"));
    EXPECT_EQ (manager.allPresets[0].name, "Default");

    set (processor, ParamIds::swing, 0.66f);
    EXPECT_TRUE (manager.overwriteUser (first, " New "));

    EXPECT_EQ (namesOnDisk(), juce::StringArray ({ "New", "Second" })) << "the place in the list is kept";
    const auto* renamed = findUser (manager, first);
    ASSERT_NE (renamed, nullptr);
    EXPECT_EQ (renamed->name, "New");

    TinkerbeatAudioProcessor other;
    ASSERT_TRUE (other.presetManager.applyById (first));
    EXPECT_FLOAT_EQ (value (other, ParamIds::swing), 0.66f);
}

// Failed calls leave the four entries untouched. Replacing 00000002 with " GROOVE " stores
// "GROOVE" with the current state. It removes "Groove" and " groove ", which match once trimmed
// and compared without case, but keeps "Grooves". Two user presets remain, so the list has 33 + 2
// = 35 entries.
TEST (PresetLibrary, ReplaceStoresTheStateInOnePresetAndLeavesItAloneUnderItsName)
{
    ScopedFreshHome home;
    writeUserFile ("{\"presets\": [{\"id\": \"00000001\", \"name\": \"Groove\"}, {\"id\": \"00000002\", \"name\": \"Other\"},"
                   " {\"id\": \"00000003\", \"name\": \" groove \"}, {\"id\": \"00000004\", \"name\": \"Grooves\"}]}");

    TinkerbeatAudioProcessor processor;
    auto& manager = processor.presetManager;

    EXPECT_FALSE (manager.replaceUser ("a1b2c3d4", "Groove")) << "factory presets cannot be replaced";
    EXPECT_FALSE (manager.replaceUser ("00000009", "Groove"));
    EXPECT_FALSE (manager.replaceUser ("00000002", "  "));
    EXPECT_EQ (namesOnDisk(), juce::StringArray ({ "Groove", "Other", " groove ", "Grooves" }));

    set (processor, ParamIds::swing, 0.35f);
    EXPECT_TRUE (manager.replaceUser ("00000002", " GROOVE "));

    EXPECT_EQ (namesOnDisk(), juce::StringArray ({ "GROOVE", "Grooves" })) << "every other preset of that name goes";
    ASSERT_NE (findUser (manager, "00000002"), nullptr);
    EXPECT_EQ (manager.allPresets.size(), 35u);

    TinkerbeatAudioProcessor other;
    ASSERT_TRUE (other.presetManager.applyById ("00000002"));
    EXPECT_FLOAT_EQ (value (other, ParamIds::swing), 0.35f);
}

// userIdsNamed reads the file, trims the name and ignores case, so it counts the other instance's
// "groove". Factory presets and blank names give nothing. The first instance's own list still
// holds only its one preset.
TEST (PresetLibrary, IdsNamedAreReadFromTheFileAsItIsNowWithoutChangingTheLists)
{
    ScopedFreshHome home;
    TinkerbeatAudioProcessor first, second;
    const auto mine = first.presetManager.saveAsUser ("Groove");
    const auto theirs = second.presetManager.saveAsUser ("groove");
    ASSERT_NE (theirs, "");

    EXPECT_EQ (first.presetManager.userIdsNamed ("  GROOVE "), juce::StringArray (mine, theirs))
        << "what another instance saved counts, whatever its case";
    EXPECT_TRUE (first.presetManager.userIdsNamed ("Groove 2").isEmpty());
    EXPECT_TRUE (first.presetManager.userIdsNamed ("   ").isEmpty());
    EXPECT_TRUE (first.presetManager.userIdsNamed ("Default").isEmpty()) << "factory presets are not user presets";
    EXPECT_EQ (first.presetManager.userPresets.size(), 1u) << "asking does not refill the list";
}

// Deleting removes both entries with id 00000001. An empty id, a factory id and an unknown id all
// fail, and the unknown id leaves the file's text as it was. Once removed, the same id fails
// again.
TEST (PresetLibrary, DeleteRemovesEveryUserPresetWithTheId)
{
    ScopedFreshHome home;
    writeUserFile ("{\"presets\": [{\"id\": \"00000001\", \"name\": \"One\"}, {\"id\": \"00000002\", \"name\": \"Two\"},"
                   " {\"id\": \"00000001\", \"name\": \"One again\"}]}");

    TinkerbeatAudioProcessor processor;
    auto& manager = processor.presetManager;

    EXPECT_FALSE (manager.deleteUser (""));
    EXPECT_FALSE (manager.deleteUser ("a1b2c3d4")) << "factory presets cannot be deleted";
    const auto before = readUserFile();
    EXPECT_FALSE (manager.deleteUser ("00000009"));
    EXPECT_EQ (readUserFile(), before) << "nothing removed: the file is not touched";

    EXPECT_TRUE (manager.deleteUser ("00000001"));
    EXPECT_EQ (namesOnDisk(), juce::StringArray ("Two"));
    ASSERT_EQ (manager.userPresets.size(), 1u);
    EXPECT_EQ (manager.allPresets.size(), 34u);
    EXPECT_FALSE (manager.deleteUser ("00000001"));
}

// Entries with no id or an empty id are listed with a generated eight-character id. The entry
// without a name, the 17 and the one with an empty name are skipped, leaving two. Reload must keep
// the generated ids. The save writes them into the file along with the entries' own keys. The
// skipped entries are not written back, so three remain.
TEST (PresetLibrary, EntryWithoutAnIdKeepsItsGivenIdThroughReloadAndIsWrittenWithIt)
{
    ScopedFreshHome home;
    writeUserFile ("{\"presets\": [{\"name\": \"A\", \"polymeterOn\": true}, {\"id\": \"\", \"name\": \"B\"},"
                   " {\"id\": \"00000003\"}, 17, {\"id\": \"00000004\", \"name\": \"\"}]}");

    TinkerbeatAudioProcessor processor;
    auto& manager = processor.presetManager;

    ASSERT_EQ (manager.userPresets.size(), 2u) << "entries without a name, and non-objects, are skipped";
    const auto givenA = manager.userPresets[0].id;
    const auto givenB = manager.userPresets[1].id;
    EXPECT_EQ (givenA.length(), 8);
    EXPECT_NE (givenA, givenB);

    manager.reload();
    EXPECT_EQ (manager.userPresets[0].id, givenA) << "the id shown must still find the entry";

    ASSERT_NE (manager.saveAsUser ("C"), "");
    const auto presets = PresetManager::readPresetsArray (readUserFile());
    ASSERT_EQ (presets.size(), 3);
    EXPECT_EQ (presets[0]["id"].toString(), givenA);
    EXPECT_TRUE ((bool) presets[0]["polymeterOn"]) << "the entry's own keys are kept";
    EXPECT_EQ (presets[1]["id"].toString(), givenB);

    EXPECT_TRUE (manager.overwriteUser (givenB, "B2"));
    EXPECT_EQ (namesOnDisk(), juce::StringArray ({ "A", "B2", "C" }));
}

// The constructor found no file. After one is written from outside, reload lists its preset after
// the 33 factory presets.
TEST (PresetLibrary, ReloadReadsTheFileAgain)
{
    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    auto& manager = processor.presetManager;
    EXPECT_TRUE (manager.userPresets.empty());

    writeUserFile ("{\"presets\": [{\"id\": \"0000abcd\", \"name\": \"Outside\"}]}");
    manager.reload();

    ASSERT_EQ (manager.userPresets.size(), 1u);
    EXPECT_EQ (manager.allPresets.size(), 34u);
    EXPECT_EQ (manager.numSystemPresets, 33);
    EXPECT_EQ (manager.allPresets[33].name, "Outside");
}

TEST (PresetLibrary, ListReaderTakesPresetsFromAnObjectOrABareArrayOnly)
{
    // The reader counts raw entries without filtering, so the non-object 3 still counts toward 2.
    // A "presets" that is not an array, a missing key, a scalar, cut-off text and non-JSON all
    // give an empty array rather than a failure.
    const struct { const char* text; int count; } cases[] = {
        { "", 0 }, { "{\"presets\": [{\"name\": \"x\"}, 3]}", 2 }, { "[{}, {}, {}]", 3 }, { "{\"presets\": {}}", 0 },
        { "{\"other\": []}", 0 }, { "42", 0 }, { "\"text\"", 0 }, { "{\"presets\": [", 0 }, { "not json", 0 },
    };

    for (const auto& c : cases)
    {
        const auto presets = PresetManager::readPresetsArray (juce::String (c.text));
        ASSERT_TRUE (presets.isArray()) << c.text;
        EXPECT_EQ (presets.size(), c.count) << c.text;
    }

    int size = 0;
    const auto* data = BinaryData::getNamedResource ("SystemPresets_json", size);
    ASSERT_NE (data, nullptr);
    EXPECT_EQ (PresetManager::readPresetsArray (data, (size_t) size).size(), 33);
}

// Over 200 draws, each id must be eight lower-case hex digits. More than 190 distinct ids must
// appear, which allows a few repeats.
TEST (PresetLibrary, GeneratedIdsAreEightLowerCaseHexDigits)
{
    juce::StringArray seen;
    for (int i = 0; i < 200; ++i)
    {
        const auto id = PresetManager::generatePresetId();
        ASSERT_EQ (id.length(), 8) << id;
        ASSERT_TRUE (id.containsOnly ("0123456789abcdef")) << id;
        seen.addIfNotAlreadyThere (id);
    }
    EXPECT_GT (seen.size(), 190);
}

// The data folder is two named levels below the user's application data folder, with the presets
// file and the Samples folder directly inside it. Because it lies within home.folder,
// ScopedFreshHome moves the application data location too.
TEST (PresetLibrary, FoldersLieUnderTheUsersApplicationDataFolder)
{
    ScopedFreshHome home;
    const auto data = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                          .getChildFile ("Vantrel Audio").getChildFile ("Tinkerbeat");

    EXPECT_EQ (PresetManager::getDataDirectory(), data);
    EXPECT_EQ (PresetManager::getUserPresetsFile(), data.getChildFile ("UserPresets.json"));
    EXPECT_EQ (PresetManager::getSamplesDirectory(), data.getChildFile ("Samples"));
    EXPECT_TRUE (data.isAChildOf (home.folder));
}
