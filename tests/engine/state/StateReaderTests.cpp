// Applying preset state objects and host states: defaults, clamping, legacy keys, damaged values, and input
// that must change nothing at all.

#include "StateTestsCommon.h"

#include <cstring>
#include <functional>
#include <limits>

using namespace statetest;

namespace
{
using Check = std::function<void (TinkerbeatAudioProcessor&)>;

/** Moves a processor away from every default the reader restores, so that a test sees what it resets. */
void disturb (TinkerbeatAudioProcessor& processor)
{
    // Every step goes to 9, every length to 7, every pattern cell to 1 and every velocity to 0.25,
    // so a test can see each one return to 16, 16, 0 and 1.0.
    auto& drums = processor.drumProcessor;
    for (int scene = 0; scene < 16; ++scene)
        for (int lane = 0; lane < 8; ++lane)
        {
            drums.laneStepsPerScene[scene][lane] = 9;
            drums.laneLengthsPerScene[scene][lane] = 7;
            for (int step = 0; step < 32; ++step)
            {
                drums.patterns[scene][lane][step] = 1;
                drums.velocities[scene][lane][step] = 0.25f;
            }
        }

    // Each value differs from its default, so a later check shows whether the reader reset it,
    // applied a new value or kept it.
    set (processor, ParamIds::swing, 0.3f);
    set (processor, DrumLanes::paramId (DrumLanes::kick, LaneSuffix::volume), 0.2f);
    set (processor, DrumLanes::paramId (DrumLanes::snare, LaneSuffix::volume), 0.2f);
    set (processor, ParamIds::arrangerOn, 1.0f);
    set (processor, ParamIds::delayFeedback, 0.9f);
    set (processor, ParamIds::verbMode, 3.0f);
    set (processor, DrumLanes::paramId (DrumLanes::kick, LaneSuffix::delaySend), 0.5f);
    set (processor, DrumLanes::paramId (DrumLanes::cymbal, LaneSuffix::drive), 0.7f);
    set (processor, ParamIds::masterComp, 0.6f);
    set (processor, ParamIds::masterEqMid, 3.0f);
    set (processor, ParamIds::scene, 7.0f);
    set (processor, ParamIds::midiIn, 1.0f);
    set (processor, DrumLanes::paramId (DrumLanes::kick, LaneSuffix::audioOut), 2.0f);

    // Non-parameter state: a star mode, a sample index, the polymeter switches, a chain, the
    // editing and host scenes, a missing sample and a slot pitch. The empty-object test expects
    // some of these kept and others reset.
    drums.setLaneStarModeRaw (2, true);
    drums.setSampleIndex (3, 2);
    drums.polymeterOn = true;
    drums.polyPhaseSync = false;
    // The chain is cleared first so that it holds exactly the two entries set next, with scene 5
    // at entry 1.
    drums.clearChain();
    drums.setChainSlot (0, 4, 2);
    drums.insertChainSlot (1, 5, 3);
    drums.setEditingScene (5);
    drums.hostScene = 4;
    // Marks entry (6, 2) missing with a path; an empty object is expected to clear the mark and
    // bring the display name back to "Perc 3".
    drums.setSlotMissing (6, 2, "/gone/Old Perc.wav");
    drums.slots[1][0].pitch = 9.0f;
    // Effect switches that are not parameters, both turned on here so that their reset can be
    // seen.
    processor.fxSection.delayMuted = true;
    processor.fxSection.compBypassed = true;
}

// One reader scenario: a label for the trace, the text to apply, and the checks to run on the
// processor afterwards.
struct ReaderCase
{
    const char* fault;
    juce::String json;
    Check check;
};

void runCases (const std::vector<ReaderCase>& cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fault);
        TinkerbeatAudioProcessor processor;
        // Each case gets a fresh processor that is disturbed first, so its checks see only what
        // this one apply changed.
        disturb (processor);
        const auto generation = processor.stateGeneration.load();

        applyText (processor, c.json);

        // A successful apply advances stateGeneration by exactly one, and applyingState is false
        // again once applyText returns.
        EXPECT_EQ (processor.stateGeneration.load(), generation + 1);
        EXPECT_FALSE (processor.applyingState.load());
        c.check (processor);
    }
}

float defaultOf (TinkerbeatAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.parameters.getParameter (id);
    // getDefaultValue is normalised to 0..1, and convertFrom0to1 maps it back to the parameter's
    // own range.
    return parameter->convertFrom0to1 (parameter->getDefaultValue());
}

juce::String nested (int depth, const juce::String& inner)
{
    // Wraps inner in depth arrays: nested (2, "1") gives [[1]].
    return juce::String::repeatedString ("[", depth) + inner + juce::String::repeatedString ("]", depth);
}
} // namespace

