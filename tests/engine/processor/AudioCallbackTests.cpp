/*
 * Tests of the processor's audio callback through EngineHarness, which prepares the processor and
 * renders host blocks into an output buffer that the tests read by sample. KickOnly sets up the
 * common case: one lane, scene 0, a constant 0.5 sample, chosen steps, then prepare. Tests change
 * slots, velocities and parameters before rendering, or state flags between renders. They cover
 * where steps land in a block and the gain chain of slot volume, velocity, lane and master faders.
 * They also cover sample length, envelopes, pan, mute and solo, retrigger crossfades, state
 * landings, long or non-finite host input, the standalone transport, and the block meter.
 */
#include "engine/processor/FaderTaper.h"
#include "engine/processor/StripMath.h"
#include "support/BeatSamples.h"
#include "support/EngineHarness.h"

#include <gtest/gtest.h>

namespace
{
// FaderTaperHitsItsMarkedPositions checks laneGain(0.7) = 0.7.
constexpr float kDefaultLaneGain = 0.7f;   // lane fader at its default position 0.7
// 10^(−6/20) ≈ 0.50119.
constexpr float kDefaultMasterGain = 0.50119f; // master fader at 0.71, -6 dB

/** The sample at which step k of a 16th-note pattern starts: the first one at or after its time. */
int expectedHitSample (int step, double bpm, double sampleRate)
{
    // A 16th note is a quarter beat, so step 3 sits at beat 0.75; at 120 BPM and 44.1 kHz that is
    // 16537.5, so the first sample at or after it is 16538.
    return firstSampleAtOrAfter (step * 0.25, bpm, sampleRate);
}

/** Index of the last sample whose magnitude exceeds the threshold, or -1. */
int lastSound (const EngineHarness& h, float threshold = 1.0e-6f)
{
    // Scans channel 0 backwards from the last rendered sample.
    for (int i = h.renderedSamples - 1; i >= 0; --i)
        if (std::abs (h.channel (0)[i]) > threshold)
            return i;
    return -1;
}

/** A harness playing only the kick, from a constant sample, on the given steps of scene 0. */
struct KickOnly : EngineHarness
{
    KickOnly (std::initializer_list<int> steps, int sampleLength = 4000, double rate = 44100.0, int block = 512)
        : EngineHarness (rate, block)
    {
        // Clears the pattern first, so only the listed steps of scene 0, lane 0 play.
        clearPattern();
        for (int step : steps)
            processor.drumProcessor.patterns[0][0][step] = 1;
        loadConstantSample (0, 0, 0.5f, sampleLength);
        // prepare comes last, after the pattern and sample are in place.
        prepare();
    }
};
} // namespace

TEST (AudioCallback, OffbeatStepsLandOnTheirOwnSampleInsideTheBlock)
{
    const struct { double sampleRate; int blockSize; } cases[] = { { 44100.0, 512 }, { 44100.0, 256 }, { 48000.0, 480 }, { 96000.0, 1000 } };

    for (const auto& c : cases)
    {
        KickOnly h ({ 0, 3, 9, 14 }, 2000, c.sampleRate, c.blockSize);
        // A 4/4 bar at 120 BPM is 2 s: 88200 samples at 44.1 kHz.
        const auto barSamples = (int) (4 * 60.0 / 120.0 * c.sampleRate);
        // Two extra blocks cover a bar that does not end on a block boundary.
        h.render (barSamples / c.blockSize + 2);

        int searchFrom = 0;
        for (int step : { 0, 3, 9, 14 })
        {
            const auto expected = expectedHitSample (step, 120.0, c.sampleRate);
            EXPECT_EQ (h.firstSoundAfter (searchFrom), expected) << "step " << step << " at " << c.sampleRate << "/" << c.blockSize;
            if (expected > 0)
            {
                // The sample just before the hit must be exactly silent, so the hit is not early.
                EXPECT_EQ (h.channel (0)[expected - 1], 0.0f) << "step " << step; // nothing before its sample
            }
            // The next search starts past this hit's sound, scaled to the rate, plus 16 samples of
            // margin; at 96 kHz that is expected + 4353 + 16.
            searchFrom = expected + (int) (2000 * c.sampleRate / 44100.0) + 16;
        }
    }
}

TEST (AudioCallback, DefaultStripPassesTheSampleAtFaderAndMasterGain)
{
    KickOnly h ({ 0 });
    h.render (2);
    // 0.5 × 0.7 × 0.50119 ≈ 0.1754 on both channels.
    EXPECT_NEAR (h.channel (0)[100], 0.5f * kDefaultLaneGain * kDefaultMasterGain, 1.0e-3f);
    EXPECT_NEAR (h.channel (1)[100], 0.5f * kDefaultLaneGain * kDefaultMasterGain, 1.0e-3f);
}

