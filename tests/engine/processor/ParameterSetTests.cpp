/*
 * Checks the processor's whole parameter list against expected tables: the global parameters in
 * creation order, then one block per lane built from `DrumLanes::kLanes` crossed with the suffix
 * table, then one audio-out choice per lane. The fixture gives each test a fresh
 * `TinkerbeatAudioProcessor` and two lookups, one by position in `getParameters()` and one by ID
 * through `processor.parameters`. Beyond order and defaults, the tests pin automation flags,
 * skewed midpoints, ranges and intervals, choice lists, scene clamping, how channel and output
 * values read as text, and the output text parser.
 */
#include "engine/processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// One row of the global table; `expectParameter` checks all four fields against the parameter at
// the next index.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float defaultValue; // in the parameter's own units
    int version;
};

// Every global parameter in creation order; the lane parameters follow from the lane table.
const ExpectedParameter kGlobalParameters[] = {
    { "drumrate", "Drum Rate", 1.0f, 1 },
    { "drumswing", "Swing", 0.0f, 1 },
    { "drummastervol", "Master Vol", 0.71f, 1 },
    { "drummastercomp", "Master Comp", 0.0f, 1 },
    { "drummastereqlow", "Master EQ Low", 0.0f, 1 },
    { "drummastereqmid", "Master EQ Mid", 0.0f, 1 },
    { "drummastereqhigh", "Master EQ High", 0.0f, 1 },
    { "drumdelaymode", "Delay Mode", 0.0f, 2 },
    { "drumdelaytime", "Delay Time", 4.0f, 2 },
    { "drumdelayfree", "Delay Time Free", 350.0f, 2 },
    { "drumdelayfb", "Delay Feedback", 0.4f, 2 },
    { "drumdelaytone", "Delay Tone", 0.5f, 2 },
    { "drumdelaylevel", "Delay Return", 1.0f, 2 },
    { "drumverbmode", "Reverb Mode", 0.0f, 2 },
    { "drumverbsize", "Reverb Size", 0.5f, 2 },
    { "drumverbdecay", "Reverb Decay", 0.5f, 2 },
    { "drumverbpre", "Reverb Pre-delay", 0.0f, 2 },
    { "drumverbwidth", "Reverb Width", 1.0f, 2 },
    { "drumverbshimmer", "Reverb Shimmer", 0.5f, 2 },
    { "drumverbduck", "Reverb Ducking", 0.5f, 2 },
    { "drumverbgate", "Reverb Gate Hold", 150.0f, 2 },
    { "drumverblevel", "Reverb Return", 1.0f, 2 },
    { "drumsatchar", "Drive Character", 0.0f, 2 },
    { "drumsatcrush", "Drive Crush", 0.0f, 2 },
    { "drumsattone", "Drive Tone", 1.0f, 2 },
    { "drumsatmix", "Drive Mix", 0.8f, 2 },
    { "drummasterdelaysend", "Master Delay Send", 0.0f, 2 },
    { "drummasterverbsend", "Master Reverb Send", 0.0f, 2 },
    { "drummasterdrive", "Master Drive", 0.0f, 2 },
    { "drummastercompatk", "Comp Attack", 10.0f, 2 },
    { "drummastercomprel", "Comp Release", 100.0f, 2 },
    { "drummastercompratio", "Comp Ratio", 4.0f, 2 },
    { "drummastercompmix", "Comp Mix", 1.0f, 2 },
    { "drumsatamt", "Drive Amount", 1.0f, 2 },
    { "drumarrangeron", "Arranger", 0.0f, 1 },
    { "drumscene", "Scene", 1.0f, 1 },
    { "drummidiin", "MIDI In", 1.0f, 1 },
    { "drummidiout", "MIDI Out", 1.0f, 1 },
    { "drumsoundout", "Audio Out", 1.0f, 1 },
};

