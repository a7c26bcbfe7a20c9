// The preset state object and the host state as written, and a state going through the host and back.

#include "StateTestsCommon.h"

#include "engine/state/StateKeys.h"

using namespace statetest;

namespace
{
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;
    if (auto* dynamicObject = object.getDynamicObject())
        for (const auto& property : dynamicObject->getProperties())
            keys.add (property.name.toString());
    return keys;
}

// Resolves against the source tree rather than the working directory, so the fixture is found
// wherever the test binary runs.
juce::File savedStateFixture() { return juce::File (TINKERBEAT_SOURCE_DIR).getChildFile ("tests/data/state-v1.json"); }
} // namespace

// The key order is part of the format, so the whole list is compared as one joined string instead
// of as a set.
TEST (StateFormat, CaptureWritesThirteenKeysInTheirOrder)
{
    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;

    // A fresh processor under an empty home holds only its constructor state, so only the default
    // values are written.
    const auto state = processor.capturePresetState();
    EXPECT_EQ (keysOf (state).joinIntoString (","),
               "version,params,patterns,velocities,sampleIndices,starModes,laneStepsPerScene,laneLengthsPerScene,"
               "polymeterOn,polyPhaseSync,samplePaths,sampleSettings,chain");
    EXPECT_EQ ((int) state["version"], 1);
}

TEST (StateFormat, ParamsHoldTheSavedParametersInOrderAndInTheirOwnUnits)
{
    const auto snareMidiChannel = DrumLanes::paramId (DrumLanes::snare, LaneSuffix::midiChannel);

    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    set (processor, ParamIds::rate, 3.0f);
    set (processor, DrumLanes::paramId (DrumLanes::kick, LaneSuffix::mute), 1.0f);
    set (processor, snareMidiChannel, 4.0f);
    set (processor, ParamIds::verbPreDelay, 37.0f);

    // Four parameters are moved off their defaults so that each saved kind can be checked: an
    // integer choice, a boolean, an integer channel and a continuous value.
    const auto params = processor.capturePresetState()["params"];
    const auto keys = keysOf (params);

    juce::StringArray expected;
    for (const auto* id : StateKeys::kSavedGlobalParameters)
        expected.add (id);
    for (const auto& lane : DrumLanes::kLanes)
        for (const auto* suffix : StateKeys::kSavedLaneSuffixes)
            expected.add (DrumLanes::paramId (lane, suffix));

    // keys[35] being the kick volume means the global parameters take the first 35 entries, the
    // kick is the first lane and volume is its first saved suffix; the other 96 of the 131 entries
    // are the lane part.
    ASSERT_EQ (keys.size(), 131);
    EXPECT_EQ (keys, expected);
    EXPECT_EQ (keys[0], ParamIds::rate);
    EXPECT_EQ (keys[35], DrumLanes::paramId (DrumLanes::kick, LaneSuffix::volume));
    EXPECT_EQ (keys[130], DrumLanes::paramId (DrumLanes::cymbal, LaneSuffix::midiNote));

    // Scene, MIDI and sound routing and the lane audio outputs are left out of the preset params;
    // the lane outputs go to the host state's own "audioOutputs" instead.
    for (const auto& unsaved : juce::StringArray { ParamIds::scene, ParamIds::midiIn, ParamIds::midiOut, ParamIds::soundOut,
                                                   DrumLanes::paramId (DrumLanes::kick, LaneSuffix::audioOut) })
        EXPECT_FALSE (keys.contains (unsaved)) << unsaved;

    // Each value keeps the type of its parameter rather than a normalised float: rate 3 stays the
    // int 3 and mute 1.0 becomes true.
    EXPECT_TRUE (params[ParamIds::rate].isInt());
    EXPECT_EQ ((int) params[ParamIds::rate], 3);
    const juce::Identifier kickMute (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::mute));
    const juce::Identifier snareChannel (snareMidiChannel);
    EXPECT_TRUE (params[kickMute].isBool());
    EXPECT_TRUE ((bool) params[kickMute]);
    EXPECT_TRUE (params[snareChannel].isInt());
    EXPECT_EQ ((int) params[snareChannel], 4);
    EXPECT_TRUE (params[ParamIds::verbPreDelay].isDouble());
    EXPECT_DOUBLE_EQ ((double) params[ParamIds::verbPreDelay], 37.0);
}

