#include "FxTestRig.h"

#include <gtest/gtest.h>

namespace
{
/** The compressor's static curve written out independently: 6 dB knee on the detector, 8 dB knee on the makeup. */
struct Expected
{
    double reductionDb, outputGain;
};

Expected expectedFor (double amount, double ratio, double mix, double dc)
{
    const auto threshold = -20.0 * std::pow (amount, 0.6);
    const auto slope = 1.0 - 1.0 / ratio;
    const auto level = 20.0 * std::log10 (std::abs (dc));
    const auto over = level - threshold;
    const auto reduction = over <= -3.0 ? 0.0 : over < 3.0 ? (over + 3.0) * (over + 3.0) * slope / 12.0 : over * slope;

    const auto x = -5.5 - threshold;
    const auto knee = x >= 4.0 ? x : x > -4.0 ? (x + 4.0) * (x + 4.0) / 16.0 : 0.0;
    const auto makeupDb = knee * slope + amount;

    return { reduction, (1.0 - mix) + std::pow (10.0, (makeupDb - reduction) / 20.0) * mix };
}

/** The lane's signal goes straight to the main bus, where the compressor works on it. */
void compressMain (FxRig& rig, float amount, float ratio, float mix)
{
    rig.addDryToMain = true;
    rig.set (ParamIds::masterComp, amount);
    rig.set (ParamIds::compRatio, ratio);
    rig.set (ParamIds::compMix, mix);
}
} // namespace

TEST (FxCompressor, StaticGainAndMeterForDcInput)
{
    struct Case { float amount, ratio, mix, dc; int channels; };
    const Case cases[] {
        { 1.0f, 4.0f, 1.0f, 0.5f, 2 },      // 14 dB over: 10.5 dB reduction, 11.875 dB makeup
        { 0.5f, 2.0f, 1.0f, 0.25f, 2 },     // inside the knee
        { 1.0f, 4.0f, 1.0f, 0.1122018f, 2 },// -19 dB: 1 dB into the knee
        { 1.0f, 4.0f, 1.0f, 0.01f, 2 },     // far below: makeup only
        { 1.0f, 4.0f, 0.5f, 0.5f, 2 },      // parallel
        { 1.0f, 4.0f, 1.0f, -0.5f, 2 },     // sign does not matter to the detector
        { 0.3f, 8.0f, 1.0f, 0.3f, 1 },      // mono bus
        { 0.8f, 20.0f, 0.0f, 0.7f, 2 },     // mix 0: untouched, meter 0
    };

    for (const auto& c : cases)
    {
        FxRig rig;
        rig.mainChannels = c.channels;
        compressMain (rig, c.amount, c.ratio, c.mix);

        rig.render (2 * 44100, FxRig::constant (c.dc), 0, 0.0f);
        rig.fx.compGainReduction.exchange (0.0f);
        const auto out = rig.render (512, FxRig::constant (c.dc), 0, 0.0f);

        const auto e = expectedFor (c.amount, c.ratio, c.mix, c.dc);
        EXPECT_NEAR (out.left.back(), c.dc * e.outputGain, 1.0e-4 * std::abs (c.dc * e.outputGain))
            << "amount " << c.amount << " dc " << c.dc;
        EXPECT_NEAR (rig.fx.compGainReduction.load(), e.reductionDb * c.mix, 1.0e-3)
            << "amount " << c.amount << " dc " << c.dc;
    }
}

TEST (FxCompressor, AmountZeroIsBitExactAndForgetsStoredReduction)
{
    FxRig rig;
    compressMain (rig, 1.0f, 4.0f, 1.0f);
    rig.render (44100, FxRig::constant (0.5f), 0, 0.0f);

    rig.set (ParamIds::masterComp, 0.0f);
    const auto off = rig.render (1024, FxRig::constant (0.5f), 0, 0.0f);
    for (const auto y : off.left)
        ASSERT_EQ (y, 0.5f);

    // Back on: the first sample carries the makeup but (almost) none of the old reduction.
    rig.set (ParamIds::masterComp, 1.0f);
    const auto on = rig.render (512, FxRig::constant (0.5f), 0, 0.0f);
    const auto makeup = std::pow (10.0, 11.875 / 20.0);
    EXPECT_NEAR (on.left.front(), 0.5 * makeup, 0.01);
}

TEST (FxCompressor, BypassFadesTheCompressedShareOverTenMilliseconds)
{
    FxRig rig;
    compressMain (rig, 1.0f, 4.0f, 1.0f);
    rig.render (2 * 44100, FxRig::constant (0.5f), 0, 0.0f);
    const auto compressed = 0.5 * expectedFor (1.0, 4.0, 1.0, 0.5).outputGain;

    rig.fx.compBypassed = true;
    rig.fx.compGainReduction.exchange (0.0f);
    const auto fading = rig.render (512, FxRig::constant (0.5f), 0, 0.0f);

    EXPECT_NEAR (fading.left[0], compressed + (0.5 - compressed) / 441.0, 1.0e-3);
    EXPECT_NEAR (fading.left[220], 0.5 * (compressed + 0.5), 2.0e-3);
    for (int i = 441; i < 512; ++i)
        ASSERT_EQ (fading.left[(size_t) i], 0.5f) << i;
    EXPECT_EQ (rig.fx.compGainReduction.load(), 0.0f) << "the meter falls with the fade";

    // The detector kept running: switching back needs no new attack, only the fade in.
    rig.fx.compBypassed = false;
    const auto back = rig.render (512, FxRig::constant (0.5f), 0, 0.0f);
    EXPECT_NEAR (back.left[500], compressed, 1.0e-4);
}

TEST (FxCompressor, ReleaseFollowsTheReleaseTime)
{
    FxRig rig;
    compressMain (rig, 1.0f, 4.0f, 1.0f);
    rig.set (ParamIds::compRelease, 100.0f);
    rig.render (2 * 44100, FxRig::constant (0.5f), 0, 0.0f);

    // Silence: level -120 dB, target 0 dB; the stored reduction falls by e every 4410 samples.
    rig.render (4410, FxRig::constant (0.0f), 0, 0.0f);
    rig.fx.compGainReduction.exchange (0.0f);
    rig.render (1, FxRig::constant (0.0f), 0, 0.0f);
    EXPECT_NEAR (rig.fx.compGainReduction.load(), expectedFor (1.0, 4.0, 1.0, 0.5).reductionDb / std::exp (1.0), 0.01);
}
