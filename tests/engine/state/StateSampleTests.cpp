// Sample paths in a state: user files, files moved into the presets' "Samples" folder, and every way a
// file can be missing, each of which must end as a missing-sample entry rather than a crash.

#include "StateTestsCommon.h"

#include "engine/state/PresetManager.h"

using namespace statetest;

namespace
{
/** A state whose lane 0 slots hold the given paths. */
juce::String withKickPaths (const juce::StringArray& paths)
{
    // Each path becomes one slot of lane 0, in order. The state holds only this one lane, so any
    // lane after it is absent from the state.
    juce::Array<juce::var> slots;
    for (const auto& path : paths)
        slots.add (path);

    juce::Array<juce::var> lanes;
    lanes.add (slots);

    // The var takes a reference-counted hold on the DynamicObject, so the object is freed with the
    // last var and is never deleted here.
    auto* state = new juce::DynamicObject();
    juce::var result (state);
    state->setProperty ("samplePaths", lanes);
    return juce::JSON::toString (result);
}

/** Makes the current working directory a given folder for the lifetime of the object. */
struct ScopedWorkingDirectory
{
    // The old directory is captured before the change, so the destructor can put it back and later
    // tests do not run inside the test's folder.
    explicit ScopedWorkingDirectory (const juce::File& folder) : previous (juce::File::getCurrentWorkingDirectory())
    {
        folder.setAsCurrentWorkingDirectory();
    }
    ~ScopedWorkingDirectory() { previous.setAsCurrentWorkingDirectory(); }
    juce::File previous;
};
} // namespace

TEST (StateSamples, MovedFileIsFoundByNameInTheSamplesFolderAndSavedUnderItsNewPath)
{
    ScopedFreshHome home;
    const auto moved = PresetManager::getSamplesDirectory().getChildFile ("Vinyl Snare.wav");
    ASSERT_TRUE (writeWav (moved));
    // Guards that the samples folder lies under the fresh home, so the test never writes into a
    // real user folder.
    ASSERT_TRUE (moved.getFullPathName().startsWith (home.folder.getFullPathName()));

    TinkerbeatAudioProcessor processor;
    // Neither path exists. One is written in POSIX form and one in Windows form, and both must be
    // found through the file name "Vinyl Snare.wav" alone.
    applyText (processor, withKickPaths ({ "/Users/old/Music/Kits/Vinyl Snare.wav", "C:\\Kits\\Vinyl Snare.wav" }));

    EXPECT_TRUE (processor.missingSamples.isEmpty()) << processor.missingSamples.joinIntoString (", ");
    for (int slot = 0; slot < 2; ++slot)
    {
        EXPECT_FALSE (processor.drumProcessor.isSlotMissing (0, slot));
        EXPECT_FALSE (processor.drumProcessor.isSlotEmpty (0, slot));
        EXPECT_EQ (processor.drumProcessor.getSlotDisplayName (0, slot), "Vinyl Snare");
    }

    // The saved state must carry the file's new location rather than the stale paths it was given.
    const auto saved = processor.capturePresetState();
    EXPECT_EQ (saved["samplePaths"][0][0].toString(), moved.getFullPathName());
    EXPECT_EQ (saved["samplePaths"][0][1].toString(), moved.getFullPathName());
}

