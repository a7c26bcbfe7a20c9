// Every parameter the engine, the pages and their controls bind to is in the layout, and a binding to an ID the
// layout lacks fails at once in every build type instead of leaving a value that reads 0 or a control that moves
// nothing.

#include "editor/EditorRig.h"
#include "editor/ParameterAttachments.h"
#include "engine/processor/ParameterLookup.h"
#include "hosting/BareProcessor.h"

#include <functional>

namespace
{
/** The plug-in's parameter layout on a processor of its own. */
struct LayoutTree
{
    BareProcessor host;
    juce::AudioProcessorValueTreeState tree { host, nullptr, "PARAMETERS", TinkerbeatAudioProcessor::createParameterLayout() };
};

juce::StringArray layoutIds (juce::AudioProcessor& processor)
{
    juce::StringArray ids;
    for (auto* parameter : processor.getParameters())
        ids.add (dynamic_cast<juce::AudioProcessorParameterWithID&> (*parameter).getParameterID());
    return ids;
}

/** What runs `bind` throws: the message of a MissingParameter, or a note that nothing or something else came. */
std::string failureOf (const std::function<void()>& bind)
{
    try
    {
        bind();
    }
    catch (const ParameterLookup::MissingParameter& missing)
    {
        return missing.what();
    }
    catch (...)
    {
        return "another exception";
    }
    return "nothing thrown";
}
} // namespace

TEST (ParameterIds, TheConstantsAreTheLayoutInItsOrder)
{
    juce::StringArray expected;
    for (const auto* id : ParamIds::kGlobals)
        expected.add (id);
    for (const auto& lane : DrumLanes::kLanes)
        for (const auto* suffix : LaneSuffix::kPerLane)
            expected.add (DrumLanes::paramId (lane, suffix));
    for (const auto& lane : DrumLanes::kLanes)
        expected.add (DrumLanes::paramId (lane, LaneSuffix::audioOut));

    LayoutTree layout;
    EXPECT_EQ (layoutIds (layout.host), expected);
}

TEST (ParameterBinding, EveryIdTheEngineThePagesAndTheirControlsBindIsInTheLayout)
{
    // Each binding looks its ID up through ParameterLookup, which throws for a missing one: building the processor
    // and the editor, showing every page and running their clocks proves every bound ID is there.
    const auto openEveryPage = [] (Wrapper wrapper)
    {
        EditorRig rig (wrapper);
        auto& tabs = rig.editor->tabs;
        for (int tab = 0; tab < tabs.getNumTabs(); ++tab)
            tabs.setCurrentTabIndex (tab);
        rig.editor->drumTab.timerCallback();
    };

    for (const auto wrapper : { Wrapper::plugin, Wrapper::standalone })
        EXPECT_NO_THROW (openEveryPage (wrapper)) << wrapperName (wrapper);
}

TEST (ParameterBinding, AnIdTheLayoutLacksFailsLoudlyWhereverItIsBound)
{
    constexpr const char* kTypo = "drumkikvol";
    LayoutTree layout;
    auto& tree = layout.tree;
    juce::Slider slider;
    juce::ComboBox box;
    juce::ToggleButton button;

    const std::pair<const char*, std::function<void()>> bindings[] = {
        { "an engine value", [&] { (void) ParameterValue (tree, kTypo); } },
        { "a parameter", [&] { ParameterLookup::parameter (tree, kTypo); } },
        { "a raw value", [&] { ParameterLookup::rawValue (tree, kTypo); } },
        { "a slider", [&] { attachToParameter (tree, kTypo, slider); } },
        { "a combo box", [&] { attachToParameter (tree, kTypo, box); } },
        { "a button", [&] { attachToParameter (tree, kTypo, button); } },
    };

    for (const auto& [what, bind] : bindings)
        EXPECT_EQ (failureOf (bind), "No parameter \"drumkikvol\" in the parameter layout") << what;

    EXPECT_EQ (failureOf ([&] { (void) ParameterValue (tree, ParamIds::swing); }), "nothing thrown");
}