TEST (AudioCallback, LevelFollowsSlotVolumeVelocityAndFaders)
{
    // +6 dB is 1.99526×, a full lane fader gives 2.0 and a master fader at 1.5 gives 1.5, as
    // FaderTaper's checks below show.
    const struct { const char* what; float volumeDb; float velocity; float laneFader; float masterFader; float gain; } cases[] = {
        { "slot +6 dB", 6.0f, 1.0f, 0.7f, 0.71f, 1.99526f * kDefaultLaneGain * kDefaultMasterGain },
        { "velocity 0.5", 0.0f, 0.5f, 0.7f, 0.71f, 0.5f * kDefaultLaneGain * kDefaultMasterGain },
        { "lane fader full", 0.0f, 1.0f, 1.0f, 0.71f, 2.0f * kDefaultMasterGain },
        { "master 1.5", 0.0f, 1.0f, 0.7f, 1.5f, kDefaultLaneGain * 1.5f },
        { "lane fader down", 0.0f, 1.0f, 0.0f, 0.71f, 0.0f },
    };

    for (const auto& c : cases)
    {
        KickOnly h ({ 0 });
        // Slot and velocity are written straight into scene 0, lane 0; the faders go through their
        // parameters.
        h.processor.drumProcessor.slots[0][0].volumeDb = c.volumeDb;
        h.processor.drumProcessor.velocities[0][0][0] = c.velocity;
        h.set (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::volume), c.laneFader);
        h.set (ParamIds::masterVolume, c.masterFader);
        h.render (2);
        EXPECT_NEAR (h.channel (0)[200], 0.5f * c.gain, 2.0e-3f) << c.what;
    }
}

TEST (AudioCallback, PitchLengthAndStartShapeHowLongAVoicePlays)
{
    constexpr int sampleLength = 8820; // 0.2 s at 44.1 kHz
    // Twelve semitones up halves the length; 10 ms at 44.1 kHz skips 441 samples.
    const struct { const char* what; float pitch; float lengthPercent; float startMs; int expectedLength; } cases[] = {
        { "as recorded", 0.0f, 100.0f, 0.0f, sampleLength },
        { "an octave up plays in half the time", 12.0f, 100.0f, 0.0f, sampleLength / 2 },
        { "half the length", 0.0f, 50.0f, 0.0f, sampleLength / 2 },
        { "starting 10 ms in", 0.0f, 100.0f, 10.0f, sampleLength - 441 },
        { "zero length plays nothing", 0.0f, 0.0f, 0.0f, 0 },
    };

    for (const auto& c : cases)
    {
        KickOnly h ({ 0 }, sampleLength);
        auto& slot = h.processor.drumProcessor.slots[0][0];
        slot.pitch = c.pitch;
        slot.lengthPercent = c.lengthPercent;
        slot.startMs = c.startMs;
        h.render (30);
        // lastSound + 1 is the number of samples up to the last sound, and the tolerance is 2
        // samples.
        EXPECT_NEAR (lastSound (h) + 1, c.expectedLength, 2) << c.what;
    }
}

TEST (AudioCallback, EnvelopeRampsInAndFadesOut)
{
    const auto level = 0.5f * kDefaultLaneGain * kDefaultMasterGain;

    {   // A 10 ms attack is at half level after 5 ms.
        // At 44.1 kHz a 10 ms attack takes 441 samples, so sample 220 sits near half-way and
        // sample 500 is past it.
        KickOnly h ({ 0 }, 8820);
        h.processor.drumProcessor.slots[0][0].attackMs = 10.0f;
        h.render (4);
        EXPECT_NEAR (h.channel (0)[0], 0.0f, 1.0e-4f);
        EXPECT_NEAR (h.channel (0)[220], 0.5f * level, 2.0e-3f);
        EXPECT_NEAR (h.channel (0)[500], level, 2.0e-3f);
    }
    {   // A full decay fades linearly over the whole played length.
        KickOnly h ({ 0 }, 8820);
        h.processor.drumProcessor.slots[0][0].decayPercent = 100.0f;
        h.render (20);
        EXPECT_NEAR (h.channel (0)[10], level, 2.0e-3f);
        // 4410 is the midpoint of 8820, so a linear fade is at half level there.
        EXPECT_NEAR (h.channel (0)[4410], 0.5f * level, 2.0e-3f);
        EXPECT_NEAR (h.channel (0)[8800], 0.0f, 2.0e-3f);
    }
    {   // Without a decay, the last 2 ms still fade so the voice never ends on a step.
        KickOnly h ({ 0 }, 8820);
        h.render (20);
        // The 2 ms fade takes 88.2 samples, so 89 samples before the end is at full level.
        EXPECT_NEAR (h.channel (0)[8820 - 89], level, 3.0e-3f);
        EXPECT_LT (std::abs (h.channel (0)[8819]), 0.02f * level);
    }
}