// One per-lane parameter: its ID is "drum" + the lane's id + `suffix` and its name is the lane's
// display name + `nameSuffix`, so the table is applied unchanged to every lane.
struct LaneSuffix
{
    const char* suffix;
    const char* nameSuffix;
    float defaultValue; // negative: the lane's default MIDI note
    int version;
};

// Twelve suffixes in the order each lane creates them; with 39 globals and one audio-out per lane,
// 143 parameters means 39 + 8 × (12 + 1), so the lane table has 8 entries.
const LaneSuffix kLaneSuffixes[] = {
    { "vol", " Vol", 0.7f, 1 },          { "pan", " Pan", 0.0f, 1 },
    { "mute", " Mute", 0.0f, 1 },        { "solo", " Solo", 0.0f, 1 },
    { "eqlow", " EQ Low", 0.0f, 1 },     { "eqmid", " EQ Mid", 0.0f, 1 },
    { "eqhigh", " EQ High", 0.0f, 1 },   { "delaysend", " Delay Send", 0.0f, 2 },
    { "verbsend", " Reverb Send", 0.0f, 2 }, { "drive", " Drive", 0.0f, 2 },
    { "midich", " MIDI Ch", 10.0f, 1 },  { "midinote", " MIDI Note", -1.0f, 1 },
};

// Each TEST_F constructs its own processor, so values set in one test never leak into another.
class ParameterSet : public ::testing::Test
{
protected:
    TinkerbeatAudioProcessor processor;

    // The cast gives access to `convertFrom0to1`, `getNormalisableRange` and `getText`; a failed
    // cast is reported with the index it happened at.
    juce::RangedAudioParameter& parameterAt (int index)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        EXPECT_NE (parameter, nullptr) << "parameter " << index;
        return *parameter;
    }

    // Looks up by ID rather than position, for tests that do not care about order.
    juce::RangedAudioParameter& parameter (const char* id)
    {
        auto* found = processor.parameters.getParameter (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    // The default is compared in the parameter's own units by mapping the normalised default back
    // through its range, so 0.71 for master volume is checked as 0.71 rather than as a 0..1
    // fraction; `getName (100)` allows names up to 100 characters.
    void expectParameter (int index, const juce::String& id, const juce::String& name, float defaultValue, int version)
    {
        auto& p = parameterAt (index);
        EXPECT_EQ (p.getParameterID(), id) << "at index " << index;
        EXPECT_EQ (p.getName (100), name) << id;
        EXPECT_NEAR (p.convertFrom0to1 (p.getDefaultValue()), defaultValue, 1.0e-4f) << id;
        EXPECT_EQ (p.getVersionHint(), version) << id;
    }
};
} // namespace

TEST_F (ParameterSet, HoldsEveryParameterInCreationOrder)
{
    // The framework adds its bypass parameter only inside the plug-in wrappers, not in the processor.
    ASSERT_EQ (processor.getParameters().size(), 143);

    // A single running index spans all three sections, so a parameter created out of place fails
    // at its own position with its ID in the message.
    int index = 0;
    for (const auto& expected : kGlobalParameters)
        expectParameter (index++, expected.id, expected.name, expected.defaultValue, expected.version);

    for (size_t lane = 0; lane < DrumLanes::kLanes.size(); ++lane)
    {
        const auto& info = DrumLanes::kLanes[lane];
        for (const auto& suffix : kLaneSuffixes)
        {
            // A negative suffix default marks the MIDI-note parameter, whose default differs per
            // lane and comes from `kDefaultMidiNotes`.
            const auto defaultValue = suffix.defaultValue < 0.0f ? (float) TinkerbeatAudioProcessor::kDefaultMidiNotes[lane]
                                                                 : suffix.defaultValue;
            expectParameter (index++, juce::String ("drum") + info.id + suffix.suffix,
                             juce::String (info.displayName) + suffix.nameSuffix, defaultValue, suffix.version);
        }
    }

    // The audio-out parameters follow all lane blocks rather than sitting inside each one, default
    // to 0 (the main output) and carry version hint 3.
    for (const auto& info : DrumLanes::kLanes)
        expectParameter (index++, juce::String ("drum") + info.id + "audioout",
                         juce::String (info.displayName) + " Audio Out", 0.0f, 3);

    // Spot checks of the arithmetic: the first lane parameter is at 39, after the 39 globals; the
    // last lane block ends at 39 + 8 × 12 − 1 = 134; the eight audio-outs then fill 135 to 142.
    EXPECT_EQ (parameterAt (39).getParameterID(), "drumkickvol");
    EXPECT_EQ (parameterAt (134).getParameterID(), "drumcymbalmidinote");
    EXPECT_EQ (parameterAt (135).getParameterID(), "drumkickaudioout");
    EXPECT_EQ (parameterAt (142).getParameterID(), "drumcymbalaudioout");
    EXPECT_EQ (parameter ("drumohatvol").getName (100), "Open Hat Vol");
}

