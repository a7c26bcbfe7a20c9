/*
 * Tests the drum sequencer's clock through a SequencerHost fixture. The first group covers
 * getLaneStep and getStepLengthSamples, which turn a beat position, rate, swing and polymeter
 * geometry into a step index or a length in samples. The StepClock, PatchLoad and SceneChange
 * groups drive runBlock, placeBlock and the arranger calls in the audio callback's order. They
 * check on which sample each hit lands whatever the block size, and what transport stops, tempo
 * changes, host loops, unusable positions, preset loads and scene changes do to the clock. Live
 * and UI-requested hits are checked for clamping and retrigger tails. The last two groups check
 * that the audio-thread calls never allocate and that message-thread edits can run beside them.
 */
#include "DrumProcessorFixture.h"
#include "support/AllocationCounter.h"

#include <functional>
#include <limits>
#include <chrono>
#include <thread>

namespace
{
// Quiet NaN and infinity stand for positions, swings and tempos a host could report; the clock
// must never turn them into an out-of-range index or a hit.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One getLaneStep query, in the order the call takes them: steps is the lane's step count n,
// length its loop length L in steps of the rate, rate an index into the note values, beat the play
// position and swing the swing amount; expected is the step index the clock must return.
struct StepCase
{
    int steps, length, rate;
    double beat, swing;
    int expected;
};

/** Kick steps 0, 4, 8 and 12 of a 16-step bar at 1/16: one per beat. */
std::vector<double> kickBeats (int bars)
{
    std::vector<double> beats;
    // Four beats to the bar, so kickBeats (3) gives beats 0 to 11: the default pattern's kick
    // positions over three bars.
    for (int beat = 0; beat < bars * 4; ++beat)
        beats.push_back (beat);
    return beats;
}
} // namespace

TEST (StepFormula, PlacesStepsForRateSwingAndPolymeter)
{
    // Worked at 1/16, a quarter beat per step: beat 0.25 is step 1 and beat 4.0 wraps to step 0.
    // Rate 0 is 1/32 (0.125 beat), 2 is 1/8 and 3 is 1/4. Full swing delays the pair's second step
    // by half a step, 0.25 + 0.125 = 0.375, and swing 0.5 gives 0.3125. With n = 5 and L = 4 the
    // loop lasts 4 × 0.25 = 1 beat in five steps of 0.2, and full swing moves step 1 to 0.3. 99
    // steps clamp to 32 over 4 beats, 0.125 each, so 3.99 is step 31.
    const StepCase cases[] = {
        // polymeter off geometry, 1/16: a step every quarter beat, wrapping every 4 beats
        { 16, 16, 1, 0.0, 0.0, 0 },
        { 16, 16, 1, 0.2499, 0.0, 0 },
        { 16, 16, 1, 0.25, 0.0, 1 },
        { 16, 16, 1, 3.99, 0.0, 15 },
        { 16, 16, 1, 4.0, 0.0, 0 },
        { 16, 16, 1, 7.9, 0.0, 15 },
        { 16, 16, 1, -0.01, 0.0, 15 }, // before the song start the loop runs backwards
        // rates
        { 16, 16, 0, 0.125, 0.0, 1 },
        { 16, 16, 2, 0.5, 0.0, 1 },
        { 16, 16, 3, 1.0, 0.0, 1 },
        { 16, 16, 9, 1.0, 0.0, 1 },   // rate index clamps to 1/4
        { 16, 16, -4, 0.125, 0.0, 1 }, // and to 1/32
        // full swing: the second step of each pair starts half a step late, the next pair on time
        { 16, 16, 1, 0.25, 1.0, 0 },
        { 16, 16, 1, 0.374, 1.0, 0 },
        { 16, 16, 1, 0.375, 1.0, 1 },
        { 16, 16, 1, 0.5, 1.0, 2 },
        { 16, 16, 1, 0.3125, 0.5, 1 },
        { 16, 16, 1, 0.31, 0.5, 0 },
        { 16, 16, 1, 0.375, 7.0, 1 },  // swing beyond 1 counts as 1
        { 16, 16, 1, 0.25, kNaN, 1 },  // unusable swing counts as none
        // n = 5 over L = 4 at 1/16: five steps of 0.2 beats in one beat
        { 5, 4, 1, 0.0, 0.0, 0 },
        { 5, 4, 1, 0.2, 0.0, 1 },
        { 5, 4, 1, 0.4, 0.0, 2 },
        { 5, 4, 1, 0.79, 0.0, 3 },
        { 5, 4, 1, 0.8, 0.0, 4 },
        { 5, 4, 1, 1.0, 0.0, 0 },
        { 5, 4, 1, 0.2, 1.0, 0 },
        { 5, 4, 1, 0.29, 1.0, 0 },
        { 5, 4, 1, 0.31, 1.0, 1 },
        { 5, 4, 1, 0.8, 1.0, 4 }, // the odd last step is never swung
        // odd count with a partner-less last step
        { 3, 4, 1, 0.5, 0.0, 1 },
        { 3, 4, 1, 0.7, 0.0, 2 },
        // stored values out of range are clamped at use
        { 0, 16, 1, 2.3, 0.0, 0 },    // 0 steps plays as one step
        { 16, 20, 1, 3.9, 0.0, 15 },  // a length of 20 plays as 16
        { 99, 16, 1, 3.99, 0.0, 31 }, // 99 steps play as 32
        // a position that is not a number never yields an index outside the lane
        { 16, 16, 1, kNaN, 0.0, 0 },
        { 16, 16, 1, kInf, 0.0, 0 },
        { 16, 16, 1, 1.0e300, 0.0, 0 },
    };

    // Every input goes to getLaneStep as an argument, so one host serves all rows.
    SequencerHost host;

    for (const auto& c : cases)
    {
        const int step = host.drum.getLaneStep (c.steps, c.length, c.rate, c.beat, c.swing);
        // The message prints the whole row, since several rows share a beat or a swing.
        EXPECT_EQ (step, c.expected) << "n " << c.steps << " L " << c.length << " rate " << c.rate << " beat " << c.beat
                                     << " swing " << c.swing;
    }
}

// Expected values come from seconds per beat: rate 1 at 120 BPM is a quarter of 0.5 s, 0.125 s ×
// 44100 = 5512.5 samples; rate 3 at 60 BPM is one beat, 48000. Rate 7 clamps to 3 and -2 to 0, 1/8
// beat or 6000 samples. A tempo of 0 or NaN gives 661500 = 0.25 × 60 s × 44100, the length a 1 BPM
// tempo would give.
TEST (StepFormula, StepLengthInSamplesClampsTempoAndRate)
{
    SequencerHost host;
    EXPECT_DOUBLE_EQ (host.drum.getStepLengthSamples (1, 44100.0, 120.0), 5512.5);
    EXPECT_DOUBLE_EQ (host.drum.getStepLengthSamples (3, 48000.0, 60.0), 48000.0);
    EXPECT_DOUBLE_EQ (host.drum.getStepLengthSamples (7, 48000.0, 60.0), 48000.0);
    EXPECT_DOUBLE_EQ (host.drum.getStepLengthSamples (-2, 48000.0, 60.0), 6000.0);
    EXPECT_DOUBLE_EQ (host.drum.getStepLengthSamples (1, 44100.0, 0.0), 661500.0);
    EXPECT_DOUBLE_EQ (host.drum.getStepLengthSamples (1, 44100.0, kNaN), 661500.0);
}