TEST (AudioCallback, PanIsConstantPowerAndUnityAtCentre)
{
    // Each pair has left² + right² = 2; at pan 0.5, 0.2929 + 1.7071 = 2. At the centre both sides
    // are 1.
    const struct { float pan, left, right; } cases[] = {
        { 0.0f, 1.0f, 1.0f }, { -1.0f, 1.41421f, 0.0f }, { 1.0f, 0.0f, 1.41421f }, { 0.5f, 0.541196f, 1.306563f },
    };

    for (const auto& c : cases)
    {
        const auto gains = StripMath::panGains (c.pan);
        EXPECT_NEAR (gains.left, c.left, 1.0e-5f) << c.pan;
        EXPECT_NEAR (gains.right, c.right, 1.0e-5f) << c.pan;

        KickOnly h ({ 0 });
        h.set (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::pan), c.pan);
        h.render (2);
        const auto level = 0.5f * kDefaultLaneGain * kDefaultMasterGain;
        EXPECT_NEAR (h.channel (0)[100], level * c.left, 2.0e-3f) << c.pan;
        EXPECT_NEAR (h.channel (1)[100], level * c.right, 2.0e-3f) << c.pan;
    }
}

TEST (AudioCallback, FaderTaperHitsItsMarkedPositions)
{
    EXPECT_NEAR (FaderTaper::laneGain (0.7f), 0.7f, 1.0e-4f);
    EXPECT_NEAR (FaderTaper::laneGain (1.0f), 2.0f, 1.0e-5f);
    EXPECT_EQ (FaderTaper::laneGain (0.0f), 0.0f);
    EXPECT_NEAR (FaderTaper::masterGain (0.71f), 0.5012f, 1.0e-4f);
    EXPECT_NEAR (FaderTaper::masterGain (1.5f), 1.5f, 1.0e-6f);
    EXPECT_NEAR (FaderTaper::masterGain (2.0f), 2.0f, 1.0e-6f);
}

TEST (AudioCallback, MutingASoundingLaneFadesItOutOverFiveMilliseconds)
{
    // A one-second sample is still sounding when the mute arrives.
    KickOnly h ({ 0 }, 44100);
    h.render (2);
    const auto level = h.channel (0)[1000];
    ASSERT_GT (level, 0.1f);

    h.set (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::mute), 1.0f);
    const auto muteStart = h.renderedSamples;
    h.render (2);

    // 5 ms is 220.5 samples; at offset 110 the gain is 1 − 111/220.5 ≈ 0.497, so the ramp already
    // moves on the block's first sample.
    EXPECT_NEAR (h.channel (0)[muteStart + 110], level * (1.0f - 111.0f / 220.5f), 3.0e-3f);
    // Offset 221 is past 220.5 samples, so the lane is fully silent.
    EXPECT_NEAR (h.channel (0)[muteStart + 221], 0.0f, 1.0e-6f);
    EXPECT_NEAR (h.channel (0)[muteStart + 600], 0.0f, 1.0e-6f);

    // Clears the meter, so the next block shows what the muted lane reports.
    h.processor.laneLevels[0].exchange (0.0f);
    h.render (1);
    EXPECT_EQ (h.processor.laneLevels[0].exchange (0.0f), 0.0f);
}

TEST (AudioCallback, SoloedLanesWinOverMuteAndSilenceTheRest)
{
    EngineHarness h;
    h.clearPattern();
    for (int lane = 0; lane < 8; ++lane)
    {
        h.processor.drumProcessor.patterns[0][lane][0] = 1;
        h.loadConstantSample (lane, 0, 0.5f, 20000);
    }
    h.set (DrumLanes::paramId (DrumLanes::snare, LaneSuffix::solo), 1.0f);
    h.set (DrumLanes::paramId (DrumLanes::tom, LaneSuffix::solo), 1.0f);
    // The tom is both soloed and muted; the expectations below rely on solo winning.
    h.set (DrumLanes::paramId (DrumLanes::tom, LaneSuffix::mute), 1.0f);
    h.prepare();
    h.render (4);

    for (int lane = 0; lane < 8; ++lane)
    {
        const auto level = h.processor.laneLevels[lane].exchange (0.0f);
        // Lanes 1 and 5 are the soloed snare and tom in this test.
        if (lane == 1 || lane == 5)
            EXPECT_GT (level, 0.1f) << lane;
        else
            EXPECT_EQ (level, 0.0f) << lane;
    }
}

