/*
 * Tests the processor's fixed answers to the host, its output buses, which bus layouts it accepts,
 * and how the scene parameter reaches the drum processor's host scene. Each test builds its own
 * processor. The two helpers build output-only layouts. The scene tests push values through the
 * parameter tree, as host automation would, and also call parameterChanged directly with raw
 * values the tree's range would never produce.
 */
#include "engine/processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// The layout has no input buses and the given output sets in order. An empty list gives a layout
// with no output bus, which the processor must refuse.
juce::AudioProcessor::BusesLayout outputsLayout (std::initializer_list<Set> outputs)
{
    juce::AudioProcessor::BusesLayout layout;
    for (const auto& set : outputs)
        layout.outputBuses.add (set);
    return layout;
}

// A main bus followed by numDisabled disabled buses: 8 gives the nine-bus shape the processor
// offers, and 9 gives ten buses, one too many.
juce::AudioProcessor::BusesLayout mainAndDisabled (Set main, int numDisabled)
{
    auto layout = outputsLayout ({ main });
    for (int i = 0; i < numDisabled; ++i)
        layout.outputBuses.add (Set::disabled());
    return layout;
}
} // namespace

TEST (ProcessorFrame, AnswersTheHostsFixedQuestions)
{
    TinkerbeatAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Tinkerbeat");
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 4.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getProgramName (5), "") << "there is no program 5";
}

TEST (ProcessorFrame, OffersAStereoMainAndEightDisabledStereoOutputs)
{
    TinkerbeatAudioProcessor processor;
    ASSERT_EQ (processor.getBusCount (true), 0);
    // No inputs, and nine outputs: the main bus plus eight extra stereo outputs that start
    // disabled.
    ASSERT_EQ (processor.getBusCount (false), 9);

    for (int bus = 0; bus < 9; ++bus)
    {
        auto* output = processor.getBus (false, bus);
        // Only bus 0 has its own name. The others are numbered from 1, so bus index 3 is expected
        // as "Output 4".
        EXPECT_EQ (output->getName(), bus == 0 ? juce::String ("1 (Main)") : "Output " + juce::String (bus + 1));
        EXPECT_EQ (output->getDefaultLayout(), Set::stereo());
        EXPECT_EQ (output->isEnabledByDefault(), bus == 0);
        EXPECT_EQ (output->isEnabled(), bus == 0);
    }
}

TEST (ProcessorFrame, AcceptsOnlyTheBusLayoutsItCanPlay)
{
    TinkerbeatAudioProcessor processor;

    // Starts from an accepted output shape, so that the added stereo input is the only reason for
    // refusal.
    auto withInput = mainAndDisabled (Set::stereo(), 8);
    withInput.inputBuses.add (Set::stereo());

    // The cases pin the rule: one to nine output buses, a mono or stereo main, and every extra bus
    // stereo or disabled. Any input bus, zero or ten outputs, a disabled or surround main, or an
    // extra bus that is mono or quad is refused.
    const struct { const char* what; juce::AudioProcessor::BusesLayout layout; bool accepted; } cases[] = {
        { "stereo main, others off", mainAndDisabled (Set::stereo(), 8), true },
        { "mono main, others off", mainAndDisabled (Set::mono(), 8), true },
        { "main alone", outputsLayout ({ Set::stereo() }), true },
        { "output 2 stereo, 3 to 9 off", outputsLayout ({ Set::stereo(), Set::stereo(), Set::disabled(), Set::disabled(),
                                                           Set::disabled(), Set::disabled(), Set::disabled(), Set::disabled(),
                                                           Set::disabled() }), true },
        { "all nine stereo", outputsLayout ({ Set::stereo(), Set::stereo(), Set::stereo(), Set::stereo(), Set::stereo(),
                                              Set::stereo(), Set::stereo(), Set::stereo(), Set::stereo() }), true },
        { "an input bus", withInput, false },
        { "no output bus", outputsLayout ({}), false },
        { "ten output buses", mainAndDisabled (Set::stereo(), 9), false },
        { "5.1 main", mainAndDisabled (Set::create5point1(), 8), false },
        { "disabled main", mainAndDisabled (Set::disabled(), 8), false },
        { "mono output 2", outputsLayout ({ Set::stereo(), Set::mono() }), false },
        { "quad output 3", outputsLayout ({ Set::stereo(), Set::disabled(), Set::quadraphonic() }), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (c.layout), c.accepted) << c.what;
}

TEST (ProcessorFrame, SceneParameterSetsTheHostSceneOverride)
{
    TinkerbeatAudioProcessor processor;
    auto* scene = processor.parameters.getParameter (ParamIds::scene);

    // The parameter counts scenes from 1 and hostScene counts from 0, so 16 gives 15 and 7 gives
    // 6.
    const struct { float value; int hostScene; } cases[] = { { 1.0f, 0 }, { 16.0f, 15 }, { 7.0f, 6 } };
    for (const auto& c : cases)
    {
        // The value is normalised to 0..1 first, as a host sends it, so the test goes through the
        // parameter's range and the tree's listener.
        scene->setValueNotifyingHost (scene->convertTo0to1 (c.value));
        EXPECT_EQ (processor.drumProcessor.hostScene.load(), c.hostScene) << c.value;
    }

    // The listener is called directly by the tree for out-of-range values a host could push.
    const struct { float value; int hostScene; } raw[] = {
        { 0.0f, 0 }, { -3.0f, 0 }, { 40.0f, 15 }, { 2.9f, 1 }, { std::numeric_limits<float>::quiet_NaN(), 0 },
    };
    for (const auto& c : raw)
    {
        // Raw values are clamped to the scene range: below 1 and NaN give 0, above 16 gives 15,
        // and a fraction is cut down, so 2.9 gives 1.
        processor.parameterChanged (ParamIds::scene, c.value);
        EXPECT_EQ (processor.drumProcessor.hostScene.load(), c.hostScene) << c.value;
    }
}

TEST (ProcessorFrame, SceneChangeWhileApplyingAPresetLeavesTheHostSceneAlone)
{
    TinkerbeatAudioProcessor processor;
    // Starts at -1 so that any write to hostScene shows up.
    processor.drumProcessor.hostScene = -1;

    // While a preset is being applied, scene changes must not set the override; once the flag is
    // cleared, the next change, 6, lands as 5.
    processor.applyingState = true;
    auto* scene = processor.parameters.getParameter (ParamIds::scene);
    scene->setValueNotifyingHost (scene->convertTo0to1 (5.0f));
    EXPECT_EQ (processor.drumProcessor.hostScene.load(), -1);

    processor.applyingState = false;
    scene->setValueNotifyingHost (scene->convertTo0to1 (6.0f));
    EXPECT_EQ (processor.drumProcessor.hostScene.load(), 5);
}
