// A render must not depend on where the host's blocks begin. Lanes fall silent and wake again with every hit, and
// the effects sleep between sounds: whatever stands still meanwhile must stand still on the same sample whatever
// the block size, so that the next hit meets the same drive, crusher and tape wobble.

#include "support/BufferDifference.h"
#include "support/EngineHarness.h"

#include "engine/state/PresetManager.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
constexpr double kSampleRate = 44100.0;
constexpr int kLargeBlock = 2048;

/** A render of about `seconds` in blocks of `blockSize`, set up on a fresh harness by `setUp`. Every render of one
    length covers the same whole number of large blocks. */
std::unique_ptr<EngineHarness> render (int blockSize, double seconds, const std::function<void (EngineHarness&)>& setUp)
{
    auto h = std::make_unique<EngineHarness> (kSampleRate, blockSize);
    setUp (*h);
    h->prepare();
    h->render ((int) (seconds * kSampleRate) / kLargeBlock * kLargeBlock / blockSize);
    return h;
}

/** Closed hats on every beat, alone, through the lane's drive at full mix. */
std::function<void (EngineHarness&)> crushedHats (int character, float crush)
{
    return [=] (EngineHarness& h)
    {
        h.clearPattern();
        for (const int step : { 0, 4, 8, 12 })
            h.processor.drumProcessor.patterns[0][3][step] = 1;
        h.set (DrumLanes::paramId (DrumLanes::closedHat, LaneSuffix::drive), 0.5f);
        h.set (ParamIds::driveCharacter, (float) character);
        h.set (ParamIds::driveCrush, crush);
        h.set (ParamIds::driveMix, 1.0f);
    };
}
} // namespace

TEST (BlockSizes, CrushedLaneDrivesMeetEachHitOnTheSameHoldGrid)
{
    // The crusher's hold grid, the fuzz's sag and the DC blocker stand still while the lane is silent; where they
    // stop must not depend on where the blocks end.
    const struct { int index; const char* name; } characters[] = { { 0, "Soft" }, { 3, "Fuzz" }, { 4, "Distortion" } };

    for (const auto& character : characters)
    {
        const auto reference = render (64, 4.0, crushedHats (character.index, 0.3f));
        ASSERT_GT (reference->output.getMagnitude (0, 0, reference->renderedSamples), 0.05f);

        // The crusher is heard: without it the hats sound otherwise.
        const auto uncrushed = render (64, 4.0, crushedHats (character.index, 0.0f));
        EXPECT_GT (largestDifference (reference->output, uncrushed->output), 0.01f) << character.name;

        for (const int block : { 256, 512, kLargeBlock })
        {
            const auto other = render (block, 4.0, crushedHats (character.index, 0.3f));
            EXPECT_EQ (largestDifference (reference->output, other->output), 0.0f) << character.name << ", blocks of " << block;
        }
    }
}

TEST (BlockSizes, EveryHitThatWakesACrushedLaneStartsOnAFreshHold)
{
    // The crusher takes each waking hit's first sample at once, so the hats on the beats, each after silence,
    // come out alike to the bit rather than each on another phase of the hold grid.
    const auto h = render (512, 4.0, crushedHats (0, 0.3f));
    constexpr int kBeat = 22050, kOnset = 400;

    for (int beat = 1; beat < 8; ++beat)
        for (int i = 0; i < kOnset; ++i)
            ASSERT_EQ (h->channel (0)[beat * kBeat + i], h->channel (0)[i]) << "beat " << beat << ", sample " << i;
}

TEST (BlockSizes, TapeDelayWobblesAlikeAfterTheEffectsSlept)
{
    // A short kick once a bar into a single tape echo: the effects fall asleep between the kicks and wake with
    // the next, at the start of whichever block holds it.
    const auto tapeEcho = [] (EngineHarness& h)
    {
        h.clearPattern();
        h.processor.drumProcessor.patterns[0][0][0] = 1;
        h.processor.drumProcessor.slots[0][0].lengthPercent = 10.0f;
        h.set (ParamIds::delayMode, 3.0f); // Tape
        h.set (ParamIds::delayTime, 0.0f); // 1/16
        h.set (ParamIds::delayFeedback, 0.0f);
        h.set (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::delaySend), 1.0f);
    };

    const auto small = render (64, 10.0, tapeEcho);
    const auto large = render (kLargeBlock, 10.0, tapeEcho);
    ASSERT_GT (small->processor.fxSection.delayReturnLevel.exchange (0.0f), 0.0f);
    EXPECT_EQ (largestDifference (small->output, large->output), 0.0f);
}