TEST (StateFormat, StepsVelocitiesAndSlotsAreWrittenAsCommaSeparatedTexts)
{
    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    auto& drums = processor.drumProcessor;
    // Scene 3, lane 2: step 31 is the last of the 32 steps, so its 4 must end the text after a 0
    // for step 30.
    drums.patterns[3][2][31] = 4;
    drums.velocities[3][2][0] = 0.75f;
    // Velocities are written with three decimals, so 0.1234 becomes "0.123"; step 2 is untouched
    // and shows the default "1.000".
    drums.velocities[3][2][1] = 0.1234f;
    drums.slots[5][2].volumeDb = -6.0f;
    drums.slots[5][2].pitch = 12.345f;

    const auto state = processor.capturePresetState();

    const auto* patterns = state["patterns"].getArray();
    ASSERT_NE (patterns, nullptr);
    ASSERT_EQ (patterns->size(), 16);
    ASSERT_EQ (patterns->getReference (3).size(), 8);
    // The constructor's "Default" preset: the kick on the quarter notes of scene 0.
    EXPECT_EQ (state["patterns"][0][0].toString(), "1,0,0,0,1,0,0,0,1,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    // The state is laid out as 16 scenes of 8 lanes, each lane one text of 32 steps.
    EXPECT_TRUE (state["patterns"][3][2].toString().endsWith (",0,4"));

    EXPECT_EQ (state["velocities"].size(), 16);
    EXPECT_TRUE (state["velocities"][3][2].toString().startsWith ("0.750,0.123,1.000,"));
    EXPECT_EQ (juce::StringArray::fromTokens (state["velocities"][3][2].toString(), ",", "").size(), 32);

    EXPECT_EQ (juce::JSON::toString (state["sampleIndices"], true), "[0, 0, 0, 0, 0, 0, 0, 0]");
    EXPECT_EQ (juce::JSON::toString (state["starModes"], true), "[false, false, false, false, false, false, false, false]");
    EXPECT_EQ (state["laneStepsPerScene"].size(), 16);
    // Every scene and lane starts with 16 steps and a length of 16, checked here at the last scene
    // and lane.
    EXPECT_EQ ((int) state["laneStepsPerScene"][15][7], 16);
    EXPECT_EQ ((int) state["laneLengthsPerScene"][15][7], 16);
    EXPECT_FALSE ((bool) state["polymeterOn"]);
    EXPECT_TRUE ((bool) state["polyPhaseSync"]);

    EXPECT_EQ (state["samplePaths"].size(), 8);
    // There are 8 lanes of 4 sample slots; an empty slot writes an empty path.
    EXPECT_EQ (state["samplePaths"][7].size(), 4);
    EXPECT_EQ (state["samplePaths"][7][3].toString(), "");
    EXPECT_EQ (state["sampleSettings"][0][0].toString(), "0.00,0.0,0.00,0.0,0.0,100.0,0.0");
    // Seven fields per slot, pitch first and volume third: a pitch of 12.345 written with two
    // decimals gives "12.35" and -6 dB gives "-6.00".
    EXPECT_EQ (state["sampleSettings"][5][2].toString(), "12.35,0.0,-6.00,0.0,0.0,100.0,0.0");

    // The default arranger chain is one entry, scene 0 for one bar.
    EXPECT_EQ (juce::JSON::toString (state["chain"], true), "[{\"scene\": 0, \"bars\": 1}]");
}

TEST (StateFormat, HostStateIsMultiLineJsonEndingWithTheLaneOutputs)
{
    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    // Snare is lane 1, so its output 5 must appear second in "audioOutputs".
    set (processor, DrumLanes::paramId (DrumLanes::snare, LaneSuffix::audioOut), 5.0f);

    juce::MemoryBlock block;
    processor.getStateInformation (block);
    ASSERT_GT (block.getSize(), 0u);
    // The block holds the JSON text alone, with no trailing zero byte that a reader could take for
    // content.
    EXPECT_NE (static_cast<const char*> (block.getData())[block.getSize() - 1], 0) << "no terminating zero";

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (block.getData()), (int) block.getSize());
    // Two-space indentation and CRLF line ends are part of the written layout.
    EXPECT_TRUE (text.startsWith ("{\r\n  \"version\": 1,\r\n"));
    EXPECT_TRUE (hasOnlyCrLfLineEnds (text));

    const auto state = SafeJson::parse (text);
    const auto keys = keysOf (state);
    // The host state has the 13 preset keys plus "audioOutputs", which comes last.
    ASSERT_EQ (keys.size(), 14);
    EXPECT_EQ (keys[13], "audioOutputs");
    EXPECT_EQ (juce::JSON::toString (state["audioOutputs"], true), "[0, 5, 0, 0, 0, 0, 0, 0]");
}

TEST (StateFormat, CaptureRestoredIntoANewProcessorCapturesTheSame)
{
    ScopedFreshHome home;
    // The sample sits in a folder under the fresh home, so its path can be found again on restore.
    const auto sample = home.folder.getChildFile ("My Kit").getChildFile ("Deep Kick.wav");
    ASSERT_TRUE (writeWav (sample));

    TinkerbeatAudioProcessor original;
    buildRichSetup (original, sample);
    ASSERT_EQ (original.drumProcessor.getSlotSourcePath (0, 1), sample.getFullPathName());
    const auto saved = hostState (original);

    TinkerbeatAudioProcessor restored;
    const auto generationBefore = restored.stateGeneration.load();
    restoreHostState (restored, saved);

    // Restoring and saving again must give the very same text, and the generation must rise by
    // exactly one for the single restore.
    EXPECT_EQ (hostState (restored), saved);
    EXPECT_EQ (restored.stateGeneration.load(), generationBefore + 1);
    EXPECT_TRUE (restored.hostStateRestored);
    // The sample file still exists, so no slot may be reported missing.
    EXPECT_TRUE (restored.missingSamples.isEmpty()) << restored.missingSamples.joinIntoString (", ");
    EXPECT_FALSE (restored.drumProcessor.isSlotEmpty (0, 1));
    // The display name is the file name without its extension: "Deep Kick.wav" gives "Deep Kick".
    EXPECT_EQ (restored.drumProcessor.getSlotDisplayName (0, 1), "Deep Kick");
    // These lane outputs can only have come from the saved "audioOutputs", since the restored
    // processor was new.
    EXPECT_EQ (restored.getLaneOutput (3), 3);
    EXPECT_EQ (restored.getLaneOutput (4), 8);
    EXPECT_FALSE (restored.applyingState.load());
}