TEST (StateReader, EmptyObjectResetsWhatAStateOwnsAndKeepsTheRest)
{
    runCases ({ { "an empty object", "{}", [] (TinkerbeatAudioProcessor& p)
    {
        auto& drums = p.drumProcessor;
        for (int scene = 0; scene < 16; ++scene)
            for (int lane = 0; lane < 8; ++lane)
            {
                // Every scene and lane returns to 16 steps and length 16, every cell to 0 and
                // every velocity to 1.0, across all 32 steps.
                EXPECT_EQ (drums.laneStepsPerScene[scene][lane].load(), 16);
                EXPECT_EQ (drums.laneLengthsPerScene[scene][lane].load(), 16);
                for (int step = 0; step < 32; ++step)
                {
                    ASSERT_EQ (drums.patterns[scene][lane][step].load(), 0);
                    ASSERT_EQ (drums.velocities[scene][lane][step].load(), 1.0f);
                }
            }

        // arrangerOn and the effect parameters are state-owned: with no value in the state,
        // arrangerOn reads 0 and the others their defaults.
        EXPECT_EQ (value (p, ParamIds::arrangerOn), 0.0f);
        for (const auto& id : juce::StringArray { ParamIds::delayFeedback, ParamIds::verbMode,
                                                  DrumLanes::paramId (DrumLanes::kick, LaneSuffix::delaySend),
                                                  DrumLanes::paramId (DrumLanes::cymbal, LaneSuffix::drive) })
            EXPECT_EQ (value (p, id), defaultOf (p, id)) << id;

        // Neither effect parameters nor state-owned: untouched.
        EXPECT_FLOAT_EQ (value (p, ParamIds::masterComp), 0.6f);
        EXPECT_FLOAT_EQ (value (p, ParamIds::masterEqMid), 3.0f);
        EXPECT_FLOAT_EQ (value (p, ParamIds::swing), 0.3f);
        // The delay mute and compressor bypass, set true by disturb, are cleared, and both an
        // effects flush and an audition stop are left requested.
        EXPECT_FALSE (p.fxSection.delayMuted.load());
        EXPECT_FALSE (p.fxSection.compBypassed.load());
        EXPECT_TRUE (p.fxSection.flushRequested.load());
        EXPECT_TRUE (drums.auditionStopRequest.load());

        // Star mode, sample index, the polymeter switches and the chain are absent from an empty
        // object and keep their disturbed values.
        EXPECT_TRUE (drums.starModes[2].load());
        EXPECT_EQ (drums.getCurrentSampleIndex (3), 2);
        EXPECT_TRUE (drums.polymeterOn.load());
        EXPECT_FALSE (drums.polyPhaseSync.load());
        EXPECT_EQ (drums.chainCount.load(), 2);
        EXPECT_EQ (drums.chain[1].scene.load(), 5);

        // The editing scene returns to 0 and hostScene to -1. The missing mark is cleared, so the
        // display name is "Perc 3" again, the slot pitch returns to 0 and no sample is listed as
        // missing.
        EXPECT_EQ (drums.editingScene.load(), 0);
        EXPECT_EQ (drums.hostScene.load(), -1);
        EXPECT_FALSE (drums.isSlotMissing (6, 2));
        EXPECT_EQ (drums.getSlotDisplayName (6, 2), "Perc 3");
        EXPECT_EQ (drums.slots[1][0].pitch.load(), 0.0f);
        EXPECT_TRUE (p.missingSamples.isEmpty());
    } } });
}