//==============================================================================
TEST (StepClock, FreshEngineKickFiresOnTheFirstSampleOfEachBeat)
{
    // At 48000 Hz and 120 BPM a beat is 24000 samples, which 441 does not divide, so beats fall at
    // varying offsets inside blocks rather than on block starts.
    struct Config { double sampleRate; int blockSize; double bpm; };
    const Config configs[] = { { 44100.0, 512, 120.0 }, { 48000.0, 441, 120.0 }, { 96000.0, 333, 97.0 }, { 44100.0, 64, 174.0 } };

    for (const auto& config : configs)
    {
        SequencerHost host;
        // Twelve beats, three bars: at 44100 Hz and 120 BPM that is 12 × 60 × 44100 / 120 = 264600
        // samples; ceil keeps the final sample when the count is fractional, as at 97 BPM.
        const auto numSamples = (int) std::ceil (12.0 * 60.0 * config.sampleRate / config.bpm);
        // As used here, hitSamples renders from the given start beat and yields each lane's list
        // of absolute hit samples, hits[0] being lane 0, and samplesOfBeats gives the samples the
        // listed beats fall on.
        const auto hits = hitSamples (host.drum, { 0.0, config.bpm, config.sampleRate, config.blockSize, numSamples });
        const auto expected = samplesOfBeats (kickBeats (3), config.bpm, config.sampleRate);

        EXPECT_EQ (hits[0], expected) << config.sampleRate << " Hz, " << config.blockSize;
        // The hit counter must agree with the rendered hits: 12 kicks over three bars.
        EXPECT_EQ (host.drum.hitCounters[0].load(), (int) expected.size());

        // A fresh engine has steps only on lane 0 of scene 0 (see the defaults test), so every
        // other lane must stay at zero.
        for (int lane = 1; lane < DrumProcessor::NUM_LANES; ++lane)
            EXPECT_EQ (host.drum.hitCounters[lane].load(), 0);
    }
}

TEST (StepClock, HitsLandOnTheSameSamplesWhateverTheBlockSize)
{
    // setUp edits the host before rendering, lane is the lane under test, and beats lists where
    // its hits must fall.
    struct Case
    {
        const char* what;
        std::function<void (SequencerHost&)> setUp;
        int lane;
        std::vector<double> beats; // of the lane's hits over two bars at 120 BPM
    };

    // Repeats a loop's step offsets every loopBeats across the 8 beats of two bars; the 1e-9
    // margins keep a position that reaches 8.0 only through rounding out of the list. E.g.
    // beatsOfLoop (0.5, { 0.0, 0.325 }) gives 0, 0.325, 0.5, 0.825 and so on up to 7.825.
    auto beatsOfLoop = [] (double loopBeats, std::vector<double> stepStarts)
    {
        std::vector<double> beats;
        for (double loop = 0.0; loop < 8.0 - 1.0e-9; loop += loopBeats)
            for (const auto start : stepStarts)
                if (loop + start < 8.0 - 1.0e-9)
                    beats.push_back (loop + start);
        return beats;
    };

    // Swing 0.6 delays the second 16th by 0.6 × 0.125 = 0.075, hence 0.325. Five over four loops
    // once a beat in 0.2-beat steps; seven over three loops every 3 × 0.25 = 0.75 beats. At 1/32 a
    // step is 0.125 beat, 2756.25 samples at 120 BPM, so a 4096-sample block can hold two hits of
    // lane 3.
    const Case cases[] = {
        { "kick on the quarters", [] (SequencerHost&) {}, 0, kickBeats (2) },
        { "16ths with swing 0.6",
          [] (SequencerHost& host) { host.playOnlyLaneOnEveryStep (2); host.setSwing (0.6f); },
          2, beatsOfLoop (0.5, { 0.0, 0.325 }) },
        { "five over four with phase sync",
          [] (SequencerHost& host)
          {
              host.playOnlyLaneOnEveryStep (0);
              host.drum.polymeterOn = true;
              host.drum.laneStepsPerScene[0][0] = 5;
              host.drum.laneLengthsPerScene[0][0] = 4;
          },
          0, beatsOfLoop (1.0, { 0.0, 0.2, 0.4, 0.6, 0.8 }) },
        { "seven over three, swung, without phase sync",
          [] (SequencerHost& host)
          {
              host.playOnlyLaneOnEveryStep (1);
              host.setSwing (0.5f);
              host.drum.polymeterOn = true;
              host.drum.polyPhaseSync = false;
              host.drum.laneStepsPerScene[0][1] = 7;
              host.drum.laneLengthsPerScene[0][1] = 3;
          },
          // steps of 0.75 / 7 beats; the second of each pair a quarter step late, the odd last one on time
          1, beatsOfLoop (0.75, { 0.0, 1.25 * 0.75 / 7, 2 * 0.75 / 7, 3.25 * 0.75 / 7, 4 * 0.75 / 7, 5.25 * 0.75 / 7, 6 * 0.75 / 7 }) },
        { "1/32, several hits of a lane in one block",
          [] (SequencerHost& host) { host.playOnlyLaneOnEveryStep (3); host.setRate (0); },
          3, beatsOfLoop (2.0, { 0.0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0, 1.125, 1.25, 1.375, 1.5, 1.625, 1.75, 1.875 }) },
    };

    for (const auto& c : cases)
        for (const int blockSize : { 1, 64, 512, 4096 })
        {
            // A fresh host for each block size, so nothing from one render carries into the next.
            SequencerHost host;
            c.setUp (host);
            // 176400 samples are 4 s, the 8 beats beatsOfLoop fills at 120 BPM.
            const auto hits = hitSamples (host.drum, { 0.0, 120.0, 44100.0, blockSize, 176400 });
            // The same samples are required for blocks of 1 through 4096, so hits must be placed
            // by beat position rather than by where blocks begin.
            EXPECT_EQ (hits[(size_t) c.lane], samplesOfBeats (c.beats)) << c.what << ", blocks of " << blockSize;
        }
}

// Beat 7.9 lies 3.9 beats into the 4-beat loop, inside step 15.
TEST (StepClock, StartInsideTheBarFiresTheStepUnderTheStartAtOnce)
{
    SequencerHost host;
    // Cleared first, so lane 0 has only steps 15 and 0 and nothing else can fire.
    host.clearPatterns();
    host.drum.patterns[0][0][15] = 1;
    host.drum.patterns[0][0][0] = 1;

    // 10240 samples at 120 BPM span about 0.46 beats, so the only step after the one under the
    // start is the one at beat 8.
    const auto hits = hitSamples (host.drum, { 7.9, 120.0, 44100.0, 512, 10240 });
    // Beat 8 is 0.1 beat after the start, 0.05 s or 2205 samples at 44100 Hz; samplesOfBeats' last
    // argument is the beat the render starts from.
    EXPECT_EQ (hits[0], (std::vector<int> { 0, samplesOfBeats ({ 8.0 }, 120.0, 44100.0, 7.9).front() }));
}

TEST (StepClock, AStepInsideTheBlockStartsItsVoiceOnlyWhenTheRenderReachesIt)
{
    SequencerHost host;
    host.playOnlyLaneOnEveryStep (0);
    // 120 BPM is 2 beats per second, 2 / 44100 ≈ 4.535e-5 beats per sample.
    const double beatsPerSample = 120.0 / (60.0 * 44100.0);

    // By the calls in this file runBlock takes: playing, position, a still-applying flag, a landed
    // flag, then block size and beats per sample. A 4096-sample block from beat 0.2 reaches about
    // 0.386, spanning steps 0 and 1.
    host.runBlock (true, 0.2, false, false, 4096, beatsPerSample);

    // Step 0 under the start plays at once; step 1 (beat 0.25) waits for its sample.
    ASSERT_EQ (host.drum.numBlockHits[0], 2);
    // The hit under the start is placed at offset 0 and already started.
    EXPECT_EQ (host.drum.blockHits[0][0].offset, 0);
    EXPECT_TRUE (host.drum.blockHits[0][0].started);
    EXPECT_EQ (host.drum.blockHits[0][1].offset, samplesOfBeats ({ 0.25 }, 120.0, 44100.0, 0.2).front());
    // The later hit keeps its offset and waits, so only one hit is counted so far.
    EXPECT_FALSE (host.drum.blockHits[0][1].started);
    EXPECT_TRUE (host.drum.hasWaitingHits (0));
    EXPECT_EQ (host.drum.hitCounters[0].load(), 1);
    // The playhead already shows step 1: it follows where hits were placed, not which voices have
    // started.
    EXPECT_EQ (host.drum.playheadSteps[0].load(), 1);

    // A render that never happened (a busy sample lock) leaves it to the next block, which starts it first.
    host.drum.beginBlock();
    EXPECT_EQ (host.drum.hitCounters[0].load(), 2);
    EXPECT_EQ (host.drum.numBlockHits[0], 0);
    EXPECT_FALSE (host.drum.hasWaitingHits (0));
}

