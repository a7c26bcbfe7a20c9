/*
 * Tests of the reverb bus, each on a fresh FxRig whose kick lane sends only to the reverb in the
 * mode under test. Each test renders an impulse, a sine or a constant through the rig and measures
 * the returns that the section adds to an otherwise empty main bus. One test changes a setting
 * part way through a run instead. The checks cover when the wet sound starts after the pre-delay,
 * how the Ducked mode reacts to the lane sum, the gate's hold and cut, Shimmer's bounds, and a
 * tail surviving a mode change.
 */
#include "FxTestRig.h"

#include <gtest/gtest.h>

namespace
{
// Call before rendering. The mode index is passed as a float because every parameter is set
// through its float value.
void sendToReverbOnly (FxRig& rig, int mode)
{
    rig.set (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::delaySend), 0.0f);
    rig.set (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::verbSend), 1.0f);
    rig.set (ParamIds::verbMode, (float) mode);
}

// RMS over [from, to), summed in double. The max keeps an empty window from dividing by zero, so
// it returns 0.
double rms (const std::vector<float>& x, int from, int to)
{
    double e = 0.0;
    for (int i = from; i < to; ++i)
        e += (double) x[(size_t) i] * x[(size_t) i];
    return std::sqrt (e / std::max (1, to - from));
}
} // namespace

TEST (FxReverb, FirstHitAfterPrepareReturnsNothingDryAndStartsAfterThePreDelay)
{
    // The reverb's shortest comb is 1116 samples at 44.1 kHz: the wet sound cannot start earlier than that after
    // the pre-delay. Anything before it would be dry signal leaking onto the return.
    struct Case { float preMs; int preSamples; };
    // Expected samples are ms × 44.1, so 20 ms gives 882 and 100 ms gives 4410. The last case
    // expects 8816 rather than 200 × 44.1 = 8820.
    const Case delays[] { { 0.0f, 0 }, { 20.0f, 882 }, { 100.0f, 4410 }, { 200.0f, 8816 } };   // 200 ms is clamped

    for (int mode = 0; mode < ReverbBus::numModes; ++mode)
    {
        for (const auto& d : delays)
        {
            FxRig rig;
            sendToReverbOnly (rig, mode);
            rig.set (ParamIds::verbPreDelay, d.preMs);
            // The rig's constructor has already prepared the section once; this second call comes
            // after the mode and pre-delay are set.
            rig.fx.prepare (44100.0, 512);   // the hit is the first thing after preparation

            // The key source is a constant zero, so the lane sum that keys the Ducked mode stays
            // silent. The length runs past the checked window, which ends at preSamples + 1300.
            const auto out = rig.render (d.preSamples + 4000, FxRig::impulseAt (0), 0, 1.0f, FxRig::constant (0.0f));
            // firstNonZero returns -1 when a channel is silent throughout, which then fails the
            // lower bound.
            const auto onset = std::min (out.firstNonZero (out.left), out.firstNonZero (out.right));

            // The window brackets the 1116-sample comb. For 100 ms the onset must fall in [5510,
            // 5710), and 4410 + 1116 = 5526 lies inside it.
            EXPECT_GE (onset, d.preSamples + 1100) << "mode " << mode << " pre " << d.preMs;
            EXPECT_LT (onset, d.preSamples + 1300) << "mode " << mode << " pre " << d.preMs;
        }
    }
}