TEST (StateReader, PatternsAndLaneGeometryFollowTheirClampingRules)
{
    // Sixteen alternating tokens beginning with 1; scene is eight such rows, one for each lane.
    const juce::String sixteen = "\"1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0\"";
    const juce::String scene = "[" + juce::StringArray { sixteen, sixteen, sixteen, sixteen, sixteen, sixteen, sixteen, sixteen }.joinIntoString (",") + "]";

    runCases ({
        { "four scenes of sixteen values fill steps 0 to 15 of scenes 0 to 3",
          "{\"patterns\": [" + scene + "," + scene + "," + scene + "," + scene + "]}",
          [] (TinkerbeatAudioProcessor& p)
          {
              // Only lane 7 is checked. Scenes 0 to 3 hold 1 at even steps below 16, while scenes
              // 4 to 15 and steps 16 to 31 go back to 0 from the disturbed 1.
              for (int s = 0; s < 16; ++s)
                  for (int step = 0; step < 32; ++step)
                      ASSERT_EQ (p.drumProcessor.patterns[s][7][step].load(), s < 4 && step < 16 && step % 2 == 0 ? 1 : 0)
                          << s << "/" << step;
          } },
        { "extra scenes, lanes and tokens are ignored; short rows end in zeros and full velocity",
          "{\"patterns\": [[\"2,3\", \"1\", \"1\", \"1\", \"1\", \"1\", \"1\", \"1\", \"9\"]], \"velocities\": [[\"0.5,0.25,"
              + juce::String::repeatedString ("0.1,", 40) + "\"]]}",
          [] (TinkerbeatAudioProcessor& p)
          {
              // Lane 0's row "2,3" gives steps 0 and 1 the values 2 and 3, and zero after them;
              // the ninth row has no lane and is ignored. The velocity row has 42 tokens (0.5,
              // 0.25, then forty of 0.1), so steps 2 to 31 take 0.1 and the rest are dropped. Lane
              // 1 has no velocity row, so it gets full velocity 1.0.
              EXPECT_EQ (p.drumProcessor.patterns[0][0][0].load(), 2);
              EXPECT_EQ (p.drumProcessor.patterns[0][0][1].load(), 3);
              EXPECT_EQ (p.drumProcessor.patterns[0][0][2].load(), 0);
              EXPECT_EQ (p.drumProcessor.velocities[0][0][1].load(), 0.25f);
              EXPECT_FLOAT_EQ (p.drumProcessor.velocities[0][0][31].load(), 0.1f);
              EXPECT_EQ (p.drumProcessor.velocities[0][1][0].load(), 1.0f);
          } },
        { "legacy per-lane steps and lengths apply to every scene, steps at most twice the length",
          "{\"laneSteps\": [12, 8], \"laneLengths\": [3]}",
          [] (TinkerbeatAudioProcessor& p)
          {
              for (int s = 0; s < 16; ++s)
              {
                  // Legacy arrays are per lane and are copied to all 16 scenes. Lane 0 has length
                  // 3, so steps 12 are clamped to twice that, 6. Lane 1 takes steps 8 and, lacking
                  // a length element, 16. Lane 2 lacks both and gets 16.
                  EXPECT_EQ (p.drumProcessor.laneStepsPerScene[s][0].load(), 6);
                  EXPECT_EQ (p.drumProcessor.laneLengthsPerScene[s][0].load(), 3);
                  EXPECT_EQ (p.drumProcessor.laneStepsPerScene[s][1].load(), 8);
                  EXPECT_EQ (p.drumProcessor.laneLengthsPerScene[s][1].load(), 16);
                  EXPECT_EQ (p.drumProcessor.laneStepsPerScene[s][2].load(), 16);
              }
          } },
        { "per-scene steps and lengths are clamped to 2..32 and 3..16",
          "{\"laneStepsPerScene\": [[1, 40]], \"laneLengthsPerScene\": [[20, 16]]}",
          [] (TinkerbeatAudioProcessor& p)
          {
              // Steps 1 rises to 2, steps 40 falls to 32, and length 20 falls to 16.
              EXPECT_EQ (p.drumProcessor.laneStepsPerScene[0][0].load(), 2);
              EXPECT_EQ (p.drumProcessor.laneStepsPerScene[0][1].load(), 32);
              EXPECT_EQ (p.drumProcessor.laneLengthsPerScene[0][0].load(), 16);
          } },
        { "per-scene keys win over the legacy ones",
          "{\"laneStepsPerScene\": [[10]], \"laneSteps\": [30]}",
          [] (TinkerbeatAudioProcessor& p)
          {
              // With a per-scene key present, the legacy laneSteps is not applied at all: scene 1,
              // which the per-scene array does not reach, stays at 16 rather than 30.
              EXPECT_EQ (p.drumProcessor.laneStepsPerScene[0][0].load(), 10);
              EXPECT_EQ (p.drumProcessor.laneStepsPerScene[1][0].load(), 16);
          } },
    });
}