TEST (AudioCallback, RetriggerCrossfadesTheCutVoiceIntoTheNewOneOnTheHitsSample)
{
    for (const int block : { 64, 512, 4096 })
    {
        // A one-second sample on steps 0 and 1 is still sounding when step 1 retriggers it.
        KickOnly h ({ 0, 1 }, 44100, 44100.0, block);
        h.render (16384 / block);

        // Step 1 sits at 0.25 beat: 5512.5, so sample 5513.
        const auto retrigger = expectedHitSample (1, 120.0, 44100.0);
        const auto level = h.channel (0)[retrigger - 1];
        ASSERT_GT (level, 0.1f) << block;
        // The sample is constant, so the old voice must be bit-equal here.
        EXPECT_EQ (h.channel (0)[retrigger - 200], level) << "the old voice sounds whole up to the new hit, " << block;

        // From the hit's own sample the old voice fades out over 5 ms while the new one fades in over 2 ms (both
        // from gain 1 and 0 on that sample, so the sum first moves on the next one); it never jumps or doubles.
        EXPECT_EQ (h.channel (0)[retrigger], level) << block;
        EXPECT_GT (h.channel (0)[retrigger + 1], level) << block;
        for (int i = retrigger; i < retrigger + 300; ++i)
        {
            // No step between neighbouring samples exceeds 0.02, and the sum stays under 1.8× the
            // level.
            EXPECT_LT (std::abs (h.channel (0)[i] - h.channel (0)[i - 1]), 0.02f) << "at " << i - retrigger << ", " << block;
            EXPECT_LT (h.channel (0)[i], 1.8f * level);
        }
        // By 400 samples both fades (220.5 and 88.2 samples) have ended, leaving the new voice
        // alone.
        EXPECT_NEAR (h.channel (0)[retrigger + 400], level, 1.0e-3f) << block;
    }
}

TEST (AudioCallback, AHitAfterTheLaneFellSilentInsideTheBlockNeedsNoFadeIn)
{
    // The first kick (5000 samples) still sounds when the block holding the second one begins, but has ended
    // by the second one's sample: that hit starts at full level, as it would in any other block size.
    for (const int block : { 64, 512, 4096 })
    {
        // The first kick ends at 5000, before step 1 at 5513.
        KickOnly h ({ 0, 1 }, 5000, 44100.0, block);
        h.render (12288 / block);

        const auto second = expectedHitSample (1, 120.0, 44100.0);
        EXPECT_EQ (h.channel (0)[second - 1], 0.0f) << block;
        // The second hit must equal sample 0, the first hit's full start with no fade-in.
        EXPECT_EQ (h.channel (0)[second], h.channel (0)[0]) << block;
    }
}

TEST (AudioCallback, FirstDownbeatSurvivesAPresetAppliedAtConstruction)
{
    KickOnly h ({ 0 });
    // The generation is raised before prepare, as the inline note describes.
    h.processor.stateGeneration++; // what a preset applied by the constructor leaves behind
    h.prepare();
    h.render (2);
    EXPECT_EQ (h.firstSoundAfter (0), 0);
}

TEST (AudioCallback, LandingSeenWhileStillApplyingIsNotLost)
{
    KickOnly h ({ 0 }, 44100);
    // Four blocks of a one-second sample: it is still sounding at the end.
    h.render (4);
    ASSERT_GT (std::abs (h.channel (0)[h.renderedSamples - 1]), 0.1f);

    // The state reader raises the generation just before it lowers the flag.
    h.processor.applyingState = true;
    h.processor.stateGeneration++;
    h.render (1);
    h.processor.applyingState = false;
    h.render (1);

    // The landing cut the sounding voice and did not re-fire the step under the playhead.
    const auto landingBlock = h.renderedSamples - 512;
    EXPECT_EQ (h.firstSoundAfter (landingBlock + 64), -1);
}

