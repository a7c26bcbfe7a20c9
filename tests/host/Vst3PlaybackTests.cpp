// Plays the built module through JUCE's VST3 hosting, as a DAW would: transport in, audio and MIDI out.

#include "host/HostSupport.h"

#include <gtest/gtest.h>

namespace
{
using HostSupport::loadInstance;
using HostSupport::parameterNamed;
using HostSupport::render;

bool isSilent (const juce::AudioBuffer<float>& audio, int channel)
{
    return audio.getMagnitude (channel, 0, audio.getNumSamples()) < 1.0e-6f;
}

/** The first sample of each sound that starts after a stretch of silence. */
std::vector<int> onsets (const juce::AudioBuffer<float>& audio, int channel)
{
    std::vector<int> found;
    int silentFor = 1 << 20;
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        if (std::abs (audio.getSample (channel, i)) > 1.0e-4f)
        {
            if (silentFor > 1000)
                found.push_back (i);
            silentFor = 0;
        }
        else
        {
            ++silentFor;
        }
    }
    return found;
}

/** Shortens the kick's first slot through the plug-in's own saved state, so that every hit stands alone. */
void shortenKickThroughState (juce::AudioPluginInstance& instance)
{
    const auto changed = HostSupport::editedState (instance, [] (juce::var& json)
    {
        auto* kickSlots = json["sampleSettings"][0].getArray();
        if (kickSlots != nullptr)
            kickSlots->set (0, "0.00,0.0,0.00,0.0,0.0,5.0,0.0"); // 5 % of the sample: about 90 ms
        return kickSlots != nullptr;
    });
    ASSERT_FALSE (changed.isEmpty()) << "the saved state has no kick slot settings";
    instance.setStateInformation (changed.getData(), (int) changed.getSize());
}

/** Hits start on their own sample, give or take the sample's own silent first samples. */
void expectHitsOn (const std::vector<int>& found, const std::vector<int>& expected)
{
    ASSERT_EQ (found.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_GE (found[i], expected[i]) << "hit " << i;
        EXPECT_LT (found[i], expected[i] + 8) << "hit " << i;
    }
}

/** The sample on which step k of a 16th-note bar starts, at 120 BPM and 44.1 kHz: the first at or after its time. */
int sampleOfStep (int step) { return (int) std::ceil (step * 5512.5); }
} // namespace

TEST (Vst3Playback, DefaultKickPatternIsHeardOnItsBeats)
{
    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);

    shortenKickThroughState (*instance);
    const auto result = render (*instance, 2 * 88200 / 512);

    std::vector<int> expected;
    for (int step = 0; step < 32; step += 4)
        expected.push_back (sampleOfStep (step));

    expectHitsOn (onsets (result.audio, 0), expected);
    expectHitsOn (onsets (result.audio, 1), expected);
}

TEST (Vst3Playback, LaneRoutedToAnEnabledOutputAndSentAsMidi)
{
    auto instance = loadInstance();
    ASSERT_NE (instance, nullptr);

    auto layout = instance->getBusesLayout();
    ASSERT_EQ (layout.outputBuses.size(), 9);
    layout.outputBuses.getReference (1) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (instance->setBusesLayout (layout));

    auto* kickOutput = parameterNamed (*instance, "Kick Audio Out");
    ASSERT_NE (kickOutput, nullptr);
    kickOutput->setValueNotifyingHost (1.0f / 8.0f); // "2", the first further output

    shortenKickThroughState (*instance);
    const auto result = render (*instance, 88200 / 512);

    const std::vector<int> expected { 0, sampleOfStep (4), sampleOfStep (8), sampleOfStep (12) };
    const auto output2 = instance->getChannelIndexInProcessBlockBuffer (false, 1, 0);
    EXPECT_TRUE (isSilent (result.audio, 0));
    expectHitsOn (onsets (result.audio, output2), expected);

    std::vector<int> noteOns;
    for (const auto& [sample, message] : result.midi)
        if (message.isNoteOn())
        {
            noteOns.push_back (sample);
            EXPECT_EQ (message.getNoteNumber(), 36);
            EXPECT_EQ (message.getChannel(), 10);
        }

    EXPECT_EQ (noteOns, expected);
}

TEST (Vst3Playback, EveryEffectIsHeardThroughTheModule)
{
    // Each row switches one effect on for the kick; its output must then differ from the dry kick, and the
    // delay and reverb must still sound after the short kick has ended.
    const struct { const char* what; std::vector<std::pair<const char*, float>> settings; bool ringsOn; } effects[] = {
        { "delay", { { "Kick Delay Send", 1.0f } }, true },
        { "reverb", { { "Kick Reverb Send", 1.0f } }, true },
        { "drive", { { "Kick Drive", 1.0f } }, false },
        { "compressor", { { "Master Comp", 1.0f } }, false },
        { "master drive", { { "Master Drive", 1.0f } }, false },
    };

    auto dry = loadInstance();
    ASSERT_NE (dry, nullptr);
    shortenKickThroughState (*dry);
    const auto reference = render (*dry, 40);

    for (const auto& effect : effects)
    {
        auto instance = loadInstance();
        ASSERT_NE (instance, nullptr);
        shortenKickThroughState (*instance);
        for (const auto& [name, value] : effect.settings)
        {
            auto* parameter = parameterNamed (*instance, name);
            ASSERT_NE (parameter, nullptr) << name;
            parameter->setValueNotifyingHost (value);
        }

        const auto result = render (*instance, 40);

        float difference = 0.0f;
        for (int i = 0; i < result.audio.getNumSamples(); ++i)
            difference = std::max (difference, std::abs (result.audio.getSample (0, i) - reference.audio.getSample (0, i)));
        EXPECT_GT (difference, 0.01f) << effect.what;

        // The kick lasts about 90 ms; from 200 ms on only an effect tail can sound before the next hit.
        const auto tail = result.audio.getMagnitude (0, 8820, 10000);
        if (effect.ringsOn)
            EXPECT_GT (tail, 1.0e-3f) << effect.what;
        else
            EXPECT_LT (tail, 1.0e-4f) << effect.what;
    }
}