TEST (StepClock, ALaneWithMoreHitsThanABlockHoldsKeepsItsLastHit)
{
    SequencerHost host;
    host.playOnlyLaneOnEveryStep (0);
    // Steps 16 to 31 on as well, so every one of the 32 steps is a hit.
    for (int step = 16; step < 32; ++step)
        host.drum.patterns[0][0][step] = 1;
    host.drum.polymeterOn = true;
    host.drum.laneStepsPerScene[0][0] = 32; // 32 steps over one 1/32 note: about 86 samples each at 120 BPM
    host.drum.laneLengthsPerScene[0][0] = 1;
    // With 32 steps over a loop one 1/32 note long, a step is 0.125 / 32 = 0.00390625 beat, so a
    // 4096-sample block crosses about 47 steps.
    host.setRate (0);

    const double beatsPerSample = 120.0 / (60.0 * 44100.0);
    host.runBlock (true, 0.0, false, false, 4096, beatsPerSample);

    // More steps fall in the block than the list holds, so it fills exactly to kMaxBlockHits.
    ASSERT_EQ (host.drum.numBlockHits[0], DrumProcessor::kMaxBlockHits);
    // The step under the block's last sample, 4095: 4095 × 4.535e-5 ≈ 0.18571 beat, divided by
    // 0.00390625 ≈ 47.5, so step 47.
    const auto lastStep = (int) std::floor (4095 * beatsPerSample / (0.125 / 32));
    // The final entry must be step 47: when hits overflow, the newest takes the last place rather
    // than being dropped.
    EXPECT_EQ (host.drum.blockHits[0][DrumProcessor::kMaxBlockHits - 1].offset,
               samplesOfBeats ({ lastStep * 0.125 / 32 }).front());
    // Step 47 wraps in the 32-step lane to step 15.
    EXPECT_EQ (host.drum.lastSteps[0], lastStep % 32);
}

TEST (StepClock, TransportStopFadesVoicesAndRestartFiresTheFirstStep)
{
    SequencerHost host;
    // A non-zero anchor, so the stop's reset of it to 0 is visible.
    host.drum.arrangerAnchor = 3.0;

    host.runBlock (true, 0.0, false, false);
    ASSERT_TRUE (host.drum.voiceActive[0]);
    // A marked position, so the test can see it carried into the fade tail.
    host.drum.voicePositions[0] = 123.0;

    host.runBlock (false, 0.1, false, false);
    EXPECT_FALSE (host.drum.voiceActive[0]);
    EXPECT_TRUE (host.drum.retriggerTails[0].active) << "a stop fades the sounding voice out";
    EXPECT_DOUBLE_EQ (host.drum.retriggerTails[0].position, 123.0);
    // -1 means no scene and no step seen yet, so the next start counts as fresh.
    EXPECT_EQ (host.drum.lastScene, -1);
    EXPECT_EQ (host.drum.lastSteps[0], -1);
    EXPECT_EQ (host.drum.playheadSteps[0].load(), 0);
    EXPECT_DOUBLE_EQ (host.drum.arrangerAnchor.load(), 0.0);

    // Restarting at the same place plays its step again.
    const int hitsBefore = host.drum.hitCounters[0];
    // Still inside step 0 at 0.1; because the stop cleared lastSteps, step 0 fires again.
    host.runBlock (true, 0.1, false, false);
    EXPECT_TRUE (host.fired (0));
    EXPECT_EQ (host.drum.hitCounters[0].load(), hitsBefore + 1);
}

TEST (StepClock, TempoChangeMidRunKeepsFiringOnTheBeat)
{
    SequencerHost host;
    host.clearPatterns();
    // Every other 16th on lane 5: an eighth note every 0.5 beat.
    for (int step = 0; step < 16; step += 2)
        host.drum.patterns[0][5][step] = 1;

    // 120 BPM for 100 blocks of 256 samples, then 87 BPM: the position grows at another rate.
    const double fast = 120.0 / (60.0 * 44100.0), slow = 87.0 / (60.0 * 44100.0);
    // 25600 samples × 4.535e-5 ≈ 1.161 beats, so hits at 0, 0.5 and 1.0 come before the change and
    // 1.5 onward after it.
    const double changeBeat = 100 * 256 * fast;
    std::vector<int> hits;
    double ppq = 0.0;

    for (int block = 0; block < 400; ++block)
    {
        const double beatsPerSample = block < 100 ? fast : slow;
        // Each block reports the position it starts at, as a host does.
        host.runBlock (true, ppq, false, false, 256, beatsPerSample);
        // Offsets are within the block; adding block × 256 makes them absolute samples to compare.
        for (int i = 0; i < host.drum.numBlockHits[5]; ++i)
            hits.push_back (block * 256 + host.drum.blockHits[5][i].offset);
        // The next block starts where this one ended at this block's tempo, so positions stay
        // continuous across the change.
        ppq += 256 * beatsPerSample;
    }

    std::vector<int> expected;
    // Beats after the change are counted at 87 BPM from changeBeat and shifted by the 25600
    // samples already played; 300 slow blocks bring ppq to about 3.69, so the last expected hit is
    // beat 3.5.
    for (double beat = 0.0; beat < ppq; beat += 0.5)
        expected.push_back (beat < changeBeat ? samplesOfBeats ({ beat }).front()
                                              : 25600 + samplesOfBeats ({ beat }, 87.0, 44100.0, changeBeat).front());

    EXPECT_EQ (hits, expected);
}

TEST (StepClock, HostLoopJumpingBackReplaysTheLoopStart)
{
    SequencerHost host;
    // Block indices count from 0: block 3 is the jump back to 0.0 and block 5 the one at 1.0,
    // while the block just short of 4.0 must not fire.
    const std::vector<double> starts { 3.7, 3.85, 4.0 - 1.0e-9, 0.0, 0.1, 1.0 };
    // 3.7 starts inside step 14 (off); the jump back to 0 plays step 0; beat 1 plays step 4.
    EXPECT_EQ (blocksThatFire (host.drum, starts, 0), (std::vector<int> { 3, 5 }));
}