TEST (FxReverb, DuckedReturnFallsSilentWhileTheLanesAreLoud)
{
    // A long tail from one hit; the lanes then play loudly from 2000 to 20000 without sending.
    const auto render = [] (int mode, float duck)
    {
        FxRig rig;
        sendToReverbOnly (rig, mode);
        rig.set (ParamIds::verbSize, 1.0f);
        rig.set (ParamIds::verbDucking, duck);
        // The lane carries only the impulse; the loud 0.5 key reaches the Ducked reverb through
        // the lane sum, not through the sends.
        return rig.render (30000, FxRig::impulseAt (0), 0, 1.0f, FxRig::constant (0.5f, 2000, 20000));
    };

    const auto hall = render (ReverbBus::hall, 0.5f);
    // Hall is rendered with ducking at 0.5, so this equality also requires Hall to ignore the
    // ducking amount.
    const auto unducked = render (ReverbBus::ducked, 0.0f);
    const auto ducked = render (ReverbBus::ducked, 1.0f);

    EXPECT_EQ (unducked.left, hall.left) << "duck 0 leaves the return untouched";
    // The tail has started (after about 1116 samples) but the key has not, so the return must
    // still be audible.
    EXPECT_GT (rms (ducked.left, 1200, 2000), 1.0e-4) << "audible before the lanes play";
    // The window starts 200 samples after the key starts, leaving time for the duck to close. peak
    // reads both channels.
    EXPECT_EQ (ducked.peak (2200, 20000), 0.0f) << "full duck silences the return while the lanes are loud";
    EXPECT_GT (rms (ducked.left, 25000, 30000), 0.3 * rms (hall.left, 25000, 30000)) << "and it comes back";
}

TEST (FxReverb, GateHoldsThenCutsInputAndReturn)
{
    const auto render = [] (int mode)
    {
        FxRig rig;
        sendToReverbOnly (rig, mode);
        rig.set (ParamIds::verbSize, 1.0f);
        // 150 ms × 44.1 = 6615 samples.
        rig.set (ParamIds::verbGateHold, 150.0f);   // 6615 samples
        return rig.render (20000, rig.sine (0.5f, 220.0, 0, 2000));
    };

    const auto hall = render (ReverbBus::hall);
    const auto gated = render (ReverbBus::gated);

    const auto held = rms (gated.left, 4000, 8000);
    // The window starts at the end of the input (2000), plus the hold (6615), plus 3600 samples
    // (about 82 ms), which is sample 12215.
    const auto cut = rms (gated.left, 2000 + 6615 + 3600, 20000);

    EXPECT_GT (held, 0.01);
    EXPECT_LT (cut, 0.01 * held) << "closed about 80 ms after the hold";
    EXPECT_GT (rms (hall.left, 2000 + 6615 + 3600, 20000), 0.1 * held) << "without the gate the tail rings on";
}

TEST (FxReverb, ShimmerAtZeroAmountSoundsLikeHallAndStaysBoundedAtFull)
{
    const auto render = [] (int mode, float shimmer)
    {
        FxRig rig;
        sendToReverbOnly (rig, mode);
        rig.set (ParamIds::verbSize, 1.0f);
        rig.set (ParamIds::verbDecay, 1.0f);
        rig.set (ParamIds::verbShimmer, shimmer);
        return rig.render (10 * 44100, rig.sine (0.8f, 330.0, 0, 44100));
    };

    const auto hall = render (ReverbBus::hall, 0.0f);
    EXPECT_EQ (render (ReverbBus::shimmer, 0.0f).left, hall.left);

    const auto full = render (ReverbBus::shimmer, 1.0f);
    // ASSERT stops here on a NaN or infinity, before the comparisons below could pass or fail by
    // accident.
    ASSERT_TRUE (full.allFinite());
    EXPECT_NE (full.left, hall.left);
    // Ten seconds with decay at 1 and full shimmer must stay below 20.
    EXPECT_LT (full.peak (0, 10 * 44100), 20.0f);
}

TEST (FxReverb, ModeChangeKeepsTheTail)
{
    FxRig rig;
    sendToReverbOnly (rig, ReverbBus::hall);
    rig.set (ParamIds::verbSize, 1.0f);
    const auto before = rig.render (8192, FxRig::impulseAt (0));

    rig.set (ParamIds::verbMode, (float) ReverbBus::room);
    // An empty LaneSource feeds nothing, so only the tail of the earlier hit can sound.
    const auto after = rig.render (2048, {});

    EXPECT_GT (rms (before.left, 6000, 8192), 0.0);
    // The first block after the switch must keep at least 20% of the last block before it.
    EXPECT_GT (rms (after.left, 0, 512), 0.2 * rms (before.left, 7680, 8192));
}