TEST (StateReader, SampleSettingsAndChainFollowTheirClampingRules)
{
    runCases ({
        { "sample settings with fewer than seven tokens keep the defaults; seven tokens are clamped",
          "{\"sampleSettings\": [[\"5,0,0\", \"30,0,-20,600,0,120,0\", \"-30,-500,20,-1,700,-5,200\"]]}",
          [] (TinkerbeatAudioProcessor& p)
          {
              // Token order is pitch, fine, volumeDb, startMs, attackMs, lengthPercent,
              // decayPercent. Slot 0 has only three tokens, so its pitch stays 0. Slot 1: pitch 30
              // gives 24, volume -20 gives -12, start 600 gives 500, length 120 gives 100. Slot 2:
              // -30 gives -24, fine -500 gives -100, 20 gives 12, -1 gives 0, attack 700 gives
              // 500, -5 gives 0, 200 gives 100.
              const auto& slots = p.drumProcessor.slots[0];
              EXPECT_EQ (slots[0].pitch.load(), 0.0f);
              EXPECT_EQ (slots[1].pitch.load(), 24.0f);
              EXPECT_EQ (slots[1].volumeDb.load(), -12.0f);
              EXPECT_EQ (slots[1].startMs.load(), 500.0f);
              EXPECT_EQ (slots[1].lengthPercent.load(), 100.0f);
              EXPECT_EQ (slots[2].pitch.load(), -24.0f);
              EXPECT_EQ (slots[2].fine.load(), -100.0f);
              EXPECT_EQ (slots[2].volumeDb.load(), 12.0f);
              EXPECT_EQ (slots[2].startMs.load(), 0.0f);
              EXPECT_EQ (slots[2].attackMs.load(), 500.0f);
              EXPECT_EQ (slots[2].lengthPercent.load(), 0.0f);
              EXPECT_EQ (slots[2].decayPercent.load(), 100.0f);
          } },
        { "a chain of 40 entries keeps 32",
          [] {
              // Scenes cycle from 0 to 15; entry 31 has scene 31 % 16 = 15, and entries 32 to 39
              // are dropped.
              juce::StringArray entries;
              for (int i = 0; i < 40; ++i)
                  entries.add ("{\"scene\": " + juce::String (i % 16) + ", \"bars\": 2}");
              return "{\"chain\": [" + entries.joinIntoString (",") + "]}";
          }(),
          [] (TinkerbeatAudioProcessor& p)
          {
              EXPECT_EQ (p.drumProcessor.chainCount.load(), 32);
              EXPECT_EQ (p.drumProcessor.chain[31].scene.load(), 15);
          } },
        { "a chain whose first entry is not an object keeps entry 0 at scene 0, 1 bar",
          "{\"chain\": [7, {\"scene\": 20, \"bars\": 0}]}",
          [] (TinkerbeatAudioProcessor& p)
          {
              // The non-object 7 still takes a place in the chain, with scene 0 and 1 bar. Entry 1
              // clamps scene 20 to 15 and bars 0 to 1.
              EXPECT_EQ (p.drumProcessor.chainCount.load(), 2);
              EXPECT_EQ (p.drumProcessor.chain[0].scene.load(), 0);
              EXPECT_EQ (p.drumProcessor.chain[0].bars.load(), 1);
              EXPECT_EQ (p.drumProcessor.chain[1].scene.load(), 15);
              EXPECT_EQ (p.drumProcessor.chain[1].bars.load(), 1);
          } },
        { "sample indices are clamped, star modes and switches stored",
          "{\"sampleIndices\": [9, -2, 2], \"starModes\": [true, false, false, 1], \"polymeterOn\": false, \"polyPhaseSync\": true}",
          [] (TinkerbeatAudioProcessor& p)
          {
              // Index 9 clamps to 3 and -2 to 0. starModes accepts the number 1 as true, and its
              // false clears lane 2's disturbed star.
              EXPECT_EQ (p.drumProcessor.getCurrentSampleIndex (0), 3);
              EXPECT_EQ (p.drumProcessor.getCurrentSampleIndex (1), 0);
              EXPECT_EQ (p.drumProcessor.getCurrentSampleIndex (2), 2);
              EXPECT_EQ (p.drumProcessor.getCurrentSampleIndex (3), 2) << "no element: unchanged";
              EXPECT_TRUE (p.drumProcessor.starModes[0].load());
              EXPECT_FALSE (p.drumProcessor.starModes[2].load());
              EXPECT_TRUE (p.drumProcessor.starModes[3].load());
              EXPECT_FALSE (p.drumProcessor.polymeterOn.load());
              EXPECT_TRUE (p.drumProcessor.polyPhaseSync.load());
          } },
    });
}