TEST (StepClock, ABlockOffByAHostsRoundingFollowsOnFromWhereTheLastOneEnded)
{
    constexpr int kBlock = 256;
    constexpr double kBeatsPerSample = 120.0 / (60.0 * 48000.0);
    // 256 × 120 / (60 × 48000) ≈ 0.010667 beats.
    constexpr double kLength = kBlock * kBeatsPerSample; // the first block, at beat 0, ends here
    // 1/1920 beat is about 5.2e-4, some 12.5 samples at this rate.
    constexpr double kTick = 1.0 / 1920.0;

    // reported is the position the host gives for the second block; start and end are where the
    // clock must place it.
    const struct
    {
        const char* what;
        bool stoppedBetween;
        double reported, start, end;
    } cases[] = {
        { "on time", false, kLength, kLength, 2 * kLength },
        { "off by less than the sample tolerance", false, kLength + 1.0e-12, kLength + 1.0e-12, 2 * kLength + 1.0e-12 },
        { "a tick early", false, kLength - kTick, kLength, 2 * kLength - kTick },
        { "a tick late", false, kLength + kTick, kLength, 2 * kLength + kTick },
        { "a host loop jumping back", false, kLength - 1.0, kLength - 1.0, 2 * kLength - 1.0 },
        { "a jump ahead", false, kLength + 0.5, kLength + 0.5, 2 * kLength + 0.5 },
        { "a play head that stands still: nothing new to play", false, 0.0, kLength, kLength },
        { "a tick early after a stop", true, kLength - kTick, kLength - kTick, 2 * kLength - kTick },
    };

    // A tick early, the block still starts at kLength, where the first ended, but ends at 2 ×
    // kLength − kTick, so beatsPerSample absorbs the drift; a loop back or a 0.5-beat jump is
    // taken as reported. A play head still at 0 gives a span from kLength to kLength, zero beats,
    // and after a stop the reported position stands as it is.
    for (const auto& c : cases)
    {
        SequencerHost host;
        // The first block at beat 0 sets where the next is expected to begin, kLength.
        host.drum.placeBlock (true, 0.0, kBlock, kBeatsPerSample);
        // A stopped block in between breaks that continuity.
        if (c.stoppedBetween)
            host.drum.placeBlock (false, kLength, kBlock, kBeatsPerSample);

        // placeBlock returns the span the clock will use: its start position and its beats per
        // sample.
        const auto span = host.drum.placeBlock (true, c.reported, kBlock, kBeatsPerSample);
        EXPECT_NEAR (span.start, c.start, 1.0e-12) << c.what;
        EXPECT_NEAR (span.start + kBlock * span.beatsPerSample, c.end, 1.0e-12) << c.what;
        // Whatever the report, the rate is never negative; standing still gives zero.
        EXPECT_GE (span.beatsPerSample, 0.0) << c.what;
    }
}

TEST (StepClock, UnusablePositionHoldsTheClockInsteadOfFiring)
{
    SequencerHost host;
    // Step 0 fires so that lastSteps holds 0 before the bad blocks.
    host.runBlock (true, 0.0, false, false);
    ASSERT_TRUE (host.fired (0));

    for (const double bad : { kNaN, kInf, -kInf })
    {
        host.runBlock (true, bad, false, false);
        EXPECT_FALSE (host.fired (0));
        // The clock keeps step 0 and stays playing: the bad block holds it rather than stopping
        // it, which would set lastSteps to -1 as the stop test shows.
        EXPECT_EQ (host.drum.lastSteps[0], 0);
        EXPECT_EQ (host.drum.playheadSteps[0].load(), 0);
        EXPECT_TRUE (host.drum.wasPlaying);
    }

    // The clock resumes where the position says, without replaying step 0.
    host.runBlock (true, 0.2, false, false);
    EXPECT_FALSE (host.fired (0));
    // Beat 1.0 is step 4, a kick in the default pattern.
    host.runBlock (true, 1.0, false, false);
    EXPECT_TRUE (host.fired (0));
}

TEST (StepClock, ScenesOutOfRangeFireNothing)
{
    SequencerHost host;
    // Scenes run 0 to 15, the range getStepSlot accepts; negative and larger values must not index
    // the patterns.
    for (const int scene : { -1, 16, 1000 })
    {
        // Cleared between scenes, so each one gets a fresh start at beat 0.
        host.drum.reset (false);
        host.drum.playingScene = scene;
        host.runBlock (true, 0.0, false, false);
        for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
            EXPECT_FALSE (host.fired (lane)) << scene;
    }
}

TEST (StepClock, VelocityIsClampedAndAnUnusableOneFiresNothing)
{
    SequencerHost host;
    host.clearPatterns();
    host.drum.patterns[0][1][0] = 1;
    host.drum.patterns[0][2][0] = 1;
    host.drum.patterns[0][3][0] = 1;
    // 3.0 lies above the 0 to 1 range, -1 below it, and NaN is not a number at all.
    host.drum.velocities[0][1][0] = 3.0f;
    host.drum.velocities[0][2][0] = -1.0f;
    host.drum.velocities[0][3][0] = std::numeric_limits<float>::quiet_NaN();

    host.runBlock (true, 0.0, false, false);
    EXPECT_FLOAT_EQ (host.drum.voiceVelocities[1], 1.0f);
    EXPECT_FLOAT_EQ (host.drum.voiceVelocities[2], 0.0f);
    // A hit clamped to velocity 0 still fires.
    EXPECT_TRUE (host.fired (2));
    // A NaN velocity fires nothing and starts no voice.
    EXPECT_FALSE (host.fired (3));
    EXPECT_FALSE (host.drum.voiceActive[3]);
}

//==============================================================================
TEST (StepClock, StarModeStepValueChoosesTheSlot)
{
    struct Case { int value; int slot; };
    // In star mode the step value picks slot value − 1, clamped to the lane's four slots: 7 gives
    // 3 and -2 gives 0.
    const Case cases[] = { { 1, 0 }, { 2, 1 }, { 4, 3 }, { 7, 3 }, { -2, 0 } };

    for (const auto& c : cases)
    {
        SequencerHost host;
        host.drum.setSampleIndex (1, 2); // ignored in star mode
        host.drum.setLaneStarModeRaw (1, true);
        host.drum.patterns[0][1][0] = c.value;

        // getStepSlot (scene, lane, step) answers without a render; the render must then pick the
        // same slot for the voice and the reported last slot.
        EXPECT_EQ (host.drum.getStepSlot (0, 1, 0), c.slot) << c.value;
        host.runBlock (true, 0.0, false, false);
        ASSERT_TRUE (host.fired (1)) << c.value;
        EXPECT_EQ (host.drum.voiceSlots[1], c.slot) << c.value;
        EXPECT_EQ (host.drum.lastSlots[1].load(), c.slot) << c.value;
    }
}

TEST (StepClock, SelectedSlotOutsideTheLaneNeverIndexesPastIt)
{
    SequencerHost host;
    host.drum.sampleIndices[0] = 9; // written directly, past the setter's clamp
    // An index of 9 clamps to the last slot, 3.
    EXPECT_EQ (host.drum.getStepSlot (0, 0, 0), 3);
    host.runBlock (true, 0.0, false, false);
    EXPECT_EQ (host.drum.voiceSlots[0], 3);

    // Reset so step 0 fires again in the next block.
    host.drum.reset (false);
    host.drum.sampleIndices[0] = -1;
    // A negative index stays -1, which means no slot.
    EXPECT_EQ (host.drum.getStepSlot (0, 0, 0), -1);
    host.runBlock (true, 0.0, false, false);
    EXPECT_FALSE (host.fired (0)) << "a negative selection fires nothing";
}

TEST (StepClock, StepSlotRefusesBadIndexesAndOffSteps)
{
    SequencerHost host;
    // getStepSlot accepts scenes 0 to 15, lanes 0 to 7 and steps 0 to 31; anything outside, or a
    // step that is off, gives -1.
    host.drum.setSampleIndex (0, 2);
    EXPECT_EQ (host.drum.getStepSlot (0, 0, 0), 2);
    // Step 1 is off in the default pattern.
    EXPECT_EQ (host.drum.getStepSlot (0, 0, 1), -1);
    EXPECT_EQ (host.drum.getStepSlot (-1, 0, 0), -1);
    EXPECT_EQ (host.drum.getStepSlot (16, 0, 0), -1);
    EXPECT_EQ (host.drum.getStepSlot (0, -1, 0), -1);
    EXPECT_EQ (host.drum.getStepSlot (0, 8, 0), -1);
    EXPECT_EQ (host.drum.getStepSlot (0, 0, -1), -1);
    EXPECT_EQ (host.drum.getStepSlot (0, 0, 32), -1);
}