// Checked in both directions: every ID ending in "audioout" must be non-automatable and every
// other parameter automatable.
TEST_F (ParameterSet, OnlyTheOutputChoicesAreHiddenFromAutomation)
{
    for (auto* p : processor.getParameters())
    {
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (p)->getParameterID();
        EXPECT_EQ (p->isAutomatable(), ! id.endsWith ("audioout")) << id;
    }
}

// For a skewed range, half travel lands on the marked value instead of the linear midpoint; for
// master volume over 0..2 that is 0.52 rather than 1.0.
TEST_F (ParameterSet, SkewedRangesPutTheirMarkedValueAtMidTravel)
{
    const struct { const char* id; float midTravel; } cases[] = {
        { "drummastervol", 0.52f },
        { "drummastercompatk", 10.0f },
        { "drummastercomprel", 100.0f },
        { "drummastercompratio", 4.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (parameter (c.id).convertFrom0to1 (0.5f), c.midTravel, 0.01f) << c.id;
}

TEST_F (ParameterSet, RangesAndChoicesMatchTheirControls)
{
    const struct { const char* id; float start, end, interval; } ranges[] = {
        { "drummastervol", 0.0f, 2.0f, 0.01f },    { "drummastereqlow", -12.0f, 12.0f, 0.1f },
        { "drumdelayfree", 5.0f, 2000.0f, 1.0f },  { "drumverbpre", 0.0f, 200.0f, 1.0f },
        { "drumverbgate", 20.0f, 500.0f, 1.0f },   { "drummastercompatk", 0.5f, 100.0f, 0.1f },
        { "drummastercomprel", 20.0f, 1000.0f, 1.0f }, { "drummastercompratio", 1.5f, 20.0f, 0.1f },
        { "drumswing", 0.0f, 1.0f, 0.01f },        { "drumsnarepan", -1.0f, 1.0f, 0.01f },
        { "drumscene", 1.0f, 16.0f, 1.0f },        { "drumtommidich", 0.0f, 16.0f, 1.0f },
        { "drumpercmidinote", 0.0f, 127.0f, 1.0f }, { "drumclapaudioout", 0.0f, 8.0f, 1.0f },
    };

    for (const auto& r : ranges)
    {
        const auto& range = parameter (r.id).getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, r.start) << r.id;
        EXPECT_FLOAT_EQ (range.end, r.end) << r.id;
        EXPECT_FLOAT_EQ (range.interval, r.interval) << r.id;
    }

    // Choice lists are compared as whole arrays because the stored value is an index into them, so
    // reordering entries would change what saved values mean.
    const struct { const char* id; juce::StringArray choices; } choices[] = {
        { "drumrate", { "1/32", "1/16", "1/8", "1/4" } },
        { "drumdelaymode", { "Normal", "Free", "Ping Pong", "Tape" } },
        { "drumdelaytime", { "1/16", "1/16.", "1/16T", "1/8", "1/8.", "1/8T", "1/4", "1/4.", "1/4T", "1/2", "1/2.", "1/1" } },
        { "drumverbmode", { "Hall", "Room", "Plate", "Bright", "Shimmer", "Ducked", "Gated" } },
        { "drumsatchar", { "Soft", "Hard", "Fold", "Fuzz", "Distortion" } },
    };

    for (const auto& c : choices)
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter (c.id));
        ASSERT_NE (choice, nullptr) << c.id;
        EXPECT_EQ (choice->choices, c.choices) << c.id;
    }

    // The table defaults of 1 and 4 are indices: index 1 of the rate choices reads "1/16" and
    // index 4 of the delay-time choices reads "1/8.".
    EXPECT_EQ (parameter ("drumrate").getCurrentValueAsText(), "1/16");
    EXPECT_EQ (parameter ("drumdelaytime").getCurrentValueAsText(), "1/8.");
}

