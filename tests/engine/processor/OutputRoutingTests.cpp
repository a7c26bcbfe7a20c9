#include "support/EngineHarness.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kClap = 2;

/** The clap sounds a long constant sample from step 0, through a master chain that passes it unchanged. */
struct ClapHarness : EngineHarness
{
    explicit ClapHarness (std::initializer_list<int> outputs, juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Undefined)
        : EngineHarness (44100.0, 512, wrapper)
    {
        clearPattern();
        processor.drumProcessor.patterns[0][kClap][0] = 1;
        loadConstantSample (kClap, 0, 0.5f, 44100 * 2);
        set (ParamIds::masterVolume, 1.0f);
        prepare (outputs);
    }

    /** First channel of output bus `bus` in the rendered buffer. */
    int busChannel (int bus) const { return processor.getChannelIndexInProcessBlockBuffer (false, bus, 0); }
};
} // namespace

TEST (OutputRouting, ChangingALanesOutputCrossfadesWithoutLosingSignal)
{
    ClapHarness reference ({ 2 });
    reference.render (20);

    ClapHarness routed ({ 2 });
    routed.render (10);
    const auto switchAt = routed.renderedSamples;
    routed.set (DrumLanes::paramId (DrumLanes::clap, LaneSuffix::audioOut), 2.0f);
    routed.render (10);

    const auto* main = routed.channel (0);
    const auto* bus = routed.channel (routed.busChannel (2));
    const auto* unrouted = reference.channel (0);

    for (int i = 0; i < routed.renderedSamples; ++i)
        ASSERT_NEAR (main[i] + bus[i], unrouted[i], 1.0e-5f) << "at " << i;

    // Halfway through the 5 ms fade both outputs carry half; after it the main bus is silent.
    EXPECT_NEAR (main[switchAt + 110], 0.5f * unrouted[switchAt + 110], 0.01f);
    for (int i = switchAt + 221; i < routed.renderedSamples; ++i)
        ASSERT_NEAR (main[i], 0.0f, 1.0e-6f) << "at " << i;
    EXPECT_GT (bus[switchAt + 300], 0.1f);
}

TEST (OutputRouting, LaneOnADisabledOutputIsSilentUntilTheHostEnablesIt)
{
    ClapHarness h ({});
    h.set (DrumLanes::paramId (DrumLanes::clap, LaneSuffix::audioOut), 4.0f);
    h.render (4);

    EXPECT_EQ (h.processor.availableOutputs.load(), 1u);
    EXPECT_EQ (h.firstSoundAfter (0, 1.0e-6f), -1);

    auto layout = h.processor.getBusesLayout();
    layout.outputBuses.getReference (4) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (h.processor.setBusesLayout (layout));

    const auto enabledAt = h.renderedSamples;
    h.render (2);
    EXPECT_EQ (h.processor.availableOutputs.load(), (1u | (1u << 4)));

    // The mask changed, so the lane jumps onto the new output at once, without a fade-in.
    const auto* bus = h.channel (h.busChannel (4));
    EXPECT_NEAR (bus[enabledAt], bus[enabledAt + 300], 1.0e-4f);
    EXPECT_GT (bus[enabledAt], 0.1f);
}

TEST (OutputRouting, MonoMainBusTakesBothSidesOfALane)
{
    EngineHarness h;
    h.clearPattern();
    h.processor.drumProcessor.patterns[0][kClap][0] = 1;
    h.loadConstantSample (kClap, 0, 0.5f, 44100);
    h.set (ParamIds::masterVolume, 1.0f);
    h.set (DrumLanes::paramId (DrumLanes::clap, LaneSuffix::pan), 1.0f); // hard right: nothing on the left side of the lane
    h.prepare ({}, true);
    h.render (2);

    // (L + R) / 2 of a hard-right lane: half of sqrt(2) x 0.5 x the fader's 0.7.
    EXPECT_NEAR (h.channel (0)[200], 0.5f * 1.41421f * 0.5f * 0.7f, 2.0e-3f);
}

TEST (OutputRouting, StandalonePlaysEveryLaneOnTheMainOutput)
{
    ClapHarness h ({}, juce::AudioProcessor::wrapperType_Standalone);
    h.set (DrumLanes::paramId (DrumLanes::clap, LaneSuffix::audioOut), 3.0f);
    h.processor.setStandalonePlaying (true);
    h.render (2);

    EXPECT_EQ (h.processor.availableOutputs.load(), 1u);
    EXPECT_GT (h.channel (0)[200], 0.1f);
}
