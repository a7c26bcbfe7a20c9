// Every effect of the machine is heard in the standalone application: the short kick on the downbeat is
// recorded dry, then with one effect switched on, and the two recordings must differ the way that effect
// changes a sound.

#include "StandaloneFixture.h"

#include <functional>
#include <iostream>

namespace
{
using namespace SignalChecks;

constexpr int kPeriod = StandaloneRig::kPeriod;
constexpr int kTakeLength = StandaloneRig::kSampleRate / 2; // the downbeat's hit up to the next beat
constexpr int kHitEnds = 9000;    // the kick, cut to 10 % of its 1.74 s (7700 samples), has ended well before this
constexpr int kBeforeNext = 21500; // the next hit comes at one beat, 22050 samples, or the period after it

struct Take
{
    std::vector<float> channels[2];
};

/** One effect switched on, and what it must do to the kick (checked on each channel). */
struct EffectCase
{
    const char* name;
    std::vector<std::pair<juce::String, float>> settings;
    std::function<void (const float* dry, const float* wet)> expectHeard;
};

void PrintTo (const EffectCase& effect, std::ostream* out) { *out << effect.name; }

void expectNoTail (const float* wet, const char* what)
{
    EXPECT_LT (peak (wet, kHitEnds, kBeforeNext), 1.0e-3f) << what << " must not ring on after the hit";
}

void expectWaveformChanged (const float* dry, const float* wet, const char* what)
{
    const auto residual = shapeResidual (wet, dry, 0, kHitEnds);
    std::cout << what << ": waveform residual " << residual << std::endl;
    EXPECT_GT (residual, 0.05f) << what << " leaves the kick's waveform as it was";
    expectNoTail (wet, what);
}

const EffectCase effectCases[] = {
    { "KickDrive", { { DrumLanes::paramId (DrumLanes::kick, LaneSuffix::drive), 1.0f } },
      [] (const float* dry, const float* wet) { expectWaveformChanged (dry, wet, "the lane drive"); } },
    { "MasterDrive", { { ParamIds::masterDrive, 1.0f } },
      [] (const float* dry, const float* wet) { expectWaveformChanged (dry, wet, "the master drive"); } },
    { "KickDelay",
      { { DrumLanes::paramId (DrumLanes::kick, LaneSuffix::delaySend), 1.0f },
        { ParamIds::delayTime, 3.0f /* 1/8 */ },
        { ParamIds::delayFeedback, 0.0f } },
      [] (const float* dry, const float* wet)
      {
          // An eighth at 120 BPM: the echo starts 11025 samples after the hit, where the dry take is silent.
          const auto echo = firstAbove (wet, kHitEnds, kBeforeNext, 1.0e-3f);
          const auto echoLevel = peak (wet, 11025 - kPeriod, 11025 + 4000);
          const auto hitLevel = peak (dry, 0, kHitEnds);
          std::cout << "delay: echo at " << echo << ", level " << echoLevel / hitLevel << " of the hit" << std::endl;
          EXPECT_EQ (peak (dry, kHitEnds, kBeforeNext), 0.0f);
          EXPECT_NEAR ((double) echo, 11025.0, 64.0);
          EXPECT_GT (echoLevel, 0.1f * hitLevel);
          EXPECT_LT (peak (wet, 11025 + 8000, kBeforeNext), 1.0e-3f) << "no feedback was asked for";
      } },
    { "KickReverb", { { DrumLanes::paramId (DrumLanes::kick, LaneSuffix::verbSend), 1.0f } },
      [] (const float* dry, const float* wet)
      {
          const auto early = rms (wet, kHitEnds, kHitEnds + 4000);
          const auto late = rms (wet, kBeforeNext - 4000, kBeforeNext);
          std::cout << "reverb: tail rms " << early << " then " << late << std::endl;
          EXPECT_EQ (peak (dry, kHitEnds, kBeforeNext), 0.0f);
          EXPECT_GT (early, 1.0e-3f) << "no reverb tail after the hit";
          EXPECT_LT (late, early) << "the tail does not decay";
          EXPECT_GT (late, 0.0f) << "the tail stops short";
      } },
    { "MasterCompressor", { { ParamIds::masterComp, 1.0f } },
      [] (const float* dry, const float* wet)
      {
          // A compressor's gain follows the level: from the attack into the body of the kick it changes,
          // where a plain change of level would stay the same.
          const auto spread = gainSpreadDb (wet, dry, 0, kHitEnds, 441);
          std::cout << "compressor: gain spread " << spread << " dB, peak " << peak (dry, 0, kHitEnds) << " -> "
                    << peak (wet, 0, kHitEnds) << std::endl;
          EXPECT_GT (spread, 2.0f);
          expectNoTail (wet, "the compressor");
      } },
};

class EveryEffectIsHeard : public StandaloneOnJack, public ::testing::WithParamInterface<EffectCase>
{
protected:
    /** Starts the transport, records from the downbeat's block to the next beat and stops again. */
    void recordFromTheDownbeat (Take& take)
    {
        const auto start = rig.setPlaying (true);
        const auto end = start.last + kPeriod + kTakeLength;
        ASSERT_TRUE (rig.waitUntil (end));
        rig.setPlaying (false);

        // Both clients run once per period from the same cycle, so the blocks of the holder begin on multiples of
        // the period in the recording, and the downbeat's hit begins with its block: the takes align exactly.
        const auto hit = firstAbove (rig.channel (0), start.first, end, kSoundThreshold);
        ASSERT_LE (hit, start.last + 16) << "no hit on the downbeat";
        const auto downbeat = hit / kPeriod * kPeriod;

        for (int c = 0; c < 2; ++c)
            take.channels[c].assign (rig.channel (c) + downbeat, rig.channel (c) + downbeat + kTakeLength);
    }
};
} // namespace

TEST_P (EveryEffectIsHeard, InTheStandalone)
{
    const auto& effect = GetParam();
    rig.writeLanePattern (0, { 0, 4, 8, 12 });
    rig.shortenLaneSample (0, 10.0f);

    Take dry, wet;
    recordFromTheDownbeat (dry);
    ASSERT_FALSE (HasFatalFailure());
    ASSERT_GT (peak (dry.channels[0].data(), 0, kHitEnds), 0.1f);

    // The dry kick has no tail: a few periods after the stop the engine is idle again.
    ASSERT_TRUE (rig.waitUntil (rig.now() + 8 * kPeriod));
    for (const auto& [id, value] : effect.settings)
        ASSERT_TRUE (rig.set (id, value)) << id;
    auto& compMeter = rig.processor().fxSection.compGainReduction;
    compMeter.exchange (0.0f);

    recordFromTheDownbeat (wet);
    ASSERT_FALSE (HasFatalFailure());

    for (int c = 0; c < 2; ++c)
    {
        SCOPED_TRACE ("channel " + std::to_string (c));
        effect.expectHeard (dry.channels[c].data(), wet.channels[c].data());
    }

    // The editor's gain-reduction meter moves with the compressor only.
    const auto reductionDb = compMeter.exchange (0.0f);
    if (std::string (effect.name) == "MasterCompressor")
        EXPECT_GT (reductionDb, 3.0f);
    else
        EXPECT_LE (reductionDb, 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Standalone, EveryEffectIsHeard, ::testing::ValuesIn (effectCases),
                          [] (const auto& row) { return std::string (row.param.name); });
