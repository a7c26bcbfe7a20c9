// A render must not depend on where the host's blocks begin. The effects sleep between sounds: whatever stands
// still meanwhile must stand still on the same sample whatever the block size.

#include "support/BufferDifference.h"
#include "support/EngineHarness.h"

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
} // namespace

TEST (BlockSizes, TapeDelayWobblesAlikeAfterTheEffectsSlept)
{
    // A short kick once a bar into a single tape echo: the effects fall asleep between the kicks and wake with
    // the next, at the start of whichever block holds it.
    const auto tapeEcho = [] (EngineHarness& h)
    {
        h.clearPattern();
        h.processor.drumProcessor.patterns[0][0][0] = 1;
        h.processor.drumProcessor.slots[0][0].lengthPercent = 10.0f;
        h.set ("drumdelaymode", 3.0f); // Tape
        h.set ("drumdelaytime", 0.0f); // 1/16
        h.set ("drumdelayfb", 0.0f);
        h.set ("drumkickdelaysend", 1.0f);
    };

    const auto small = render (64, 10.0, tapeEcho);
    const auto large = render (kLargeBlock, 10.0, tapeEcho);
    ASSERT_GT (small->processor.fxSection.delayReturnLevel.exchange (0.0f), 0.0f);
    EXPECT_EQ (largestDifference (small->output, large->output), 0.0f);
}