TEST (StateReader, ParameterValuesAreClampedAndLiveSwitchesNeverRestored)
{
    runCases ({
        { "values outside a parameter's range end at the nearer end; ints are truncated",
          "{\"params\": {\"drumswing\": 5, \"drumrate\": 2.7, \"drumkickvol\": -3, \"drumkickmidinote\": 1e300,"
          " \"drumsnaremidich\": -1e300, \"drumkickmute\": 2, \"drumverbmode\": 99, \"drumarrangeron\": true, \"nosuch\": 1}}",
          [] (TinkerbeatAudioProcessor& p)
          {
              // Each value lands at the nearer end of its range: swing 5 gives 1, kick volume -3
              // gives 0, MIDI note 1e300 gives 127, channel -1e300 gives 0, mute 2 gives 1, verb
              // mode 99 gives 6. Rate 2.7 becomes 2, true becomes 1, and the unknown key changes
              // nothing.
              EXPECT_EQ (value (p, ParamIds::swing), 1.0f);
              EXPECT_EQ (value (p, ParamIds::rate), 2.0f);
              EXPECT_EQ (value (p, DrumLanes::paramId (DrumLanes::kick, LaneSuffix::volume)), 0.0f);
              EXPECT_EQ (value (p, DrumLanes::paramId (DrumLanes::kick, LaneSuffix::midiNote)), 127.0f);
              EXPECT_EQ (value (p, DrumLanes::paramId (DrumLanes::snare, LaneSuffix::midiChannel)), 0.0f);
              EXPECT_EQ (value (p, DrumLanes::paramId (DrumLanes::kick, LaneSuffix::mute)), 1.0f);
              EXPECT_EQ (value (p, ParamIds::verbMode), 6.0f);
              EXPECT_EQ (value (p, ParamIds::arrangerOn), 1.0f);
          } },
        { "the scene, the MIDI and audio switches and the lane outputs are never taken from a state",
          "{\"params\": {\"drumscene\": 3, \"drummidiin\": false, \"drummidiout\": false, \"drumsoundout\": false,"
          " \"drumkickaudioout\": 6}}",
          [] (TinkerbeatAudioProcessor& p)
          {
              // The scene stays 7, MIDI in stays 1 and lane 0's output stays 2, as disturb set
              // them. MIDI out and sound out read 1 although the state says false.
              EXPECT_EQ (value (p, ParamIds::scene), 7.0f);
              EXPECT_EQ (value (p, ParamIds::midiIn), 1.0f);
              EXPECT_EQ (value (p, ParamIds::midiOut), 1.0f);
              EXPECT_EQ (value (p, ParamIds::soundOut), 1.0f);
              EXPECT_EQ (p.getLaneOutput (0), 2);
          } },
    });
}

TEST (StateReader, NanAndInfTokensReadAsMissingValues)
{
    runCases ({ { "non-numbers from a damaged writer",
                  "{\"params\": {\"drumswing\": nan, \"drumkickvol\": inf, \"drumsnarevol\": -Infinity, \"drumdelayfb\": NaN},"
                  " \"polymeterOn\": NaN, \"sampleIndices\": [nan, 2], \"starModes\": [inf, null, true],"
                  " \"patterns\": [[\"1,nan,1,inf,-inf,1\"]], \"velocities\": [[\"nan,0.5,inf,1e999\"]],"
                  " \"laneStepsPerScene\": [[nan, 8]], \"sampleSettings\": [[\"nan,5,inf,1,1,50,1\"]],"
                  " \"chain\": [{\"scene\": nan, \"bars\": inf}, {\"scene\": 3, \"bars\": nan}]}",
                  [] (TinkerbeatAudioProcessor& p)
                  {
                      const auto& drums = p.drumProcessor;
                      // Swing and the lane volumes keep their disturbed values although the state
                      // names them with nan or inf, while delayFeedback goes to its default: a
                      // damaged value counts as absent, just as in an empty object.
                      EXPECT_FLOAT_EQ (value (p, ParamIds::swing), 0.3f) << "missing: unchanged";
                      EXPECT_FLOAT_EQ (value (p, DrumLanes::paramId (DrumLanes::kick, LaneSuffix::volume)), 0.2f);
                      EXPECT_FLOAT_EQ (value (p, DrumLanes::paramId (DrumLanes::snare, LaneSuffix::volume)), 0.2f);
                      EXPECT_FLOAT_EQ (value (p, ParamIds::delayFeedback), defaultOf (p, ParamIds::delayFeedback))
                          << "missing: default";
                      // polymeterOn NaN leaves the disturbed true. sampleIndices nan leaves lane 0
                      // at 0 while lane 1 reads 2. Lane 0's star is false after inf, and true sets
                      // lane 2.
                      EXPECT_TRUE (drums.polymeterOn.load());
                      EXPECT_EQ (drums.getCurrentSampleIndex (0), 0);
                      EXPECT_EQ (drums.getCurrentSampleIndex (1), 2);
                      EXPECT_FALSE (drums.starModes[0].load());
                      EXPECT_TRUE (drums.starModes[2].load());

                      // Damaged step tokens read as 0 while the 1s around them keep their places,
                      // so later positions do not shift.
                      const int steps[] = { 1, 0, 1, 0, 0, 1 };
                      for (int i = 0; i < 6; ++i)
                          EXPECT_EQ (drums.patterns[0][0][i].load(), steps[i]) << i;
                      // Damaged velocities, including the overflowing 1e999, read as full velocity
                      // 1.0; only the 0.5 is taken.
                      const float velocities[] = { 1.0f, 0.5f, 1.0f, 1.0f };
                      for (int i = 0; i < 4; ++i)
                          EXPECT_EQ (drums.velocities[0][0][i].load(), velocities[i]) << i;

                      // A nan step count leaves lane 0 at 16, reset from the disturbed 9, while
                      // lane 1 takes 8. The settings row still has seven tokens, so it is applied:
                      // nan pitch and inf volume read as 0, while fine 5 and length 50 are taken.
                      EXPECT_EQ (drums.laneStepsPerScene[0][0].load(), 16);
                      EXPECT_EQ (drums.laneStepsPerScene[0][1].load(), 8);
                      EXPECT_EQ (drums.slots[0][0].pitch.load(), 0.0f);
                      EXPECT_EQ (drums.slots[0][0].fine.load(), 5.0f);
                      EXPECT_EQ (drums.slots[0][0].volumeDb.load(), 0.0f);
                      EXPECT_EQ (drums.slots[0][0].lengthPercent.load(), 50.0f);

                      // Both chain entries are kept, and each damaged scene or bar count reads as
                      // scene 0 or 1 bar.
                      ASSERT_EQ (drums.chainCount.load(), 2);
                      EXPECT_EQ (drums.chain[0].scene.load(), 0);
                      EXPECT_EQ (drums.chain[0].bars.load(), 1);
                      EXPECT_EQ (drums.chain[1].scene.load(), 3);
                      EXPECT_EQ (drums.chain[1].bars.load(), 1);
                  } } });
}

