// A host's project that names hostile user WAV files, restored into the built module: it must load promptly and
// play only finite, bounded sound.

#include "host/HostSupport.h"
#include "support/CraftedWav.h"
#include "support/Deadline.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** Restores the instance's own state with the kick's first slots naming the given files, as a host reopening a
    project does. */
void restoreWithKickFiles (juce::AudioPluginInstance& instance, const juce::Array<juce::File>& files)
{
    const auto changed = HostSupport::editedState (instance, [&] (juce::var& json)
    {
        auto* kickPaths = json["samplePaths"][0].getArray();
        for (int slot = 0; kickPaths != nullptr && slot < files.size(); ++slot)
            kickPaths->set (slot, files[slot].getFullPathName());
        return kickPaths != nullptr;
    });
    ASSERT_FALSE (changed.isEmpty()) << "the saved state has no kick sample paths";
    finishWithin (1.0, "restoring the project", [&] { instance.setStateInformation (changed.getData(), (int) changed.getSize()); });
}

/** Two seconds at 120 BPM from beat 0, on every output channel. */
juce::AudioBuffer<float> twoSecondsOf (juce::AudioPluginInstance& instance)
{
    return HostSupport::render (instance, 2 * 44100 / 512).audio;
}

/** The largest magnitude rendered, or -1 when any sample is not finite. */
float peakOrMinusOne (const juce::AudioBuffer<float>& audio)
{
    float peak = 0.0f;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const auto value = audio.getSample (c, i);
            if (! std::isfinite (value))
                return -1.0f;
            peak = std::max (peak, std::abs (value));
        }
    return peak;
}
} // namespace

TEST (Vst3UserSamples, FloatKickOfNanAndHugeSamplesPlaysFiniteAndBounded)
{
    ScratchFolder scratch ("host-float-kick");
    const auto kick = scratch.file ("wild kick.wav");
    ASSERT_TRUE (CraftedWav::write (kick, CraftedWav::hostileFloatKick()));

    auto instance = HostSupport::loadInstance();
    ASSERT_NE (instance, nullptr);
    restoreWithKickFiles (*instance, { kick });

    const auto peak = peakOrMinusOne (twoSecondsOf (*instance));
    EXPECT_GE (peak, 0.0f) << "every sample the host receives is finite";
    EXPECT_GT (peak, 0.1f) << "the kick is heard";
    // The kick's samples are limited to 4 when decoded, and the default mix plays them no louder.
    EXPECT_LE (peak, 4.0f);
}

TEST (Vst3UserSamples, ProjectNamingWavFilesThatHungTheReaderLoadsPromptly)
{
    using namespace CraftedWav;
    ScratchFolder scratch ("host-hanging-wavs");
    // Whole audio, then a list that runs past the end of the file, as an interrupted write of its metadata leaves
    // it: the audio plays, as other programs play it. Frames wider than the reader's decoding block: refused.
    const auto listPastTheEnd = scratch.file ("list past the end.wav");
    const auto wideFrames = scratch.file ("wide frames.wav");
    ASSERT_TRUE (write (listPastTheEnd, goodPcm16With ({ { "LIST", Bytes().id ("adtl").id ("labl").u32 (8).u32 (1).text ("kick").block(), 1000 } }, 4000)));
    ASSERT_TRUE (write (wideFrames, file ({ { "fmt ", format (1, 2881, 44100, 16) }, { "data", pcm16 (2881, 4) } })));

    auto instance = HostSupport::loadInstance();
    ASSERT_NE (instance, nullptr);

    // Only the kick plays in the default pattern's first two seconds, from its first slot.
    restoreWithKickFiles (*instance, { wideFrames, listPastTheEnd });
    auto peak = peakOrMinusOne (twoSecondsOf (*instance));
    EXPECT_GE (peak, 0.0f);
    EXPECT_LT (peak, 1.0e-6f) << "the unreadable kick is silent, as a missing one is";

    restoreWithKickFiles (*instance, { listPastTheEnd, wideFrames });
    peak = peakOrMinusOne (twoSecondsOf (*instance));
    EXPECT_GT (peak, 0.01f) << "the kick whose metadata was cut short plays its audio";

    // The project keeps naming the files, so that nothing of it is lost.
    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    const auto json = juce::JSON::parse (HostSupport::pluginStateText (saved));
    EXPECT_EQ (json["samplePaths"][0][0].toString(), listPastTheEnd.getFullPathName());
    EXPECT_EQ (json["samplePaths"][0][1].toString(), wideFrames.getFullPathName());
}
