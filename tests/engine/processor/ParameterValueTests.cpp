/*
 * Tests `ParameterValue`, a reader bound by ID to one parameter of a value tree state, which the
 * audio thread uses to read raw stored values. Values written straight into the raw atomic,
 * bypassing the parameter object, come back clamped into the layout's range, with non-finite ones
 * replaced by the layout default in the parameter's own units. `get()` gives the value as a float,
 * `index()` gives it as an integer, and `isOn()` reads a switch. `LayoutTree` builds the plug-in's
 * layout on a minimal processor, so the tests need no full plug-in.
 */
#include "engine/processor/ParameterValue.h"
#include "engine/processor/PluginProcessor.h"
#include "hosting/BareProcessor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Non-finite values a host could store, which must fall back to the parameter's default.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

/** The plug-in's parameter layout on a processor of its own. */
struct LayoutTree
{
    // Declared before `tree` so it is constructed first, since members are initialised in
    // declaration order and the tree takes a reference to it.
    BareProcessor host;
    juce::AudioProcessorValueTreeState tree { host, nullptr, "PARAMETERS", TinkerbeatAudioProcessor::createParameterLayout() };

    // Writes the atomic directly, skipping the parameter's own range handling, normalisation and
    // listeners.
    void storeRaw (const juce::String& id, float value) { tree.getRawParameterValue (id)->store (value); }
};
} // namespace

TEST (ParameterValue, ReadsTheLayoutsRangeAndDefaultWhateverTheHostStored)
{
    // What the audio thread sees for a raw value a host could smuggle past the parameter object.
    struct Case { juce::String id; float stored; float expected; int expectedIndex; };
    const auto kickChannel = DrumLanes::paramId (DrumLanes::kick, LaneSuffix::midiChannel);
    const auto kickNote = DrumLanes::paramId (DrumLanes::kick, LaneSuffix::midiNote);
    const Case cases[] {
        { ParamIds::delayFree,     kNaN,    350.0f, 350 },  // non-finite: the default in the parameter's own units
        { ParamIds::delayFree,     1.0f,    5.0f,   5 },    // below the range: its start
        { ParamIds::delayFree,     9000.0f, 2000.0f, 2000 }, // above: its end
        { ParamIds::delayFree,     812.0f,  812.0f, 812 },
        { ParamIds::delayFeedback, kInf,    0.4f,   0 },
        { ParamIds::delayFeedback, -kInf,   0.4f,   0 },
        { ParamIds::verbGateHold,  kNaN,    150.0f, 150 },
        { ParamIds::compRatio,     0.0f,    1.5f,   1 },
        { ParamIds::compAttack,    kNaN,    10.0f,  10 },
        { ParamIds::delayTime,     kNaN,    4.0f,   4 },    // a choice: its default index
        { ParamIds::delayTime,     99.0f,   11.0f,  11 },   // and no index past the last choice
        { ParamIds::verbMode,      6.7f,    6.0f,   6 },
        { ParamIds::rate,          -2.0f,   0.0f,   0 },
        { kickChannel,             kNaN,    10.0f,  10 },   // an integer
        { kickNote,                300.0f,  127.0f, 127 },
        { ParamIds::scene,         0.0f,    1.0f,   1 },
        { ParamIds::midiIn,        kNaN,    1.0f,   1 },    // a switch: on by default
    };

    LayoutTree layout;

    for (const auto& c : cases)
    {
        // Constructed before the store, so a passing case shows that reads follow the atomic live
        // instead of keeping a copy taken at binding.
        const ParameterValue value (layout.tree, c.id);
        layout.storeRaw (c.id, c.stored);
        // `index()` drops the fraction of the clamped value: feedback 0.4 gives 0 and a ratio of
        // 1.5 gives 1.
        EXPECT_NEAR (value.get(), c.expected, 1.0e-5f) << c.id << " holding " << c.stored;
        EXPECT_EQ (value.index(), c.expectedIndex) << c.id << " holding " << c.stored;
    }
}

TEST (ParameterValue, FollowsTheParameterAndSwitchesAtHalf)
{
    const auto snareVolume = DrumLanes::paramId (DrumLanes::snare, LaneSuffix::volume);

    LayoutTree layout;
    const ParameterValue midiOut (layout.tree, ParamIds::midiOut);
    const ParameterValue volume (layout.tree, snareVolume);

    EXPECT_TRUE (midiOut.isOn());
    EXPECT_FLOAT_EQ (volume.get(), 0.7f);

    layout.tree.getParameter (ParamIds::midiOut)->setValueNotifyingHost (0.0f);
    layout.tree.getParameter (snareVolume)->setValueNotifyingHost (0.25f);
    EXPECT_FALSE (midiOut.isOn());
    EXPECT_FLOAT_EQ (volume.get(), 0.25f);

    // 0.49 is off and 0.5 on; NaN reads as on because it falls back to the MIDI In default, which
    // is on.
    for (const auto& [stored, on] : { std::pair { 0.49f, false }, std::pair { 0.5f, true }, std::pair { kNaN, true } })
    {
        layout.storeRaw (ParamIds::midiOut, stored);
        EXPECT_EQ (midiOut.isOn(), on) << stored;
    }

    // A default-constructed value is bound to no parameter, yet `get()` still returns 0.
    EXPECT_EQ (ParameterValue().get(), 0.0f) << "an unbound value reads as 0";
}