TEST (AudioCallback, BlocksLongerThanPreparedSoundLikeShortOnes)
{
    auto renderWith = [] (int hostBlock)
    {
        // Prepared for 256-sample blocks, whatever the host then sends.
        EngineHarness h (44100.0, 256);
        h.clearPattern();
        for (int step = 0; step < 16; ++step)
            h.processor.drumProcessor.patterns[0][step % 8][step] = 1;
        h.prepare();
        // 44100/256 = 172 blocks and 44100/1024 = 43 blocks both give 44032 samples, so the
        // outputs compare one for one.
        h.render (44100 / hostBlock, hostBlock);
        return h.output;
    };

    const auto announced = renderWith (256);
    const auto longer = renderWith (1024);
    ASSERT_EQ (announced.getNumSamples(), longer.getNumSamples());
    for (int i = 0; i < announced.getNumSamples(); ++i)
        ASSERT_EQ (announced.getSample (0, i), longer.getSample (0, i)) << "at " << i;
}

TEST (AudioCallback, HostValuesThatAreNotNumbersNeverReachTheMix)
{
    KickOnly h ({ 0, 2, 4, 6 });
    h.playHead.bpm = std::numeric_limits<double>::quiet_NaN();
    // One block with NaN bpm, one after a locate to infinity, then normal play from beat 0.5.
    h.render (1);
    h.playHead.bpm = 120.0;
    h.locate (std::numeric_limits<double>::infinity());
    h.render (1);
    h.locate (0.5);
    h.render (20);

    for (int i = 0; i < h.renderedSamples; ++i)
        ASSERT_TRUE (std::isfinite (h.channel (0)[i])) << i;
    // The kick still reaches the master meter after the bad values.
    EXPECT_GT (h.processor.masterLevel.exchange (0.0f), 0.0f);
}

TEST (AudioCallback, StandaloneTransportAdvancesAndRewindsOnStop)
{
    // With the standalone wrapper the processor runs its own transport instead of the host's.
    EngineHarness h (48000.0, 480, juce::AudioProcessor::wrapperType_Standalone);
    h.playHead.playing = false;
    h.prepare();

    h.processor.setStandalonePlaying (true);
    h.render (10);
    // At 48 kHz a 480-sample block is 10 ms, which at 120 BPM is 0.02 beats; after ten blocks the
    // beat reads 9 × 0.02.
    EXPECT_NEAR ((double) h.processor.currentBeat, 9 * 0.02, 1.0e-9);

    h.processor.setStandalonePlaying (false);
    h.render (1);
    // Stopping rewinds the transport to beat 0.
    EXPECT_EQ ((double) h.processor.currentBeat, 0.0);

    h.processor.setStandalonePlaying (true);
    h.render (1);
    EXPECT_EQ ((double) h.processor.currentBeat, 0.0); // restarts from the downbeat
}

TEST (AudioCallback, MeterLevelIsTheRmsOfTheLouderChannel)
{
    juce::AudioBuffer<float> block (2, 512);
    const auto fill = [&] (int channel, auto&& sampleAt)
    {
        for (int i = 0; i < 512; ++i)
            block.setSample (channel, i, sampleAt (i));
    };

    struct Case { const char* what; float left, right; int channels, samples; float expected; };
    // Constant channels make each RMS equal the value, so the louder channel wins. Mono reads
    // channel 0 only, and an empty block gives 0.
    const Case cases[] {
        { "louder left", 0.5f, 0.25f, 2, 512, 0.5f },
        { "louder right", 0.125f, 0.75f, 2, 512, 0.75f },
        { "mono reads the left only", 0.125f, 0.75f, 1, 512, 0.125f },
        { "short block", 0.5f, 0.25f, 2, 7, 0.5f },
        { "empty block", 0.5f, 0.25f, 2, 0, 0.0f },
    };
    for (const auto& c : cases)
    {
        fill (0, [&] (int) { return c.left; });
        fill (1, [&] (int) { return c.right; });
        EXPECT_NEAR (StripMath::blockLevel (block, c.channels, c.samples), c.expected, 1.0e-6f) << c.what;
    }

    // A full-scale sine over whole cycles has an RMS of 1/sqrt(2).
    fill (0, [] (int i) { return std::sin (juce::MathConstants<float>::twoPi * (float) i / 64.0f); });
    block.clear (1, 0, 512);
    EXPECT_NEAR (StripMath::blockLevel (block, 2, 512), std::sqrt (0.5f), 1.0e-6f);

    // A sample that is not finite makes the level not finite, which the meter then ignores.
    block.setSample (1, 10, std::numeric_limits<float>::infinity());
    EXPECT_FALSE (std::isfinite (StripMath::blockLevel (block, 2, 512)));
}
