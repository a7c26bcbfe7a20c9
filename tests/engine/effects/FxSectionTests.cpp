/*
 * Tests of the whole effects section run through FxRig: the delay's echo timing, the flush fade,
 * the tail counter, the send threshold, mutes, the audio-out switch, meters, non-finite input and
 * settings, long blocks, allocation in the audio path, and a mono main bus. Most tests use
 * echoSetup so that a kick impulse yields a single echo at kEighthAt120. With feedback they get a
 * chain of echoes. Tests set the section's flags (flushRequested, the mutes, compBypassed)
 * directly between renders. They read tailSamples and the return meters after each render to see
 * what the section did.
 */
#include "FxTestRig.h"

#include "engine/processor/StripMath.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// At 120 BPM a beat lasts 0.5 s, so an eighth note lasts 0.25 s × 44100 = 11025 samples.
constexpr int kEighthAt120 = 11025;   // "1/8" at 120 BPM and 44.1 kHz

// The kick sends fully to the delay and optionally to the reverb. Feedback decides whether the
// echo repeats, and the tests below expect the first echo at kEighthAt120 with this time setting.
void echoSetup (FxRig& rig, float feedback, float verbSend = 0.0f)
{
    rig.set (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::delaySend), 1.0f);
    rig.set (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::verbSend), verbSend);
    rig.set (ParamIds::delayTime, 3.0f);
    rig.set (ParamIds::delayFeedback, feedback);
}
} // namespace

TEST (FxSection, FlushFadesASoundingTailThenClearsEverything)
{
    FxRig rig;
    // Full feedback and a full reverb send keep both buses sounding after one second.
    echoSetup (rig, 1.0f, 1.0f);
    rig.set (ParamIds::verbSize, 1.0f);
    rig.render (44100, FxRig::impulseAt (0));
    ASSERT_GT (rig.fx.tailSamples, 0);

    // flushRequested is atomic; it is stored here before the next block begins.
    rig.fx.flushRequested = true;
    const auto fading = rig.render (512, {});
    EXPECT_GT (fading.peak (0, 100), 0.0f) << "still sounding while the fade starts";
    // 441 samples is 10 ms at 44.1 kHz.
    EXPECT_EQ (fading.peak (441, 512), 0.0f) << "faded out within 10 ms";

    const auto after = rig.render (44100, {});
    EXPECT_EQ (after.peak (0, 44100), 0.0f) << "delay and reverb memories were cleared";
    EXPECT_EQ (rig.fx.tailSamples, 0);
    // The section lowers the flag itself once the flush is done.
    EXPECT_FALSE (rig.fx.flushRequested.load());

    // And the section works again at full level.
    rig.set (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::verbSend), 0.0f);
    // Only the delay is sent now, so a unit impulse must echo at exactly 1.0 at sample 11025.
    const auto again = rig.render (kEighthAt120 + 10, FxRig::impulseAt (0));
    EXPECT_FLOAT_EQ (again.left[(size_t) kEighthAt120], 1.0f);
}

TEST (FxSection, FlushWithoutATailHappensAtOnce)
{
    FxRig rig;
    echoSetup (rig, 0.0f);
    // The flag is raised before any block has run, while tailSamples is still 0.
    rig.fx.flushRequested = true;

    // Nothing was sounding, so there is no fade: a hit in the same block echoes at full level.
    const auto out = rig.render (kEighthAt120 + 10, FxRig::impulseAt (0));
    // Full level shows the flush did not fade or clear the hit's own block.
    EXPECT_FLOAT_EQ (out.left[(size_t) kEighthAt120], 1.0f);
}