// Values outside 1..16 are clamped when converted to normalised form, so asking for 0 reads back
// as 1 and asking for 40 as 16.
TEST_F (ParameterSet, SceneCannotLeaveOneToSixteen)
{
    auto& scene = parameter ("drumscene");
    scene.setValueNotifyingHost (scene.convertTo0to1 (0.0f));
    EXPECT_EQ ((int) scene.convertFrom0to1 (scene.getValue()), 1);
    scene.setValueNotifyingHost (scene.convertTo0to1 (40.0f));
    EXPECT_EQ ((int) scene.convertFrom0to1 (scene.getValue()), 16);
}

// Channel 0 reads "Off"; output value n reads as n + 1, so 0 shows "1 (Main)" and 8 shows "9".
TEST_F (ParameterSet, MidiChannelAndOutputValuesReadAsTheirControlsShowThem)
{
    auto& channel = parameter ("drumkickmidich");
    EXPECT_EQ (channel.getText (channel.convertTo0to1 (0.0f), 100), "Off");
    EXPECT_EQ (channel.getText (channel.convertTo0to1 (10.0f), 100), "10");

    auto& output = parameter ("drumkickaudioout");
    EXPECT_EQ (output.getText (output.convertTo0to1 (0.0f), 100), "1 (Main)");
    EXPECT_EQ (output.getText (output.convertTo0to1 (1.0f), 100), "2");
    EXPECT_EQ (output.getText (output.convertTo0to1 (8.0f), 100), "9");
}

// Any text containing "main", in any case, gives 0; otherwise a leading number n, after optional
// spaces, gives n − 1, clamped to 0..8, so "12" gives 8 and "-2" gives 0; text without a leading
// number, such as "Out 4" or the empty string, gives 0.
TEST (OutputParser, ReadsABusNumberOrMain)
{
    const struct { const char* text; int value; } cases[] = {
        { "Main", 0 }, { "1 (Main)", 0 }, { "main out", 0 }, { "MAIN", 0 },
        { "1", 0 },    { "3", 2 },        { "9", 8 },         { "12", 8 },
        { "0", 0 },    { "-2", 0 },       { "Out 4", 0 },     { "", 0 },
        { " 5", 4 },   { "4 outputs", 3 }, { "99999999999999999999", 8 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TinkerbeatAudioProcessor::outputFromText (c.text), c.value) << "\"" << c.text << "\"";
}

// The parameter's text-to-value routine goes through `outputFromText`: "3" becomes the normalised
// value of 2, the third output.
TEST_F (ParameterSet, OutputParserIsTheParametersOwnTextToValue)
{
    auto& output = parameter ("drumsnareaudioout");
    EXPECT_FLOAT_EQ (output.convertFrom0to1 (output.getValueForText ("3")), 2.0f);
    EXPECT_FLOAT_EQ (output.convertFrom0to1 (output.getValueForText ("1 (Main)")), 0.0f);
}