//==============================================================================
TEST (LiveHits, LiveHitClampsVelocityAndIgnoresBadLanes)
{
    SequencerHost host;
    // The slot a live hit on lane 3 must use outside star mode.
    host.drum.setSampleIndex (3, 2);

    // 1.5 clamps to 1.
    host.drum.triggerLiveHit (3, 1.5f);
    EXPECT_TRUE (host.drum.voiceActive[3]);
    EXPECT_FLOAT_EQ (host.drum.voiceVelocities[3], 1.0f);
    EXPECT_EQ (host.drum.voiceSlots[3], 2);
    EXPECT_EQ (host.drum.hitCounters[3].load(), 1);
    EXPECT_FALSE (host.fired (3)) << "live hits are never sent as MIDI";

    host.drum.triggerLiveHit (3, -0.5f);
    EXPECT_FLOAT_EQ (host.drum.voiceVelocities[3], 0.0f);

    // Lanes outside 0 to 7 are ignored.
    for (const int lane : { -1, 8, 9 })
        host.drum.triggerLiveHit (lane, 1.0f);
    // A NaN velocity plays nothing, so lane 2 stays at 0.
    host.drum.triggerLiveHit (2, std::numeric_limits<float>::quiet_NaN());

    // Only lane 3's two in-range hits are counted.
    for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
        EXPECT_EQ (host.drum.hitCounters[lane].load(), lane == 3 ? 2 : 0);

    host.drum.setLaneStarModeRaw (3, true);
    host.drum.triggerLiveHit (3, 0.5f);
    EXPECT_EQ (host.drum.voiceSlots[3], 0) << "a lane in star mode plays its first slot";
}

TEST (LiveHits, UiHitRequestsAreTakenOnceAndOnlyWhenPositive)
{
    SequencerHost host;
    host.drum.uiHitRequests[0] = 0.5f;
    host.drum.uiHitRequests[1] = 0.0f;
    host.drum.uiHitRequests[2] = -1.0f;
    host.drum.uiHitRequests[3] = std::numeric_limits<float>::quiet_NaN();
    host.drum.uiHitRequests[7] = 4.0f;

    // Drained twice: each request is consumed by the first drain, so the second adds no hits.
    host.drum.drainUiHitRequests();
    host.drum.drainUiHitRequests();

    // Only the positive requests, lanes 0 and 7, produce a hit.
    const int expected[] = { 1, 0, 0, 0, 0, 0, 0, 1 };
    for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
    {
        EXPECT_EQ (host.drum.hitCounters[lane].load(), expected[lane]) << lane;
        // Every request is reset to 0 afterwards, the zero, negative and NaN ones included.
        EXPECT_EQ (host.drum.uiHitRequests[lane].load(), 0.0f) << lane;
    }

    EXPECT_FLOAT_EQ (host.drum.voiceVelocities[0], 0.5f);
    // 4.0 clamps to 1.
    EXPECT_FLOAT_EQ (host.drum.voiceVelocities[7], 1.0f);
}

TEST (LiveHits, RetriggerReplacesTheTailStillFading)
{
    SequencerHost host;

    host.drum.triggerLiveHit (0, 0.8f);
    EXPECT_FALSE (host.drum.voiceDeclick[0]) << "a hit on a silent lane needs no fade-in";
    EXPECT_FALSE (host.drum.retriggerTails[0].active);

    // A position and elapsed time for the sounding voice, so their copy into the tail can be
    // checked.
    host.drum.voicePositions[0] = 100.0;
    host.drum.voiceElapsed[0] = 0.01;
    // The sounding voice moves to the tail with its velocity 0.8 at full gain, and the new voice
    // starts from 0 with a fade-in because it begins over sound.
    host.drum.triggerLiveHit (0, 0.6f);
    auto& tail = host.drum.retriggerTails[0];
    EXPECT_TRUE (tail.active);
    EXPECT_DOUBLE_EQ (tail.position, 100.0);
    EXPECT_DOUBLE_EQ (tail.elapsed, 0.01);
    EXPECT_FLOAT_EQ (tail.velocity, 0.8f);
    EXPECT_FLOAT_EQ (tail.fadeGain, 1.0f);
    EXPECT_FALSE (tail.declick);
    EXPECT_TRUE (host.drum.voiceDeclick[0]);
    EXPECT_DOUBLE_EQ (host.drum.voicePositions[0], 0.0);

    // The first tail is half faded when the third hit comes: the second voice replaces it at full gain.
    tail.fadeGain = 0.5f;
    host.drum.voicePositions[0] = 250.0;
    // The second voice, at 250 with velocity 0.6, replaces the half-faded tail and restarts at
    // gain 1.
    host.drum.triggerLiveHit (0, 0.4f);
    EXPECT_TRUE (tail.active);
    EXPECT_DOUBLE_EQ (tail.position, 250.0);
    EXPECT_FLOAT_EQ (tail.velocity, 0.6f);
    EXPECT_FLOAT_EQ (tail.fadeGain, 1.0f);
    EXPECT_TRUE (tail.declick) << "the replaced voice had itself started over a sound";

    // A voice that ended while its tail still fades starts with a fade-in as well.
    host.drum.voiceActive[0] = false;
    host.drum.triggerLiveHit (0, 1.0f);
    EXPECT_TRUE (host.drum.voiceDeclick[0]);
}

TEST (LiveHits, VoiceStartsAtTheSlotStartOffset)
{
    SequencerHost host;
    host.drum.slots[0][0].startMs = 10.0f;
    host.drum.slots[0][0].sourceSampleRate = 44100.0;
    // 10 ms at a source rate of 44100 Hz is 441 samples.
    host.drum.triggerLiveHit (0, 1.0f);
    EXPECT_DOUBLE_EQ (host.drum.voicePositions[0], 441.0);
    // voiceStarts keeps the start offset alongside the moving position.
    EXPECT_DOUBLE_EQ (host.drum.voiceStarts[0], 441.0);

    // A NaN start plays from sample 0.
    host.drum.slots[0][0].startMs = std::numeric_limits<float>::quiet_NaN();
    host.drum.triggerLiveHit (0, 1.0f);
    EXPECT_DOUBLE_EQ (host.drum.voicePositions[0], 0.0);
}

//==============================================================================
TEST (PatchLoad, StepUnderThePlayheadIsNotReplayedWhenAPresetLands)
{
    SequencerHost host;
    host.playOnlyLaneOnEveryStep (0);

    host.runBlock (true, 0.0, false, false);
    ASSERT_TRUE (host.fired (0));

    // Applying: the voice fades through its tail once, and steps crossed meanwhile stay silent.
    host.runBlock (true, 0.1, true, false);
    EXPECT_TRUE (host.drum.patchReleased);
    EXPECT_FALSE (host.drum.voiceActive[0]);
    EXPECT_TRUE (host.drum.retriggerTails[0].active);
    // 0.3 lies in step 1, crossed while still applying, and must stay silent.
    host.runBlock (true, 0.3, true, false);
    EXPECT_FALSE (host.fired (0));

    // A pad voice, its tail and the preview are marked active to see which of them a landing
    // clears.
    host.drum.padVoices[2].active = true;
    host.drum.padVoices[2].tail.active = true;
    host.drum.auditionVoiceActive = true;

    // Landing at 0.35, inside step 1 (0.25 to 0.5): lastSteps becomes 1, so the step counts as
    // already played.
    host.runBlock (true, 0.35, false, true);
    EXPECT_FALSE (host.fired (0)) << "step 1 sounded before the load";
    EXPECT_FALSE (host.drum.patchReleased);
    EXPECT_FALSE (host.drum.retriggerTails[0].active);
    EXPECT_FALSE (host.drum.padVoices[2].active);
    EXPECT_FALSE (host.drum.padVoices[2].tail.active);
    EXPECT_TRUE (host.drum.auditionVoiceActive) << "the preview survives a landing";
    EXPECT_EQ (host.drum.lastSteps[0], 1);
    EXPECT_EQ (host.drum.playheadSteps[0].load(), 1);

    // 0.5 is step 2.
    host.runBlock (true, 0.5, false, false);
    EXPECT_TRUE (host.fired (0)) << "the next step plays as usual";
}