TEST (FxSection, TailCountsOneSecondPlusTheDelayPastTheLastSound)
{
    FxRig rig;
    echoSetup (rig, 0.0f);
    // 44100 + 11025 = 55125 samples: one second plus the delay time.
    constexpr int full = 44100 + kEighthAt120;

    // The impulse is sent in the first block, which sets the tail to its full length.
    rig.render (512, FxRig::impulseAt (0));
    EXPECT_EQ (rig.fx.tailSamples, full) << "a send sets the full tail";

    // Silent returns count down until the echo arrives in block 21 (10752 .. 11263), which restarts the count.
    for (int block = 1; block <= 20; ++block)
    {
        rig.render (512, {});
        // After block k of silence the count is 55125 − 512k; for k = 20 that is 44885.
        ASSERT_EQ (rig.fx.tailSamples, full - 512 * block) << "block " << block;
    }

    // Block 21 holds the echo at sample 11025, so the count is back at full.
    rig.render (512, {});
    ASSERT_EQ (rig.fx.tailSamples, full) << "the echo itself keeps the section running";

    int blocks = 0;
    // The 1000-block guard bounds the loop if the count never reaches 0.
    while (rig.fx.tailSamples > 0 && blocks < 1000)
    {
        const auto before = rig.fx.tailSamples;
        rig.render (512, {});
        // The count drops by one block per render and stops at 0 rather than going negative.
        ASSERT_EQ (rig.fx.tailSamples, std::max (0, before - 512));
        ++blocks;
    }

    // ceil(55125 / 512) = (55125 + 511) / 512 = 108 blocks.
    EXPECT_EQ (blocks, (full + 511) / 512);
}