TEST (StateFormat, SavedStateOfFormatVersionOneStillLoads)
{
    // A state saved by this release. A change that can no longer read it breaks users' projects.
    ScopedFreshHome home;
    // The fixture is read as raw bytes, just as a host hands them back.
    juce::MemoryBlock saved;
    ASSERT_TRUE (savedStateFixture().loadFileAsData (saved)) << savedStateFixture().getFullPathName();

    TinkerbeatAudioProcessor processor;
    restoreHostState (processor, saved);
    const auto& drums = processor.drumProcessor;

    // On a new processor, restoring this fixture brings the generation to 2.
    EXPECT_EQ (processor.stateGeneration.load(), 2);
    EXPECT_FLOAT_EQ (value (processor, ParamIds::swing), 0.37f);
    EXPECT_EQ (value (processor, ParamIds::rate), 2.0f);
    EXPECT_EQ (value (processor, ParamIds::arrangerOn), 1.0f);
    EXPECT_FLOAT_EQ (value (processor, ParamIds::masterVolume), 1.3f);
    EXPECT_FLOAT_EQ (value (processor, ParamIds::delayFree), 620.0f);
    EXPECT_EQ (value (processor, DrumLanes::paramId (DrumLanes::snare, LaneSuffix::mute)), 1.0f);
    EXPECT_EQ (value (processor, DrumLanes::paramId (DrumLanes::cymbal, LaneSuffix::midiNote)), 57.0f);
    EXPECT_EQ (processor.getLaneOutput (3), 3);
    EXPECT_EQ (processor.getLaneOutput (4), 8);

    EXPECT_EQ (drums.patterns[0][1][0].load(), 4);
    EXPECT_NEAR (drums.velocities[0][0][0].load(), 0.539f, 1.0e-6f);
    EXPECT_TRUE (drums.starModes[1].load());
    EXPECT_EQ (drums.getCurrentSampleIndex (2), 3);
    EXPECT_TRUE (drums.polymeterOn.load());
    EXPECT_FALSE (drums.polyPhaseSync.load());
    EXPECT_EQ (drums.laneStepsPerScene[0][5].load(), 7);
    EXPECT_EQ (drums.laneLengthsPerScene[0][5].load(), 5);

    // Old Kick.wav is gone, so it is listed by file name and its slot is marked missing, yet the
    // slot's pitch and decay are still restored from the saved settings.
    EXPECT_EQ (processor.missingSamples, juce::StringArray ("Old Kick.wav"));
    EXPECT_TRUE (drums.isSlotMissing (0, 1));
    EXPECT_FLOAT_EQ (drums.slots[0][1].pitch.load(), 3.25f);
    EXPECT_FLOAT_EQ (drums.slots[0][1].decayPercent.load(), 25.0f);

    ASSERT_EQ (drums.chainCount.load(), 3);
    EXPECT_EQ (drums.chain[2].scene.load(), 3);
    EXPECT_EQ (drums.chain[2].bars.load(), 4);

    // Everything it holds is kept: saving again gives the same state.
    const auto savedText = juce::String::fromUTF8 (static_cast<const char*> (saved.getData()), (int) saved.getSize());
    // canonical is applied to both texts before they are compared.
    EXPECT_EQ (canonical (hostState (processor)), canonical (savedText));
}

TEST (StateFormat, SamplePathWithControlCharactersSurvivesSaveRestoreSave)
{
    // The framework's writer escapes U+0007 as "\a", which JSON does not have: the reader must take it back, or the
    // whole state is refused.
    ScopedFreshHome home;
    juce::String path ("/gone/");
    // Every control character from 1 to 31 is put into the path, U+0007 among them.
    for (juce::juce_wchar c = 1; c < 32; ++c)
        path << juce::String::charToString (c);
    path << "Kick.wav";

    TinkerbeatAudioProcessor original;
    // The slot is marked missing with this path, so no file needs to exist for the path to be
    // saved.
    original.drumProcessor.setSlotMissing (2, 0, path);
    const auto saved = hostState (original);
    // The saved text holds backslash followed by a, the escape that the reader has to accept.
    ASSERT_TRUE (saved.contains ("\\a"));

    TinkerbeatAudioProcessor restored;
    restoreHostState (restored, saved);
    EXPECT_EQ (restored.drumProcessor.getSlotSourcePath (2, 0), path);
    EXPECT_EQ (hostState (restored), saved);
}