TEST (PatchLoad, StepsLaterInTheLandingBlockPlayOnTheirSamples)
{
    SequencerHost host;
    host.playOnlyLaneOnEveryStep (0);
    const double beatsPerSample = 120.0 / (60.0 * 44100.0);

    // A landing block starting at 0.1, inside step 0.
    host.runBlock (true, 0.1, false, true, 4096, beatsPerSample);

    // Step 0 under the landing is taken as played; step 1 (beat 0.25) begins after it and plays.
    ASSERT_EQ (host.drum.numBlockHits[0], 1);
    // Step 1 lies 0.15 beat after 0.1, 0.075 s or 3307.5 samples at 44100 Hz.
    EXPECT_EQ (host.drum.blockHits[0][0].offset, samplesOfBeats ({ 0.25 }, 120.0, 44100.0, 0.1).front());
}

TEST (PatchLoad, LandingSeenWhileStillApplyingIsNotLost)
{
    SequencerHost host;
    host.playOnlyLaneOnEveryStep (0);

    host.runBlock (true, 0.0, false, false);
    host.runBlock (true, 0.1, true, false);

    // The generation moved while the flag is still up: nothing lands yet, nothing fires.
    host.runBlock (true, 0.3, true, true);
    EXPECT_TRUE (host.drum.patchReleased);
    EXPECT_FALSE (host.fired (0));
    EXPECT_TRUE (host.drum.retriggerTails[0].active) << "voices keep fading until the landing is taken";

    // The caller reports the landing again with the first block that is no longer applying.
    host.runBlock (true, 0.35, false, true);
    EXPECT_FALSE (host.fired (0)) << "step 1 sounded before the load";
    EXPECT_FALSE (host.drum.patchReleased);
    EXPECT_FALSE (host.drum.retriggerTails[0].active);

    host.runBlock (true, 0.5, false, false);
    EXPECT_TRUE (host.fired (0));
}

TEST (PatchLoad, LandingWithPhaseSyncMarksEachLaneAtItsLoopStart)
{
    SequencerHost host;
    host.drum.polymeterOn = true;
    host.drum.polyPhaseSync = true;
    host.clearPatterns();
    host.drum.patterns[0][0][0] = 1;
    host.drum.patterns[0][0][1] = 1;

    // With phase sync each lane restarts at the landing position, so step 0 counts as played there
    // and nothing fires.
    host.runBlock (true, 5.55, false, true);
    EXPECT_FALSE (host.fired (0));
    EXPECT_DOUBLE_EQ (host.drum.phaseAnchor, 5.55);
    EXPECT_EQ (host.drum.lastSteps[0], 0);

    // Step 1 falls at 5.55 + 0.25 = 5.80; block 2 starts at 5.81.
    const std::vector<double> starts { 5.6, 5.75, 5.81 };
    EXPECT_EQ (blocksThatFire (host.drum, starts, 0), (std::vector<int> { 2 })) << "step 1 at anchor + 0.25";
}

TEST (PatchLoad, LandingWhileStoppedCutsVoicesAndTheStartStillPlays)
{
    SequencerHost host;
    host.drum.triggerLiveHit (0, 1.0f);
    host.runBlock (false, 0.0, true, false);
    EXPECT_TRUE (host.drum.retriggerTails[0].active);

    // A landing while stopped cuts the fading tail and clears the release.
    host.runBlock (false, 0.0, false, true);
    EXPECT_FALSE (host.drum.retriggerTails[0].active);
    EXPECT_FALSE (host.drum.patchReleased);

    host.runBlock (true, 0.0, false, false);
    EXPECT_TRUE (host.fired (0)) << "a transport start plays the step under the start";
}

TEST (PatchLoad, LandingInABlockWithoutPositionAnchorsAtTheNextPosition)
{
    SequencerHost host;
    host.playOnlyLaneOnEveryStep (0);

    host.runBlock (true, 0.0, false, false);
    host.runBlock (true, 0.1, true, false);
    // A landing in a block whose position is NaN still cuts tails and clears the release.
    host.runBlock (true, kNaN, false, true);
    EXPECT_FALSE (host.drum.patchReleased);
    EXPECT_FALSE (host.drum.retriggerTails[0].active);

    host.runBlock (true, 0.3, false, false);
    EXPECT_FALSE (host.fired (0)) << "step 1 under the playhead is taken as played";
    host.runBlock (true, 0.5, false, false);
    EXPECT_TRUE (host.fired (0));
}

TEST (PatchLoad, ReleaseHappensOncePerLoad)
{
    SequencerHost host;
    // A live hit gives lane 4 a voice for the load to release into its tail.
    host.drum.triggerLiveHit (4, 1.0f);
    host.runBlock (false, 0.0, true, false);
    ASSERT_TRUE (host.drum.retriggerTails[4].active);

    // A live hit during the load keeps sounding: the release is not repeated while the flag stays up.
    host.drum.triggerLiveHit (4, 1.0f);
    host.runBlock (false, 0.0, true, false);
    // The second hit's voice keeps sounding because the release is not repeated while the flag
    // stays up.
    EXPECT_TRUE (host.drum.voiceActive[4]);
}

//==============================================================================
TEST (SceneChange, WithoutSyncOnlyLanesWhoseGeometryChangedFireAgain)
{
    SequencerHost host;
    host.drum.polymeterOn = true;
    host.drum.polyPhaseSync = false;
    host.clearPatterns();
    for (int scene = 0; scene < 2; ++scene)
        for (int lane = 0; lane < 2; ++lane)
            host.drum.patterns[scene][lane][0] = 1;
    // Lane 1 has 8 steps in scene 1 against the default 16, so its geometry changes with the
    // scene; lane 0 keeps 16 over 16.
    host.drum.laneStepsPerScene[1][1] = 8;

    host.runBlock (true, 0.0, false, false);
    ASSERT_TRUE (host.fired (0) && host.fired (1));

    host.drum.playingScene = 1;
    // Still step 0 at 0.1: only the lane whose geometry changed restarts and fires.
    host.runBlock (true, 0.1, false, false);
    EXPECT_FALSE (host.fired (0));
    EXPECT_TRUE (host.fired (1));
}

TEST (SceneChange, WithPolymeterOffNothingIsResetOnASceneChange)
{
    SequencerHost host;
    host.drum.laneStepsPerScene[1][0] = 5; // ignored without polymeter
    host.drum.patterns[1][0][0] = 1;
    host.runBlock (true, 0.0, false, false);
    host.drum.playingScene = 1;
    // Still step 0 at 0.1; polymeter off, the scene change restarts nothing.
    host.runBlock (true, 0.1, false, false);
    EXPECT_FALSE (host.fired (0));
}

TEST (SceneChange, ChainCausedChangeWithSyncReanchorsToTheSlotStart)
{
    SequencerHost host;
    auto& drum = host.drum;
    drum.polymeterOn = true;
    drum.polyPhaseSync = true;
    host.clearPatterns();
    drum.patterns[1][0][0] = 1;
    drum.patterns[1][0][1] = 1;
    // Five steps over four 16ths: 0.2 beat each in scene 1.
    drum.laneStepsPerScene[1][0] = 5;
    drum.laneLengthsPerScene[1][0] = 4;
    // Chain: slot 0 plays scene 0 for a bar, slot 1 scene 1 for a bar, so scene 1 starts at beat
    // 4.
    drum.setChainSlot (0, 0, 1);
    drum.insertChainSlot (1, 1, 1);

    // Scene 1 begins at beat 4, but the first block to see it starts at 4.1.
    const std::vector<double> starts { 3.9, 4.1, 4.15, 4.21, 4.3 };
    // Re-anchored to 4.0, step 0 falls at once in block 1 (4.1) and step 1 at 4.2, first reached
    // by block 3 (4.21).
    EXPECT_EQ (blocksThatFire (drum, starts, 0, true), (std::vector<int> { 1, 3 }));
    EXPECT_DOUBLE_EQ (drum.phaseAnchor, 4.0);
    EXPECT_EQ (drum.chainPosition.load(), 1);
}