TEST (FxSection, SendAtTheThresholdAddsNothing)
{
    // 0.0001 is at the threshold; zero, negative and NaN gains must add nothing either and must
    // not start the tail.
    for (const auto gain : { 0.0001f, 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        FxRig rig;
        echoSetup (rig, 0.0f, 1.0f);
        const auto out = rig.render (kEighthAt120 + 512, FxRig::impulseAt (0), 0, gain);
        // The peak covers the whole render, including where the echo would fall.
        EXPECT_EQ (out.peak (0, (int) out.left.size()), 0.0f) << "gain " << gain;
        EXPECT_EQ (rig.fx.tailSamples, 0) << "gain " << gain;
    }

    FxRig rig;
    echoSetup (rig, 0.0f);
    // 0.0002 lies just above the threshold, so the tail starts.
    rig.render (512, FxRig::impulseAt (0), 0, 0.0002f);
    EXPECT_GT (rig.fx.tailSamples, 0);
}

TEST (FxSection, MutedReturnKeepsRunningAndComesBack)
{
    FxRig rig;
    echoSetup (rig, 1.0f);
    rig.set (ParamIds::delayTone, 1.0f);
    // Muting before the first block means the hit and its echo are never heard.
    rig.fx.delayMuted = true;

    const auto muted = rig.render (kEighthAt120 + 1000, FxRig::impulseAt (0));
    EXPECT_EQ (muted.peak (0, kEighthAt120 + 1000), 0.0f);
    EXPECT_GT (rig.fx.tailSamples, 0) << "the echo is still there, only unheard";

    rig.fx.delayMuted = false;
    // This render starts at 12025 and the second echo falls at 22050, i.e. at offset 10025 =
    // kEighthAt120 − 1000. The window spans one sample before it to 200 after.
    const auto back = rig.render (kEighthAt120, {});
    EXPECT_GT (back.peak (kEighthAt120 - 1000 - 1, kEighthAt120 - 1000 + 200), 0.5f) << "the second echo is heard";
}

TEST (FxSection, AudioOutOffFadesTheReturnsWhileTheBusesRun)
{
    FxRig rig;
    echoSetup (rig, 1.0f);
    rig.set (ParamIds::delayTone, 1.0f);
    // soundOn is passed to processReturns as its output switch.
    rig.soundOn = false;

    // 2 × 11025 + 1000 = 23050 samples, which covers the first two echoes.
    const auto off = rig.render (2 * kEighthAt120 + 1000, FxRig::impulseAt (0));
    // Past the first 441 samples (10 ms) nothing may be heard.
    EXPECT_EQ (off.peak (441, (int) off.left.size()), 0.0f);

    rig.soundOn = true;
    const auto on = rig.render (kEighthAt120, {});
    // The third echo at 33075 lands at offset 33075 − 23050 = 10025 in this render.
    EXPECT_GT (on.peak (kEighthAt120 - 1000 - 1, kEighthAt120 - 1000 + 200), 0.3f) << "third echo";
}

TEST (FxSection, ClearMutesSwitchesAllFourOff)
{
    FxRig rig;
    // Chained assignment raises all four flags.
    rig.fx.delayMuted = rig.fx.reverbMuted = rig.fx.driveMuted = rig.fx.compBypassed = true;
    rig.fx.clearMutes();
    EXPECT_FALSE (rig.fx.delayMuted || rig.fx.reverbMuted || rig.fx.driveMuted || rig.fx.compBypassed);
}

TEST (FxSection, MetersOnlyRiseUntilReadByExchange)
{
    std::atomic<float> meter { 0.0f };
    // Pairs of (value raised, meter afterwards): a lower value, NaN and infinity all leave the
    // meter at its highest finite value.
    const std::pair<float, float> steps[] { { 0.5f, 0.5f }, { 0.2f, 0.5f }, { 0.7f, 0.7f },
                                            { std::numeric_limits<float>::quiet_NaN(), 0.7f },
                                            { std::numeric_limits<float>::infinity(), 0.7f } };

    for (const auto& [value, expected] : steps)
    {
        StripMath::raiseMeter (meter, value);
        EXPECT_EQ (meter.load(), expected) << value;
    }

    // exchange returns the held maximum and resets it to 0 in one step, so the next block starts
    // from zero.
    EXPECT_EQ (meter.exchange (0.0f), 0.7f);
    EXPECT_EQ (meter.load(), 0.0f);

    FxRig rig;
    echoSetup (rig, 0.0f);
    // The render ends at 11537, after the echo at 11025, so the delay return has sounded.
    rig.render (kEighthAt120 + 512, FxRig::impulseAt (0));
    EXPECT_GT (rig.fx.delayReturnLevel.exchange (0.0f), 0.0f);
    // The reverb send is 0, so its meter must not rise.
    EXPECT_EQ (rig.fx.reverbReturnLevel.exchange (0.0f), 0.0f);
}

TEST (FxSection, NonFiniteSamplesAndSettingsDoNotPoisonTheEffects)
{
    FxRig rig;
    echoSetup (rig, 0.5f, 1.0f);
    // Lane drive, master drive, compressor and master delay send are all on, so the poison reaches
    // each stage.
    rig.set (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::drive), 0.8f);
    rig.set (ParamIds::driveCharacter, (float) DriveBank::fuzz);
    rig.set (ParamIds::masterDrive, 0.5f);
    rig.set (ParamIds::masterComp, 0.7f);
    rig.set (ParamIds::masterDelaySend, 0.5f);

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    // The left channel is NaN on every third sample, and the right one alternates +inf and −inf.
    const FxRig::LaneSource poison = [nan, inf] (juce::AudioBuffer<float>& b, int, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            b.setSample (0, i, i % 3 == 0 ? nan : 0.5f);
            b.setSample (1, i, i % 5 == 0 ? inf : -inf);
        }
    };

    // The dry lane goes to main too, so that the poison reaches master drive, the compressor and
    // the master send.
    rig.addDryToMain = true;
    rig.render (2048, poison);
    rig.addDryToMain = false;

    // Broken settings too: a host can store anything in a raw value.
    rig.setRaw (ParamIds::delayFree, nan);
    rig.setRaw (ParamIds::verbPreDelay, inf);
    rig.setRaw (ParamIds::driveTone, nan);
    // NaN bpm reaches processReturns on every following block.
    rig.bpm = std::numeric_limits<double>::quiet_NaN();

    rig.fx.flushRequested = true;   // start the echo check from clean lines, after the fade
    // 4096 silent samples give the flush time to fade and clear.
    rig.render (4096, {});
    // With the master send off, the new impulse reaches the delay only through the lane send.
    rig.set (ParamIds::masterDelaySend, 0.0f);

    const auto clean = rig.render (kEighthAt120 + 2000, FxRig::impulseAt (0));
    ASSERT_TRUE (clean.allFinite());
    // The window is 11025 to 11125.
    EXPECT_GT (clean.peak (kEighthAt120, kEighthAt120 + 100), 0.1f) << "echoes as at 120 BPM";
}

