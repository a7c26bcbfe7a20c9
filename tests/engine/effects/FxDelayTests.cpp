/*
 * Checks the delay bus at three levels. Static tempo-to-samples conversion goes through
 * DelayBus::targetSamples, whole-signal behaviour goes through the rig, and the time glide is read
 * from a bare DelayBus. Rig tests route the kick lane only into the delay bus, render an impulse
 * or a sine, and read the left and right outputs. The glide test calls prepare once, then process
 * per block, and reads getCurrentDelay after each call; clear resets the glide state between
 * passages.
 */
#include "FxTestRig.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// These feed broken tempos and free times. A non-finite tempo must act as 120 BPM, and a NaN free
// time as the shortest delay.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

/** Delay into the delay bus only, single echo unless feedback is raised. */
void sendToDelayOnly (FxRig& rig, float feedback = 0.0f)
{
    // Delay send full and reverb send zero. With the rig's routing, the first non-zero output
    // sample is therefore the echo itself.
    rig.set (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::delaySend), 1.0f);
    rig.set (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::verbSend), 0.0f);
    rig.set (ParamIds::delayFeedback, feedback);
}
} // namespace

TEST (FxDelay, TimesInSamplesForSyncedAndFreeModes)
{
    struct Case { int mode; int index; float freeMs; double bpm; double rate; float expected; };
    // Worked values: "1/8." at 120 BPM is 0.75 of a 0.5 s beat, 0.375 s × 44100 = 16537.5. Index
    // 11 at 20 BPM gives 12 s, clamped to 176400 − 8 = 176392. "1/16" at a tempo of 10 raised to
    // 20 is 0.25 × 3 s = 33075.
    const Case cases[] {
        { DelayBus::normal,   4,  350.0f, 120.0,  44100.0, 16537.5f },   // "1/8." default: 0.375 s
        { DelayBus::normal,   0,  350.0f, 120.0,  44100.0, 5512.5f },    // "1/16"
        { DelayBus::normal,   2,  350.0f, 120.0,  44100.0, 3675.0f },    // "1/16T"
        { DelayBus::pingPong, 3,  350.0f, 120.0,  44100.0, 11025.0f },   // "1/8"
        { DelayBus::tape,     4,  350.0f, 120.0,  48000.0, 18000.0f },
        { DelayBus::normal,   11, 350.0f, 20.0,   44100.0, 176392.0f },  // 12 s, clamped to 4 s - 8 samples
        { DelayBus::normal,   0,  350.0f, 10.0,   44100.0, 33075.0f },   // tempo clamped up to 20
        { DelayBus::normal,   6,  350.0f, 5000.0, 44100.0, 2648.6487f }, // tempo clamped down to 999
        { DelayBus::free,     4,  5.0f,   120.0,  44100.0, 220.5f },
        { DelayBus::free,     4,  0.01f,  120.0,  44100.0, 1.0f },       // under one sample
        { DelayBus::free,     4,  350.0f, 1.0,    44100.0, 15435.0f },   // Free ignores the tempo
        { DelayBus::normal,   4,  350.0f, (double) kNaN, 44100.0, 16537.5f },   // non-finite tempo: 120
        { DelayBus::normal,   4,  350.0f, (double) kInf, 44100.0, 16537.5f },
        { DelayBus::normal,   4,  350.0f, -(double) kInf, 44100.0, 16537.5f },
        { DelayBus::free,     4,  kNaN,   120.0,  44100.0, 1.0f },       // non-finite time: the shortest
        { DelayBus::free,     4,  kInf,   120.0,  44100.0, 176392.0f },  // the longest
        { DelayBus::normal,   99, 350.0f, 120.0,  44100.0, 88200.0f },   // index clamped to "1/1"
    };

    // A 0.01-sample tolerance, so fractional delays such as 16537.5 must come out unrounded.
    for (const auto& c : cases)
        EXPECT_NEAR (DelayBus::targetSamples (c.mode, c.index, c.freeMs, c.bpm, c.rate), c.expected, 0.01f)
            << "mode " << c.mode << " index " << c.index << " bpm " << c.bpm;
}

TEST (FxDelay, FirstEchoArrivesAfterTheDelayTimeAtFullBand)
{
    struct Case { int mode; int index; float freeMs; double bpm; int echoAt; };
    const Case cases[] {
        { DelayBus::normal, 3, 350.0f, 120.0, 11025 },   // "1/8" at 120 BPM
        { DelayBus::normal, 6, 350.0f, 147.0, 18000 },   // "1/4" at 147 BPM
        { DelayBus::free,   4, 100.0f, 120.0, 4410 },
        { DelayBus::free,   4, 100.0f, (double) kNaN, 4410 },
        { DelayBus::normal, 3, 350.0f, (double) kNaN, 11025 },   // a broken tempo plays as 120 BPM
    };

    for (const auto& c : cases)
    {
        FxRig rig;
        sendToDelayOnly (rig);
        rig.set (ParamIds::delayMode, (float) c.mode);
        rig.set (ParamIds::delayTime, (float) c.index);
        rig.set (ParamIds::delayFree, c.freeMs);
        rig.set (ParamIds::delayTone, 0.0f);   // the tone acts on the feedback only
        rig.bpm = c.bpm;

        // The extra 2048 samples leave a window after the echo where feedback 0 must give exact
        // silence.
        const auto out = rig.render (c.echoAt + 2048, FxRig::impulseAt (0));

        ASSERT_TRUE (out.allFinite());
        EXPECT_EQ (out.firstNonZero (out.left), c.echoAt) << "mode " << c.mode;
        // An echo of exactly 1.0 means the first pass is neither attenuated nor filtered.
        EXPECT_FLOAT_EQ (out.left[(size_t) c.echoAt], 1.0f);
        EXPECT_FLOAT_EQ (out.right[(size_t) c.echoAt], 1.0f);
        EXPECT_EQ (out.peak (c.echoAt + 1, (int) out.left.size()), 0.0f) << "feedback 0 gives a single echo";
    }
}