TEST (SceneChange, ArrangerEntryEndingInsideABlockHandsOverOnItsOwnSample)
{
    struct Case
    {
        const char* what;
        bool polymeter, sync;
        std::vector<double> kickBeats, snareBeats; // lanes 0 and 1 over three bars
    };

    // Scene 0 (bars 1 and 3): kick on the quarters. Scene 1 (bar 2): kick on step 2, snare on steps 0 and 1;
    // with polymeter the snare has five steps over a one-beat loop.
    const Case cases[] = {
        { "polymeter off", false, false, { 0, 1, 2, 3, 4.5, 8, 9, 10, 11 }, { 4, 4.25 } },
        { "phase sync", true, true, { 0, 1, 2, 3, 4.5, 8, 9, 10, 11 }, { 4, 4.2, 5, 5.2, 6, 6.2, 7, 7.2 } },
        { "polymeter without sync", true, false, { 0, 1, 2, 3, 4.5, 8, 9, 10, 11 }, { 4, 4.2, 5, 5.2, 6, 6.2, 7, 7.2 } },
    };

    // Kick beats 0 to 3 and 8 to 11 are scene 0's quarters in bars 1 and 3; 4.5 is scene 1's step
    // 2 at 1/16. Without polymeter the snare's steps 0 and 1 land at 4 and 4.25; with five steps
    // over L = 4 they fall 0.2 apart on every beat of bar 2.
    for (const auto& c : cases)
        for (const int blockSize : { 64, 1000, 4096 })
        {
            SequencerHost host;
            auto& drum = host.drum;
            drum.polymeterOn = c.polymeter;
            drum.polyPhaseSync = c.sync;
            drum.patterns[1][0][2] = 1;
            drum.patterns[1][1][0] = 1;
            drum.patterns[1][1][1] = 1;
            drum.laneStepsPerScene[1][1] = 5;
            drum.laneLengthsPerScene[1][1] = 4;
            // The chain becomes scene 0 then scene 1, a bar each, and repeats, so bar 3 is scene 0
            // again.
            drum.insertChainSlot (1, 1, 1);

            // The entry after the boundary plays from its own first sample: scene 0's next downbeat never sounds.
            const auto hits = hitSamples (drum, { 0.0, 120.0, 44100.0, blockSize, 264600, true });
            EXPECT_EQ (hits[0], samplesOfBeats (c.kickBeats)) << c.what << ", blocks of " << blockSize;
            EXPECT_EQ (hits[1], samplesOfBeats (c.snareBeats)) << c.what << ", blocks of " << blockSize;
        }
}

TEST (SceneChange, ConsecutiveEntriesOfOneSceneAreNoSceneChange)
{
    // Lane 0 loops every 0.75 beats while an entry lasts 4: a re-anchor at beat 4 would replay step 0.
    for (const int secondScene : { 2, 3 })
    {
        SequencerHost host;
        auto& drum = host.drum;
        drum.polymeterOn = true;
        drum.polyPhaseSync = true;
        host.clearPatterns();
        for (const int scene : { 2, 3 })
        {
            drum.patterns[scene][0][0] = 1;
            // Three steps over three 16ths: lane 0 loops every 0.75 beats, a step each 0.25.
            drum.laneStepsPerScene[scene][0] = 3;
            drum.laneLengthsPerScene[scene][0] = 3;
        }
        drum.setChainSlot (0, 2, 1);
        // Slot 0 plays scene 2 for a bar; slot 1 plays scene 2 again or scene 3.
        drum.insertChainSlot (1, secondScene, 1);

        // The first block anchors lane 0 at 3.61 and plays its step 0; the next loop would start at 4.36.
        const auto starts = steadyBlockStarts (3.61, 120.0, 44100.0, 882, 15); // 0.04 beats per block
        // Blocks advance 0.04 beats, so the first start at or after 4.0 is 3.61 + 10 × 0.04 =
        // 4.01, block 10.
        const int atBoundary = firstBlocksAtOrAfter (starts, { 4.0 }).front();
        // Repeating scene 2 keeps the anchor, so only block 0 fires; scene 3 re-anchors at 4.0 and
        // fires in block 10.
        const auto expected = secondScene == 2 ? std::vector<int> { 0 } : std::vector<int> { 0, atBoundary };

        EXPECT_EQ (blocksThatFire (drum, starts, 0, true), expected) << "second entry plays scene " << secondScene;
    }
}

TEST (SceneChange, HostSceneOverrideAnchorsAtTheBlockAndTheChainKeepsMoving)
{
    SequencerHost host;
    auto& drum = host.drum;
    drum.polymeterOn = true;
    drum.polyPhaseSync = true;
    host.clearPatterns();
    // Only scene 5 has a step, lane 3's step 0, so a hit shows the override took effect.
    drum.patterns[5][3][0] = 1;
    drum.setChainSlot (0, 0, 1);
    drum.insertChainSlot (1, 1, 1);

    // The audio callback's order: arranger first, then the host's choice wins.
    auto runBlock = [&] (double ppq)
    {
        drum.tickArranger (ppq, true);
        if (const int scene = drum.hostScene.load(); scene >= 0)
        {
            drum.playingScene.exchange (scene);
            // Clearing slotStartValid makes the clock anchor at the block's own position, which is
            // why the anchor below is 3.3 and not a chain slot start.
            drum.slotStartValid = false;
        }
        drum.beginBlock();
        drum.process (true, ppq, false, false);
    };

    runBlock (1.0);
    drum.hostScene = 5;
    runBlock (3.3);
    EXPECT_TRUE (stepFired (drum, 3));
    EXPECT_DOUBLE_EQ (drum.phaseAnchor, 3.3);
    // At 3.3 the chain is still in its first one-bar slot.
    EXPECT_EQ (drum.chainPosition.load(), 0);

    // Beat 4.5 is past the first slot's bar: the chain moves to slot 1 while the override keeps
    // scene 5 playing.
    runBlock (4.5);
    EXPECT_EQ (drum.playingScene.load(), 5);
    EXPECT_EQ (drum.chainPosition.load(), 1);
}

//==============================================================================
TEST (ClockReset, ResetWithoutTailsSilencesLanesButNotPadsOrPreview)
{
    SequencerHost host;
    host.runBlock (true, 0.0, false, false);
    host.drum.triggerLiveHit (0, 1.0f);
    host.drum.padVoices[1].active = true;
    host.drum.auditionVoiceActive = true;
    host.drum.arrangerAnchor = 2.0;

    // reset (false) drops lane voices and their tails at once, with no fade.
    host.drum.reset (false);
    EXPECT_FALSE (host.drum.voiceActive[0]);
    EXPECT_FALSE (host.drum.retriggerTails[0].active);
    EXPECT_DOUBLE_EQ (host.drum.voicePositions[0], 0.0);
    EXPECT_EQ (host.drum.lastSteps[0], -1);
    EXPECT_EQ (host.drum.lastScene, -1);
    EXPECT_FALSE (host.drum.slotStartValid);
    EXPECT_DOUBLE_EQ (host.drum.arrangerAnchor.load(), 0.0);
    // Pad voices and the preview are left sounding by this reset.
    EXPECT_TRUE (host.drum.padVoices[1].active);
    EXPECT_TRUE (host.drum.auditionVoiceActive);
}