TEST (FxSection, BlocksLongerThanAnnouncedAreCoveredWithoutGrowing)
{
    // The section is prepared for 512-sample blocks.
    FxRig rig (44100.0, 512);
    echoSetup (rig, 0.0f);
    rig.set (ParamIds::delayMode, (float) DelayBus::free);
    // 10 ms × 44.1 = 441 samples.
    rig.set (ParamIds::delayFree, 10.0f);   // 441 samples
    // render sizes its buffers from block, so the section now gets one 4096-sample block per call.
    rig.block = 4096;

    // Right after preparing with 512, the section reports kMinBlockCapacity as its capacity.
    EXPECT_EQ (rig.fx.getBlockCapacity(), FxSection::kMinBlockCapacity);
    const auto out = rig.render (4096, FxRig::impulseAt (3000));
    // The impulse at 3000 echoes at 3000 + 441 = 3441 at unity, inside the one long block.
    EXPECT_FLOAT_EQ (out.left[3441], 1.0f);
}

TEST (FxSection, AudioPathAllocatesNothingInAnyMode)
{
    FxRig rig (44100.0, 512);
    constexpr int maxBlock = 20000;   // longer than announced, and longer than the buses hold
    // These buffers are allocated up front, so runBlock itself touches no new memory.
    juce::AudioBuffer<float> lane (2, maxBlock), main (2, maxBlock), laneSum (2, maxBlock);

    // Every lane drives and sends, so all lane paths run.
    for (const auto& info : DrumLanes::kLanes)
    {
        rig.set (DrumLanes::paramId (info, LaneSuffix::drive), 0.6f);
        rig.set (DrumLanes::paramId (info, LaneSuffix::delaySend), 0.5f);
        rig.set (DrumLanes::paramId (info, LaneSuffix::verbSend), 0.5f);
    }

    rig.set (ParamIds::masterDrive, 0.4f);
    rig.set (ParamIds::masterComp, 0.8f);
    rig.set (ParamIds::driveCrush, 0.5f);
    rig.set (ParamIds::driveTone, 0.5f);
    rig.set (ParamIds::masterDelaySend, 0.2f);
    rig.set (ParamIds::masterVerbSend, 0.2f);
    rig.set (ParamIds::verbPreDelay, 30.0f);

    // Follows the processor's order: beginBlock, then lane drive and sends, then master sends,
    // returns, master drive and compressor.
    auto runBlock = [&] (int n, double bpm)
    {
        rig.fx.beginBlock (n);
        main.clear();
        laneSum.clear();

        for (int l = 0; l < DrumLanes::kNumLanes; ++l)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    lane.setSample (c, i, 0.5f * (float) std::sin ((i + 17 * l) * 0.05));

            rig.fx.applyDrive (lane, l, n);
            rig.fx.addToSends (lane, l, 0.8f, n);
            for (int c = 0; c < 2; ++c)
            {
                main.addFrom (c, 0, lane, c, 0, n);
                laneSum.addFrom (c, 0, lane, c, 0, n);
            }
        }

        rig.fx.addMasterToSends (main, 2, n);
        rig.fx.processReturns (main, 2, n, bpm, true, laneSum);
        rig.fx.applyMasterDrive (main, 2, n);
        rig.fx.applyComp (main, 2, n);
    };

    for (int delayMode = 0; delayMode < DelayBus::numModes; ++delayMode)
    {
        for (int verbMode = 0; verbMode < ReverbBus::numModes; ++verbMode)
        {
            for (int character = 0; character < DriveBank::numCharacters; ++character)
            {
                rig.set (ParamIds::delayMode, (float) delayMode);
                rig.set (ParamIds::verbMode, (float) verbMode);
                rig.set (ParamIds::driveCharacter, (float) character);

                // Only allocations made while this scope is alive are counted; the parameter
                // changes above happen before it.
                AllocationCounterScope allocations;
                runBlock (512, 120.0);
                // A flush, a bypass toggle, changed mutes and NaN bpm occur between blocks, so
                // each of these paths runs inside the scope.
                rig.fx.flushRequested = true;
                runBlock (256, 97.0);
                rig.fx.compBypassed = ! rig.fx.compBypassed;
                rig.fx.driveMuted = (character % 2) == 0;
                rig.fx.delayMuted = (verbMode % 2) == 0;
                runBlock (1024, std::numeric_limits<double>::quiet_NaN());
                runBlock (512, 140.0);

                ASSERT_EQ (allocations.count(), 0u)
                    << "delay " << delayMode << " reverb " << verbMode << " drive " << character;
            }
        }
    }

    AllocationCounterScope allocations;
    runBlock (4096, 120.0);
    // 20000 samples is longer than the buses hold; the zero-length block checks the empty case.
    runBlock (maxBlock, 120.0);
    runBlock (0, 120.0);
    EXPECT_EQ (allocations.count(), 0u) << "long and empty blocks";
}