TEST (StateReader, HugeNumbersAreClampedBeforeTheyBecomeInts)
{
    runCases ({ { "numbers far outside int and float range",
                  "{\"sampleIndices\": [1e300, -1e300, 4294967296], \"laneStepsPerScene\": [[1e300, -1e300]],"
                  " \"patterns\": [[\"99999999999999999999,-99999999999999999999,2147483648,7\"]],"
                  " \"velocities\": [[\"1e300,-1e300,1e-300\"]], \"chain\": [{\"scene\": 1e300, \"bars\": -1e300}],"
                  " \"sampleSettings\": [[\"1e300,-1e300,1e300,1e300,1e300,1e300,1e300\"]],"
                  " \"params\": {\"drumrate\": -1e300, \"drumcymbalmidinote\": 9223372036854775807}}",
                  [] (TinkerbeatAudioProcessor& p)
                  {
                      const auto& drums = p.drumProcessor;
                      // Numbers are clamped as doubles before any int conversion: sample indices
                      // 1e300 and 4294967296 give 3 and -1e300 gives 0, and step counts give 32
                      // and 2.
                      EXPECT_EQ (drums.getCurrentSampleIndex (0), 3);
                      EXPECT_EQ (drums.getCurrentSampleIndex (1), 0);
                      EXPECT_EQ (drums.getCurrentSampleIndex (2), 3);
                      EXPECT_EQ (drums.laneStepsPerScene[0][0].load(), 32);
                      EXPECT_EQ (drums.laneStepsPerScene[0][1].load(), 2);
                      // Pattern tokens are clamped only to the int range, so 2147483648, one past
                      // the largest int, gives INT_MAX.
                      EXPECT_EQ (drums.patterns[0][0][0].load(), std::numeric_limits<int>::max());
                      EXPECT_EQ (drums.patterns[0][0][1].load(), std::numeric_limits<int>::min());
                      EXPECT_EQ (drums.patterns[0][0][2].load(), std::numeric_limits<int>::max());
                      EXPECT_EQ (drums.patterns[0][0][3].load(), 7);
                      // Velocities are clamped to the float range, not to 0..1: plus or minus
                      // 1e300 gives plus or minus FLT_MAX, and 1e-300, below the smallest float,
                      // gives 0.
                      EXPECT_EQ (drums.velocities[0][0][0].load(), std::numeric_limits<float>::max());
                      EXPECT_EQ (drums.velocities[0][0][1].load(), -std::numeric_limits<float>::max());
                      EXPECT_EQ (drums.velocities[0][0][2].load(), 0.0f);
                      // Chain scene clamps to 15 and bars to 1. Pitch clamps to 24, fine -1e300 to
                      // -100 and decay to 100. Rate -1e300 gives 0, and a 64-bit maximum MIDI note
                      // gives 127.
                      EXPECT_EQ (drums.chain[0].scene.load(), 15);
                      EXPECT_EQ (drums.chain[0].bars.load(), 1);
                      EXPECT_EQ (drums.slots[0][0].pitch.load(), 24.0f);
                      EXPECT_EQ (drums.slots[0][0].fine.load(), -100.0f);
                      EXPECT_EQ (drums.slots[0][0].decayPercent.load(), 100.0f);
                      EXPECT_EQ (value (p, ParamIds::rate), 0.0f);
                      EXPECT_EQ (value (p, DrumLanes::paramId (DrumLanes::cymbal, LaneSuffix::midiNote)), 127.0f);
                  } } });
}