namespace
{
/** One step of the quantiser of a drive crushing at amount `crushAmount` (crush times drive amount). */
float crusherStep (float crushAmount)
{
    return crushAmount > 0.001f ? std::exp2 (-(15.0f - 13.0f * std::pow (crushAmount, 0.45f))) : 0.0f;
}

float parameter (EngineHarness& h, const char* id)
{
    return h.processor.parameters.getRawParameterValue (id)->load();
}

/** The factory presets' names as they are embedded, so that each preset's test carries its name. */
juce::StringArray factoryPresetNames()
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("SystemPresets_json", size);
    const auto presets = PresetManager::readPresetsArray (data, (size_t) size);
    juce::StringArray names;
    for (int i = 0; i < presets.size(); ++i)
        names.add (presets[i]["name"].toString());
    return names;
}

class FactoryPresetBlockSizes : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (FactoryPresetBlockSizes, RenderAlikeInSmallAndLargeBlocks)
{
    const auto preset = GetParam();
    const auto apply = [preset] (std::vector<std::pair<const char*, float>> changes)
    {
        return [preset, changes] (EngineHarness& h)
        {
            ASSERT_TRUE (h.processor.presetManager.applyByIndex (preset));
            for (const auto& [id, value] : changes)
                h.set (id, value);
        };
    };

    constexpr double kSeconds = 4.0;
    const auto small = render (64, kSeconds, apply ({}));
    const auto large = render (kLargeBlock, kSeconds, apply ({}));
    const auto name = small->processor.presetManager.allPresets[(size_t) preset].name.toStdString();

    // Without the reverb's return everything else, lanes, drives, crushers, delay and compressor, comes out the
    // same to the bit.
    const auto dryOfReverb = apply ({ { ParamIds::verbReturn, 0.0f } });
    EXPECT_EQ (largestDifference (render (64, kSeconds, dryOfReverb)->output, render (kLargeBlock, kSeconds, dryOfReverb)->output), 0.0f)
        << name;

    // The reverb rounds differently in blocks of another size (some 1e-7), which the master EQ can raise to some
    // 1e-5. A crushing master drive may then take a held sample one step of its quantiser away.
    auto& h = *small;
    const auto masterCrush = parameter (h, ParamIds::driveCrush) * parameter (h, ParamIds::masterDrive) * parameter (h, ParamIds::driveAmount);
    auto tolerance = std::max (1.0e-4f, crusherStep (masterCrush));

    // The Shimmer mode feeds its output back an octave up through rings filled block by block: by design, what
    // comes back depends on the block size. Without its loop the mode keeps to the tolerance above.
    if ((int) parameter (h, ParamIds::verbMode) == 4 && parameter (h, ParamIds::verbShimmer) > 0.0f)
    {
        const auto withoutLoop = apply ({ { ParamIds::verbShimmer, 0.0f } });
        EXPECT_LT (largestDifference (render (64, kSeconds, withoutLoop)->output, render (kLargeBlock, kSeconds, withoutLoop)->output),
                   tolerance) << name << " without the shimmer loop";
        tolerance = 1.0e-2f;
    }

    EXPECT_LT (largestDifference (small->output, large->output), tolerance) << name;
}

INSTANTIATE_TEST_SUITE_P (EveryFactoryPreset, FactoryPresetBlockSizes, ::testing::Range (0, factoryPresetNames().size()),
                          [] (const ::testing::TestParamInfo<int>& preset)
                          {
                              const auto name = factoryPresetNames()[preset.param];
                              return name.retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789").toStdString();
                          });