TEST (FxDelay, PingPongStartsLeftAndAlternatesButMonoPlaysNormal)
{
    // A "1/8" at 120 BPM is 0.25 s, 44100 × 0.25 = 11025 samples.
    constexpr int d = 11025;   // "1/8" at 120 BPM

    struct Case { int mainChannels; bool secondEchoOnLeft; };
    for (const auto c : { Case { 2, false }, Case { 1, true } })
    {
        FxRig rig;
        rig.mainChannels = c.mainChannels;
        sendToDelayOnly (rig, 1.0f);
        rig.set (ParamIds::delayMode, (float) DelayBus::pingPong);
        rig.set (ParamIds::delayTime, 3.0f);
        rig.set (ParamIds::delayTone, 1.0f);

        // Four echo periods plus margin, so both sides see two echoes each.
        const auto out = rig.render (4 * d + 1000, FxRig::impulseAt (0));
        auto energy = [&out] (const std::vector<float>& x, int from, int to)
        {
            double e = 0.0;
            for (int i = from; i < to; ++i)
                e += (double) x[(size_t) i] * x[(size_t) i];
            return e;
        };

        if (c.mainChannels == 2)
        {
            // Left at d and 3d, right at 2d and 4d, each side silent while the other echoes.
            EXPECT_GT (energy (out.left, d, d + 200), 0.5);
            // The lower thresholds on later echoes allow for the feedback path's loss. Exact zeros
            // prove the sides never overlap.
            EXPECT_EQ (energy (out.right, 0, 2 * d), 0.0);
            EXPECT_EQ (energy (out.left, d + 1, 3 * d), 0.0);
            EXPECT_GT (energy (out.right, 2 * d, 2 * d + 200), 0.1);
            EXPECT_GT (energy (out.left, 3 * d, 3 * d + 200), 0.05);
            EXPECT_EQ (energy (out.right, 2 * d + 200, 4 * d), 0.0);
            EXPECT_GT (energy (out.right, 4 * d, 4 * d + 200), 0.01);
        }
        else
        {
            // With one main channel, the second echo (2d) lands on the same side instead of
            // switching sides.
            EXPECT_GT (energy (out.left, d, d + 200), 0.5);
            EXPECT_GT (energy (out.left, 2 * d, 2 * d + 200), 0.1) << "a mono bus echoes on its one side";
        }
    }
}

TEST (FxDelay, TimeChangeGlidesOverEightyMillisecondsButNotAfterAClear)
{
    DelayBus delay;
    // At 44100 Hz, 100 ms is 4410 samples and 200 ms is 8820.
    delay.prepare (44100.0);
    std::vector<float> left (512, 0.0f), right (512, 0.0f);
    DelaySettings s;
    s.mode = DelayBus::free;
    s.freeMs = 100.0f;

    delay.process (left.data(), right.data(), 512, s, 120.0, true);
    EXPECT_FLOAT_EQ (delay.getCurrentDelay(), 4410.0f) << "the first block takes its time at once";

    s.freeMs = 200.0f;
    delay.process (left.data(), right.data(), 512, s, 120.0, true);
    const auto midway = delay.getCurrentDelay();
    EXPECT_GT (midway, 4410.0f);
    EXPECT_LT (midway, 8820.0f);
    // The glide is linear in samples: one block of 512 covers 512/3528 of the 4410-sample jump,
    // about 5050.
    EXPECT_NEAR (midway, 4410.0f + 4410.0f * 512.0f / 3528.0f, 1.0f);   // 80 ms = 3528 steps

    // Eight blocks in all (4096 samples) exceed the 3528-step glide, so the delay must sit exactly
    // on 8820.
    for (int b = 0; b < 7; ++b)
        delay.process (left.data(), right.data(), 512, s, 120.0, true);
    EXPECT_FLOAT_EQ (delay.getCurrentDelay(), 8820.0f);

    // Clear drops the glide state, so the next block behaves like the first one after prepare.
    delay.clear();
    s.freeMs = 50.0f;
    delay.process (left.data(), right.data(), 512, s, 120.0, true);
    EXPECT_FLOAT_EQ (delay.getCurrentDelay(), 2205.0f) << "after a clear the new time is taken without glide";
}

TEST (FxDelay, FullFeedbackStaysBoundedInEveryMode)
{
    for (int mode = 0; mode < DelayBus::numModes; ++mode)
    {
        FxRig rig;
        sendToDelayOnly (rig, 1.0f);
        rig.set (ParamIds::delayMode, (float) mode);
        // Index 0 is the shortest synced time, "1/16", which gives the most feedback passes in 10
        // s.
        rig.set (ParamIds::delayTime, 0.0f);
        rig.set (ParamIds::delayTone, 1.0f);

        const auto out = rig.render (10 * 44100, rig.sine (4.0f, 110.0));

        ASSERT_TRUE (out.allFinite()) << "mode " << mode;
        // The bound of 80 is twenty times the sine's amplitude of 4. It catches runaway growth,
        // not the exact level.
        EXPECT_LT (out.peak (0, (int) out.left.size()), 4.0f * 10.0f * 2.0f) << "mode " << mode;
    }
}