TEST (StateSamples, EveryUnloadableFileEndsAsAMissingSampleListedOnce)
{
    ScopedFreshHome home;
    const auto folder = home.folder.getChildFile ("kit");
    const auto good = folder.getChildFile ("Good.wav");
    const auto notAudio = folder.getChildFile ("Notes.wav");
    const auto empty = folder.getChildFile ("Empty.wav");
    const auto aFolder = folder.getChildFile ("Folder.wav");
    ASSERT_TRUE (writeWav (good));
    ASSERT_TRUE (notAudio.replaceWithText ("not a sound"));
    ASSERT_TRUE (empty.create());
    ASSERT_TRUE (aFolder.createDirectory());

    // A file cut in the middle of its audio data.
    juce::MemoryBlock goodBytes;
    ASSERT_TRUE (good.loadFileAsData (goodBytes));
    const auto truncated = folder.getChildFile ("Cut.wav");
    // Halving writeWav's output (2000 frames of 16-bit mono) keeps the header but drops roughly
    // the last half of the frames it declares.
    ASSERT_TRUE (truncated.replaceWithData (goodBytes.getData(), goodBytes.getSize() / 2));

    // An empty listedAs means the case adds no entry to the missing list. That holds for the
    // loading file and for a repeated name. A name differing only in letter case is listed again,
    // and a path with no file name is listed whole.
    const struct { const char* what; juce::String path; juce::String listedAs; } cases[] = {
        { "a file that loads", good.getFullPathName(), {} },
        { "a file that is gone", "/nowhere/Gone Kick.wav", "Gone Kick.wav" },
        { "the same name again", "/elsewhere/Gone Kick.wav", {} },
        { "the same name in other letter case", "/nowhere/gone kick.wav", "gone kick.wav" },
        { "text with a .wav name", notAudio.getFullPathName(), "Notes.wav" },
        { "an empty file", empty.getFullPathName(), "Empty.wav" },
        { "a folder", aFolder.getFullPathName(), "Folder.wav" },
        { "a file cut short", truncated.getFullPathName(), "Cut.wav" },
        { "a path that names no file", "/nowhere/", "/nowhere/" },
        { "a device", "/dev/zero", "zero" },
        { "a name that climbs out of the samples folder", "/nowhere/..", ".." },
    };

    // Four slots per lane: the cases go to consecutive slots of consecutive lanes.
    juce::Array<juce::var> lanes;
    // The 11 cases fill 11 of the 3 × 4 = 12 slots. The twelfth gets an empty path, which restores
    // a built-in sample and so adds nothing to the missing list.
    for (int lane = 0; lane < 3; ++lane)
    {
        juce::Array<juce::var> slots;
        for (int slot = 0; slot < 4; ++slot)
        {
            // For example, index 6 lands in lane 1, slot 2.
            const auto index = lane * 4 + slot;
            slots.add (index < (int) std::size (cases) ? juce::var (cases[index].path) : juce::var (""));
        }
        lanes.add (slots);
    }
    auto* object = new juce::DynamicObject();
    juce::var state (object);
    object->setProperty ("samplePaths", lanes);

    TinkerbeatAudioProcessor processor;
    // The state object goes in directly, skipping the JSON text step used by applyText.
    processor.applyPresetState (state);

    juce::StringArray expected;
    for (const auto& c : cases)
        if (c.listedAs.isNotEmpty())
            expected.add (c.listedAs);
    // The comparison covers order as well as contents, so missing names must appear in slot order
    // with each name at most once.
    EXPECT_EQ (processor.missingSamples, expected);

    for (int index = 0; index < (int) std::size (cases); ++index)
    {
        SCOPED_TRACE (cases[index].what);
        // This reverses the index mapping used when the state was built: index 9 is lane 2, slot
        // 1.
        const auto lane = index / 4, slot = index % 4;
        const bool loads = index == 0;
        EXPECT_EQ (processor.drumProcessor.isSlotMissing (lane, slot), ! loads);
        EXPECT_EQ (processor.drumProcessor.isSlotEmpty (lane, slot), ! loads);
        // A missing slot keeps its path, so saving again does not lose where the sample was.
        EXPECT_EQ (processor.drumProcessor.getSlotSourcePath (lane, slot), cases[index].path);
    }

    // Missing slots must still render as finite audio, not as NaN or infinity.
    EXPECT_TRUE (rendersFinite (processor));
}

TEST (StateSamples, RelativePathIsNeverResolvedAgainstTheWorkingDirectory)
{
    ScopedFreshHome home;
    const auto workFolder = home.folder.getChildFile ("work");
    // Matching files sit under the working directory and in the fresh home, so any resolution
    // against either would find them.
    ASSERT_TRUE (writeWav (workFolder.getChildFile ("rel").getChildFile ("Local Kick.wav")));
    ASSERT_TRUE (writeWav (workFolder.getChildFile ("Tilde.wav")));
    ASSERT_TRUE (writeWav (home.folder.getChildFile ("Tilde.wav")));
    ScopedWorkingDirectory cwd (workFolder);

    TinkerbeatAudioProcessor processor;
    applyText (processor, withKickPaths ({ "rel/Local Kick.wav", "./Tilde.wav", "~/Tilde.wav" }));

    // "./Tilde.wav" and "~/Tilde.wav" share a file name, so together they yield one entry.
    EXPECT_EQ (processor.missingSamples, juce::StringArray ({ "Local Kick.wav", "Tilde.wav" }));
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_TRUE (processor.drumProcessor.isSlotMissing (0, slot)) << slot;
}

TEST (StateSamples, EmptyPathsRestoreTheBuiltInSamples)
{
    ScopedFreshHome home;
    const auto file = home.folder.getChildFile ("User Hat.wav");
    ASSERT_TRUE (writeWav (file));

    TinkerbeatAudioProcessor processor;
    ASSERT_TRUE (processor.drumProcessor.setSlotFromFile (3, 2, file));
    // These give lane 3 a user file and a missing entry, which the empty paths below must both
    // clear.
    processor.drumProcessor.setSlotMissing (3, 3, "/gone/x.wav");

    // Lane 3 lists only three slots, yet its fourth slot also returns to its built-in sample. Lane
    // 2 holds a number and an object where paths should be.
    applyText (processor, "{\"samplePaths\": [[], [\"\"], [3, {}], [\"\", \"\", \"\"]]}");

    EXPECT_EQ (processor.drumProcessor.getSlotDisplayName (3, 2), "Hat Closed 3");
    EXPECT_EQ (processor.drumProcessor.getSlotDisplayName (3, 3), "Hat Closed 4");
    EXPECT_EQ (processor.drumProcessor.getSlotDisplayName (2, 0), "Clap 1") << "a value that is not text is no path";
    // A slot reset to its built-in sample keeps no source path from the user file it replaced.
    EXPECT_EQ (processor.drumProcessor.getSlotSourcePath (3, 2), "");
    EXPECT_TRUE (processor.missingSamples.isEmpty());
}
