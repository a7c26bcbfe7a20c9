#include "engine/processor/ParameterValue.h"
#include "engine/processor/PluginProcessor.h"
#include "hosting/BareProcessor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

/** The plug-in's parameter layout on a processor of its own. */
struct LayoutTree
{
    BareProcessor host;
    juce::AudioProcessorValueTreeState tree { host, nullptr, "PARAMETERS", TinkerbeatAudioProcessor::createParameterLayout() };

    void storeRaw (const char* id, float value) { tree.getRawParameterValue (id)->store (value); }
};
} // namespace

TEST (ParameterValue, ReadsTheLayoutsRangeAndDefaultWhateverTheHostStored)
{
    // What the audio thread sees for a raw value a host could smuggle past the parameter object.
    struct Case { const char* id; float stored; float expected; int expectedIndex; };
    const Case cases[] {
        { "drumdelayfree",       kNaN,    350.0f, 350 },  // non-finite: the default in the parameter's own units
        { "drumdelayfree",       1.0f,    5.0f,   5 },    // below the range: its start
        { "drumdelayfree",       9000.0f, 2000.0f, 2000 }, // above: its end
        { "drumdelayfree",       812.0f,  812.0f, 812 },
        { "drumdelayfb",         kInf,    0.4f,   0 },
        { "drumdelayfb",         -kInf,   0.4f,   0 },
        { "drumverbgate",        kNaN,    150.0f, 150 },
        { "drummastercompratio", 0.0f,    1.5f,   1 },
        { "drummastercompatk",   kNaN,    10.0f,  10 },
        { "drumdelaytime",       kNaN,    4.0f,   4 },    // a choice: its default index
        { "drumdelaytime",       99.0f,   11.0f,  11 },   // and no index past the last choice
        { "drumverbmode",        6.7f,    6.0f,   6 },
        { "drumrate",            -2.0f,   0.0f,   0 },
        { "drumkickmidich",      kNaN,    10.0f,  10 },   // an integer
        { "drumkickmidinote",    300.0f,  127.0f, 127 },
        { "drumscene",           0.0f,    1.0f,   1 },
        { "drummidiin",          kNaN,    1.0f,   1 },    // a switch: on by default
    };

    LayoutTree layout;

    for (const auto& c : cases)
    {
        const ParameterValue value (layout.tree, c.id);
        layout.storeRaw (c.id, c.stored);
        EXPECT_NEAR (value.get(), c.expected, 1.0e-5f) << c.id << " holding " << c.stored;
        EXPECT_EQ (value.index(), c.expectedIndex) << c.id << " holding " << c.stored;
    }
}

TEST (ParameterValue, FollowsTheParameterAndSwitchesAtHalf)
{
    LayoutTree layout;
    const ParameterValue midiOut (layout.tree, "drummidiout");
    const ParameterValue volume (layout.tree, "drumsnarevol");

    EXPECT_TRUE (midiOut.isOn());
    EXPECT_FLOAT_EQ (volume.get(), 0.7f);

    layout.tree.getParameter ("drummidiout")->setValueNotifyingHost (0.0f);
    layout.tree.getParameter ("drumsnarevol")->setValueNotifyingHost (0.25f);
    EXPECT_FALSE (midiOut.isOn());
    EXPECT_FLOAT_EQ (volume.get(), 0.25f);

    for (const auto& [stored, on] : { std::pair { 0.49f, false }, std::pair { 0.5f, true }, std::pair { kNaN, true } })
    {
        layout.storeRaw ("drummidiout", stored);
        EXPECT_EQ (midiOut.isOn(), on) << stored;
    }

    EXPECT_EQ (ParameterValue().get(), 0.0f) << "an unbound value reads as 0";
}