TEST (FxSection, MonoMainBusTakesBothSidesOfTheReturns)
{
    // A mono main bus hears each return as the mean of its two sides, sample for sample, as a stereo bus would
    // play them. The source is louder on one side, so that the two sides of each return differ and a lost side,
    // or one taken twice, shows at once. The returns are muted for a block over the second echo, so that both the
    // steady and the ramping sums are heard.
    const auto kickDelaySend = DrumLanes::paramId (DrumLanes::kick, LaneSuffix::delaySend);
    // Each send is tested alone, with the other set to 0 inside render.
    const auto kickVerbSend = DrumLanes::paramId (DrumLanes::kick, LaneSuffix::verbSend);
    constexpr int kLength = 20000;

    for (const auto& send : { kickDelaySend, kickVerbSend })
    {
        for (const int side : { 0, 1 })
        {
            // The trace names the send and the louder side in any failure.
            SCOPED_TRACE (send + (side == 0 ? ", louder on the left" : ", louder on the right"));

            const auto render = [&] (int mainChannels)
            {
                FxRig rig;
                // The rig reads its second output channel from channel 0 when mono, so mono.left
                // is the mono bus.
                rig.mainChannels = mainChannels;
                rig.set (kickDelaySend, 0.0f);
                rig.set (kickVerbSend, 0.0f);
                rig.set (send, 1.0f);
                rig.set (ParamIds::delayTime, 0.0f); // "1/16": an echo every 5512 samples

                // The source runs once per block, so it can set the mute flags per block before
                // the section processes it.
                return rig.render (kLength, [&rig, side] (juce::AudioBuffer<float>& lane, int start, int)
                {
                    // 10752..11263 is block 21 (21 × 512), which holds the second echo at 2 × 5512
                    // = 11024.
                    const auto muted = start >= 10752 && start < 11264; // over the second echo
                    rig.fx.delayMuted = muted;
                    rig.fx.reverbMuted = muted;
                    // Only the first block carries the impulse: 1.0 on the chosen side and 0.3 on
                    // the other.
                    if (start == 0)
                        for (int c = 0; c < 2; ++c)
                            lane.setSample (c, 0, c == side ? 1.0f : 0.3f);
                });
            };

            const auto stereo = render (2);
            const auto mono = render (1);

            float leftPeak = 0.0f, rightPeak = 0.0f, sidesApart = 0.0f, worst = 0.0f;
            for (size_t i = 0; i < (size_t) kLength; ++i)
            {
                leftPeak = std::max (leftPeak, std::abs (stereo.left[i]));
                rightPeak = std::max (rightPeak, std::abs (stereo.right[i]));
                sidesApart = std::max (sidesApart, std::abs (stereo.left[i] - stereo.right[i]));
                // The worst gap between the mono sample and the mean of the stereo sides.
                worst = std::max (worst, std::abs (mono.left[i] - 0.5f * (stereo.left[i] + stereo.right[i])));
            }

            // Both sides must sound, and differ, on the stereo bus, or a lost side could not be told.
            ASSERT_GT (leftPeak, 0.01f);
            ASSERT_GT (rightPeak, 0.01f);
            ASSERT_GT (sidesApart, 0.01f);
            // The tolerance scales with the louder side's peak, so it holds for the quiet reverb
            // as well as the echo.
            EXPECT_LT (worst, 1.0e-5f * std::max (leftPeak, rightPeak)) << "the mono bus is not the mean of the sides";
        }
    }
}