TEST (ClockDefaults, FreshEngineHoldsTheDocumentedDefaults)
{
    SequencerHost host;
    const auto& drum = host.drum;

    for (int scene = 0; scene < DrumProcessor::NUM_DRUM_PATTERNS; ++scene)
        for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
        {
            EXPECT_EQ (drum.laneStepsPerScene[scene][lane].load(), 16);
            EXPECT_EQ (drum.laneLengthsPerScene[scene][lane].load(), 16);
            for (int step = 0; step < DrumProcessor::NUM_STEPS; ++step)
            {
                // Default pattern: kick on steps 0, 4, 8 and 12 of scene 0 lane 0, every other
                // step off, every velocity 1.
                const bool kick = scene == 0 && lane == 0 && step < 16 && step % 4 == 0;
                EXPECT_EQ (drum.patterns[scene][lane][step].load(), kick ? 1 : 0);
                EXPECT_EQ (drum.velocities[scene][lane][step].load(), 1.0f);
            }
        }

    // Every chain entry, in use or not, holds scene 0 for one bar.
    for (const auto& entry : drum.chain)
        EXPECT_TRUE (entry.scene == 0 && entry.bars == 1);

    EXPECT_EQ (drum.chainCount.load(), 1);
    // -1 stands for no chain position, host scene or audition lane yet.
    EXPECT_EQ (drum.chainPosition.load(), -1);
    EXPECT_EQ (drum.hostScene.load(), -1);
    EXPECT_EQ (drum.auditionLane.load(), -1);
    EXPECT_EQ (drum.auditionPlayhead.load(), -1.0f);
    EXPECT_EQ (drum.auditionVoiceLane, -1);
    EXPECT_TRUE (drum.polyPhaseSync.load());
    EXPECT_FALSE (drum.polymeterOn.load());
    EXPECT_EQ (drum.lastScene, -1);

    for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
    {
        EXPECT_EQ (drum.lastSteps[lane], -1);
        EXPECT_EQ (drum.hitCounters[lane].load(), 0);
        EXPECT_EQ (drum.uiHitRequests[lane].load(), 0.0f);
        EXPECT_FLOAT_EQ (drum.retriggerTails[lane].velocity, 1.0f);
        EXPECT_FLOAT_EQ (drum.padVoices[lane].tail.velocity, 1.0f);
        EXPECT_FALSE (drum.starModes[lane]);
    }

    EXPECT_TRUE (drum.formatManager.getNumKnownFormats() > 0);
}

//==============================================================================
TEST (ClockRealTime, ClockArrangerAndLiveHitsNeverAllocate)
{
    SequencerHost host;
    auto& drum = host.drum;
    host.setSwing (0.4f);
    drum.setChainSlot (0, 0, 1);
    drum.insertChainSlot (1, 3, 2);
    drum.patterns[3][4][0] = 2;
    drum.setLaneStarModeRaw (4, true);

    // Counts allocations from here on; setup above may allocate freely.
    AllocationCounterScope allocations;

    for (const bool polymeter : { false, true })
    {
        drum.polymeterOn = polymeter;
        for (int block = 0; block < 2000; ++block)
        {
            // 0.0116 beats a block, so 2000 blocks cover about 23 beats, several chain entries of
            // one and two bars.
            const double ppq = block * 0.0116;
            drum.drainUiHitRequests();
            // The arranger runs every third block and the editing-scene follow otherwise, so both
            // scene paths are exercised.
            if (block % 3 == 0)
                drum.tickArranger (ppq, true);
            else
                drum.followEditingScene();
            drum.beginBlock();
            // Every 500 blocks, block 7 is applying and block 9 lands, so each load path runs
            // repeatedly.
            drum.process (true, ppq, block % 500 == 7, block % 500 == 9);
            drum.triggerLiveHit (block % 8, 0.7f);
            drum.capturePadTail (block % 8);
            drum.captureAuditionTail();
        }

        // Edge paths: a stopped block, a NaN position with a landing, and the arranger given NaN
        // and a stopped transport.
        drum.process (false, 0.0, false, false);
        drum.process (true, kNaN, false, true);
        drum.tickArranger (kNaN, true);
        drum.tickArranger (0.0, false);
    }

    // Not one allocation across both polymeter modes.
    EXPECT_EQ (allocations.count(), 0u);
}

//==============================================================================
TEST (SequencerThreads, MessageThreadEditsWhileTheClockRunsShareOnlyAtomicWords)
{
    // Run under the thread sanitizer build to prove it; the plain build proves it does not crash.
    SequencerHost host;
    auto& drum = host.drum;
    // Slots hold audio, so voices started here play real samples.
    drum.loadSamplesFromBinaryData();
    drum.polymeterOn = true;

    std::atomic<bool> stop { false };
    std::atomic<int> lockedBlocks { 0 };

    std::thread audio ([&]
    {
        for (int block = 0; ! stop.load(); ++block)
        {
            const double ppq = block * 0.05;
            drum.drainUiHitRequests();
            drum.tickArranger (ppq, true);
            drum.beginBlock();
            drum.process (true, ppq, false, false);

            // tryEnter stands for a render that skips its block when the lock is busy; under the
            // lock, a voice whose slot audio is empty is switched off.
            if (drum.sampleLock.tryEnter())
            {
                for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
                    if (drum.voiceActive[lane] && drum.slots[lane][drum.voiceSlots[lane]].audio.getNumSamples() == 0)
                        drum.voiceActive[lane] = false;
                drum.sampleLock.exit();
                ++lockedBlocks;
            }
        }
    });

    // At least 300 rounds of edits, and on until the audio thread has rendered blocks among them: on a busy machine
    // the edits could otherwise all be over before the audio thread's first block.
    const auto giveUpAt = juce::Time::getMillisecondCounter() + 10000;
    // Edits continue past round 300 until 20 locked blocks have run or 10 s have passed.
    for (int round = 0; round < 300 || (lockedBlocks.load() < 20 && juce::Time::getMillisecondCounter() < giveUpAt);
         ++round)
    {
        const int lane = round % DrumProcessor::NUM_LANES;
        // Writes across all 16 scenes and 32 steps, with values 0 to 4 and velocities 0 to 0.9.
        drum.patterns[round % 16][lane][round % 32] = round % 5;
        drum.velocities[round % 16][lane][round % 32] = (float) (round % 10) / 10.0f;
        // Step counts 2 to 32 and lengths 3 to 16, all within the clamped ranges.
        drum.laneStepsPerScene[round % 16][lane] = 2 + round % 31;
        drum.laneLengthsPerScene[round % 16][lane] = 3 + round % 14;
        drum.slots[lane][round % 4].startMs = (float) (round % 50);
        drum.setSampleIndex (lane, round % 4);
        drum.setLaneStarMode (lane, round % 3 == 0);
        drum.uiHitRequests[lane] = 0.5f;
        drum.setEditingScene (round % 16);

        // Inserts and deletes alternate, so the chain grows and shrinks while the arranger reads
        // it.
        if (round % 2 == 0)
            drum.insertChainSlot (round % 7, round % 16, 1 + round % 8);
        else
            drum.deleteChainSlot (round % 5);

        // Every tenth round replaces, clears and resets slots the audio thread may be playing.
        if (round % 10 == 0)
        {
            drum.setSlotFromBaked (lane, round % 4, (round / 10) % 4);
            drum.clearSlot (lane, (round + 1) % 4);
            drum.resetSlotToDefault (lane, (round + 1) % 4);
        }

        std::this_thread::yield();
    }

    // On a loaded machine the audio thread may not have had its turn yet: let it finish a locked block first.
    for (int waited = 0; waited < 5000 && lockedBlocks.load() == 0; ++waited)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    // Set only after a locked block, so the audio thread has run beside the edits.
    stop = true;
    audio.join();

    EXPECT_GT (lockedBlocks.load(), 0);
    // Through all inserts and deletes, the chain holds between 1 and MAX_CHAIN_SLOTS entries.
    EXPECT_GE (drum.chainCount.load(), 1);
    EXPECT_LE (drum.chainCount.load(), DrumProcessor::MAX_CHAIN_SLOTS);
}