TEST (StateReader, HostStateRoutesLanesFromAudioOutputsAndMainWithoutThem)
{
    ScopedFreshHome home;

    // Each audioOutputs element is clamped to 0..8 (12 gives 8, -1 gives 0), 2.9 is truncated to
    // 2, the string "5" reads as 5, true as 1, and nan as 0. Lanes with no element, or every lane
    // when the key is absent or not an array, go to output 0.
    const struct { const char* what; const char* json; std::array<int, 8> outputs; } cases[] = {
        { "elements clamped, missing elements main", "{\"audioOutputs\": [3, 12, -1]}", { 3, 8, 0, 0, 0, 0, 0, 0 } },
        { "fractions truncated, damaged elements main", "{\"audioOutputs\": [2.9, nan, \"5\", true, 7]}", { 2, 0, 5, 1, 7, 0, 0, 0 } },
        { "no key: every lane on the main output", "{}", { 0, 0, 0, 0, 0, 0, 0, 0 } },
        { "not an array: every lane on the main output", "{\"audioOutputs\": 4}", { 0, 0, 0, 0, 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TinkerbeatAudioProcessor processor;
        // Every lane starts on output 6, so an expected 0 shows that the restore set it rather
        // than left it.
        for (const auto& lane : DrumLanes::kLanes)
            set (processor, DrumLanes::paramId (lane, LaneSuffix::audioOut), 6.0f);

        int calls = 0;
        // The callback must run with applyingState already cleared, and exactly once per restore.
        processor.onStateRestored = [&] { ++calls; EXPECT_FALSE (processor.applyingState.load()); };
        restoreHostState (processor, juce::String (c.json));

        for (int lane = 0; lane < 8; ++lane)
            EXPECT_EQ (processor.getLaneOutput (lane), c.outputs[(size_t) lane]) << "lane " << lane;
        EXPECT_EQ (calls, 1);
        EXPECT_TRUE (processor.hostStateRestored);
    }
}

TEST (StateReader, InputThatIsNotAnObjectChangesNothingAndCallsNothing)
{
    ScopedFreshHome home;

    // An object around 64 arrays around a number is 65 levels, one past the limit.
    const juce::String tooDeep = "{\"x\": " + nested (64, "1") + "}";
    const juce::String runaway = juce::String::repeatedString ("[", 200000);

    const struct { const char* what; juce::MemoryBlock bytes; } cases[] = {
        { "malformed text", juce::MemoryBlock ("{\"params\": {", 12) },
        { "a bare array", juce::MemoryBlock ("[{}]", 4) },
        { "a bare number", juce::MemoryBlock ("42", 2) },
        { "a bare string", juce::MemoryBlock ("\"{}\"", 4) },
        { "an object followed by more text", juce::MemoryBlock ("{} {}", 5) },
        { "an object missing its end", juce::MemoryBlock ("{\"a\": 1", 7) },
        { "nesting deeper than 64 levels", juce::MemoryBlock (tooDeep.toRawUTF8(), tooDeep.getNumBytesAsUTF8()) },
        { "200000 opening brackets", juce::MemoryBlock (runaway.toRawUTF8(), runaway.getNumBytesAsUTF8()) },
        { "invalid UTF-8 outside strings", juce::MemoryBlock ("\xff\xfe{}", 4) },
        { "a string cut inside a UTF-8 sequence", juce::MemoryBlock ("{\"a\": \"\xe2\x82", 9) },
        { "zero bytes only", juce::MemoryBlock (16, true) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TinkerbeatAudioProcessor processor;
        set (processor, ParamIds::swing, 0.3f);
        processor.drumProcessor.patterns[2][2][2] = 3;
        // A snapshot of the saved state before the attempt, compared afterwards to show that
        // nothing changed.
        const auto before = hostState (processor);
        const auto generation = processor.stateGeneration.load();

        int calls = 0;
        processor.onStateRestored = [&] { ++calls; };

        // The host's bytes, in a buffer of exactly their size: nothing may be read past its end.
        std::vector<char> exact ((const char*) c.bytes.getData(), (const char*) c.bytes.getData() + c.bytes.getSize());
        processor.setStateInformation (exact.data(), (int) exact.size());

        // A refused input must not call onStateRestored, advance stateGeneration, set
        // hostStateRestored, or leave applyingState set.
        EXPECT_EQ (calls, 0);
        EXPECT_EQ (processor.stateGeneration.load(), generation);
        EXPECT_FALSE (processor.hostStateRestored);
        EXPECT_FALSE (processor.applyingState.load());
        EXPECT_EQ (hostState (processor), before);
    }

    TinkerbeatAudioProcessor processor;
    const auto generation = processor.stateGeneration.load();
    processor.onStateRestored = [] { FAIL() << "called for no data"; };
    // A null pointer, a zero size and a negative size are each refused. applyPresetState refuses a
    // number, a string holding JSON text, an array and void, because only an object is applied.
    processor.setStateInformation (nullptr, 10);
    processor.setStateInformation ("{}", 0);
    processor.setStateInformation ("{}", -2);
    processor.applyPresetState (juce::var (5));
    processor.applyPresetState (juce::var ("{}"));
    processor.applyPresetState (juce::var (juce::Array<juce::var> { juce::var (1) }));
    processor.applyPresetState ({});
    EXPECT_EQ (processor.stateGeneration.load(), generation);
    EXPECT_FALSE (processor.applyingState.load());
}

TEST (StateReader, NestingUpTo64LevelsIsRead)
{
    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    const auto generation = processor.stateGeneration.load();

    // 63 arrays inside the object make 64 levels, the deepest accepted, and the later key
    // polymeterOn is still applied.
    restoreHostState (processor, "{\"x\": " + nested (63, "1") + ", \"polymeterOn\": true}");

    EXPECT_EQ (processor.stateGeneration.load(), generation + 1);
    EXPECT_TRUE (processor.drumProcessor.polymeterOn.load());
}

TEST (StateReader, OversizedHostStateIsIgnored)
{
    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    const auto generation = processor.stateGeneration.load();

    // A valid object padded past 64 MiB: refused by its size alone.
    juce::MemoryBlock huge ((size_t) 64 * 1024 * 1024 + 1, false);
    // Spaces after {} are trailing white space the reader otherwise accepts, so without the size
    // check this would be a valid empty object.
    std::memset (huge.getData(), ' ', huge.getSize());
    std::memcpy (huge.getData(), "{}", 2);
    restoreHostState (processor, huge);

    EXPECT_EQ (processor.stateGeneration.load(), generation);
    EXPECT_FALSE (processor.hostStateRestored);
}

TEST (StateReader, StandaloneIgnoresARestoredState)
{
    ScopedFreshHome home;
    ScopedWrapperType standalone (juce::AudioProcessor::wrapperType_Standalone);
    TinkerbeatAudioProcessor processor;
    ASSERT_EQ (processor.wrapperType, juce::AudioProcessor::wrapperType_Standalone);

    const auto generation = processor.stateGeneration.load();
    processor.onStateRestored = [] { FAIL() << "the standalone restores nothing"; };
    // In the standalone wrapper nothing is applied: swing stays 0 and no callback runs.
    restoreHostState (processor, "{\"params\": {\"drumswing\": 0.9}}");

    EXPECT_EQ (processor.stateGeneration.load(), generation);
    EXPECT_EQ (value (processor, ParamIds::swing), 0.0f);
    EXPECT_FALSE (processor.hostStateRestored);
}

TEST (StateReader, HostStateWithATerminatingZeroOrInvalidTextInsideStringsIsRead)
{
    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;

    // Some hosts hand back a terminating zero; a damaged path keeps its readable part.
    const char bytes[] = "{\"polymeterOn\": true, \"samplePaths\": [[\"/gone/K\xc3" "(ck\xf0\x9f" ".wav\"]]}";
    std::vector<char> exact (bytes, bytes + sizeof (bytes)); // sizeof includes the zero
    // The trailing zero is accepted. The invalid bytes inside the path become replacement
    // characters, and the rest of the state, polymeterOn, is still applied.
    processor.setStateInformation (exact.data(), (int) exact.size());

    EXPECT_TRUE (processor.hostStateRestored);
    EXPECT_TRUE (processor.drumProcessor.polymeterOn.load());
    ASSERT_EQ (processor.missingSamples.size(), 1);
    // Only the file-name part of the damaged path is listed, and slot (0, 0) is marked missing.
    EXPECT_EQ (processor.missingSamples[0], juce::String::fromUTF8 ("K\xef\xbf\xbd(ck\xef\xbf\xbd\xef\xbf\xbd.wav"));
    EXPECT_TRUE (processor.drumProcessor.isSlotMissing (0, 0));
}
