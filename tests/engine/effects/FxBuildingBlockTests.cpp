/*
 * Holds the engine's fast math, meter sum, half-band oversampler, reverb tank, delay ring and
 * shimmer loop to what the standard library or the framework computes for the same input. The math
 * functions and integer selects are swept over ranges and special values such as signed zeros, a
 * denormal and underflow; the oversampler, reverb and delay line run beside their framework
 * counterparts on seeded noise within small tolerances. The delay ring tests also fix how a cursor
 * hands a block's pushes back to the ring and what a clear leaves readable, and the shimmer test
 * demands identical output for any block size.
 */
#include "engine/effects/DelayRing.h"
#include "engine/dsp/FastMath.h"
#include "engine/dsp/FxSignal.h"
#include "engine/dsp/HalfBand.h"
#include "engine/effects/ReverbTank.h"
#include "engine/effects/ShimmerLoop.h"

#include <juce_dsp/juce_dsp.h>
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

// The effects run on their own fast versions of a few library functions and framework processors; these tests pin
// them to the originals.

TEST (FxBuildingBlocks, FastMathMatchesTheLibraryWithinFloatPrecision)
{
    // Multiplying by 1.37 visits about 440 values from 1e-30 to 1e30; the tolerance is 2e-6
    // relative to |log2 x| but never below 2e-6 absolute, so inputs near 1, where log2 is near 0,
    // still have room.
    for (float x = 1.0e-30f; x < 1.0e30f; x *= 1.37f)
        ASSERT_NEAR (FastMath::log2 (x), std::log2 (x), 2.0e-6f * std::max (1.0f, std::abs (std::log2 (x)))) << x;
    // Zero maps to the finite value -127 where the library gives minus infinity.
    EXPECT_EQ (FastMath::log2 (0.0f), -127.0f);

    // Exponents from -125 to 127 in steps of 0.173, each held to 4e-7 of the true result, a
    // relative bound.
    for (float y = -125.0f; y < 127.0f; y += 0.173f)
        ASSERT_NEAR (FastMath::exp2 (y), std::exp2 (y), 4.0e-7f * std::exp2 (y)) << y;
    // Far below the smallest float exponent the result flushes to exactly zero, and 2^0 must be
    // exactly 1.
    EXPECT_EQ (FastMath::exp2 (-200.0f), 0.0f);
    EXPECT_EQ (FastMath::exp2 (0.0f), 1.0f);

    // tanh is held to an absolute 3e-7 across ±12, where the true value is already ±1 to float
    // precision.
    for (float x = -12.0f; x < 12.0f; x += 0.0137f)
        ASSERT_NEAR (FastMath::tanh (x), std::tanh (x), 3.0e-7f) << x;

    // The fuzz curve's power: a base near 1 must keep its relative accuracy (that is the small-signal gain).
    for (const auto base : { 0.0f, 1.0e-6f, 0.01f, 0.3f, 0.9f, 0.999f, 0.9999f, 1.0f })
        for (const auto p : { 1.0f, 2.2f, 9.0f, 33.0f })
            ASSERT_NEAR (1.0f - FastMath::powUnit (base, p), 1.0f - std::pow (base, p),
                         2.0e-6f * std::max (1.0e-3f, 1.0f - std::pow (base, p))) << base << "^" << p;
}

TEST (FxBuildingBlocks, MeterSumOfSquaresStaysWithinFloatPrecisionAndShowsNonFiniteSamples)
{
    // Lengths around the partial sums' width and the runs' length, levels from -120 to +20 dBFS with peaks.
    std::mt19937 random (7);
    std::normal_distribution<float> noise;
    std::vector<float> x (3000);

    for (const int length : { 1, 15, 16, 17, 255, 256, 257, 512, 1000, 3000 })
        for (const float level : { 1.0e-6f, 0.01f, 1.0f, 10.0f })
        {
            for (int i = 0; i < length; ++i)
                x[(size_t) i] = level * noise (random) * (i % 97 == 0 ? 30.0f : 1.0f);

            // The reference sum is kept in long double so its own rounding stays far below the
            // 1e-6 relative tolerance.
            long double exact = 0.0L;
            for (int i = 0; i < length; ++i)
                exact += (long double) x[(size_t) i] * (long double) x[(size_t) i];

            EXPECT_NEAR (FxSignal::sumOfSquares (x.data(), length), (double) exact, 1.0e-6 * (double) exact)
                << length << " samples at " << level;
        }

    // A long steady signal, where a single running float sum would drift by far more.
    const std::vector<float> steady (192000, 0.3f);
    // 192000 squares of 0.3f sum to about 17280, so the allowed error is about 0.017.
    EXPECT_NEAR (FxSignal::sumOfSquares (steady.data(), (int) steady.size()), 192000.0 * 0.3f * 0.3f, 1.0e-6 * 192000.0 * 0.09);

    // Index 700 lies inside the first 1000 samples summed, so a NaN there, and then an infinity,
    // must make the whole sum non-finite.
    x[700] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE (std::isfinite (FxSignal::sumOfSquares (x.data(), 1000)));
    x[700] = std::numeric_limits<float>::infinity();
    EXPECT_FALSE (std::isfinite (FxSignal::sumOfSquares (x.data(), 1000)));
}

TEST (FxBuildingBlocks, IntegerSelectsMatchTheirFloatMeaning)
{
    const float values[] { 0.0f, -0.0f, 1.0e-40f, 0.5f, 1.0f, 2.0f, 1.0e30f, -0.5f, -3.0f };

    for (const auto a : values)
    {
        EXPECT_EQ (FastMath::magnitudeUpTo (a, 1.0f), std::min (std::abs (a), 1.0f)) << a;
        EXPECT_EQ (FastMath::clampMagnitude (a, 2.0f), std::clamp (a, -2.0f, 2.0f)) << a;
        EXPECT_EQ (FastMath::atLeastZero (a), std::max (a, 0.0f)) << a;
        // The choice follows the sign bit, so -0.0 picks the second value although it compares
        // equal to zero.
        EXPECT_EQ (FastMath::selectBySign (a, 1.0f, 2.0f), std::signbit (a) ? 2.0f : 1.0f) << a;

        for (const auto b : values)
        {
            // Pairs with a negative or negative-zero member are skipped: these min and max are
            // compared only on non-negative inputs.
            if (a < 0.0f || b < 0.0f || std::signbit (a) || std::signbit (b))
                continue;
            EXPECT_EQ (FastMath::maxNonNegative (a, b), std::max (a, b)) << a << " " << b;
            EXPECT_EQ (FastMath::minNonNegative (a, b), std::min (a, b)) << a << " " << b;
        }
    }
}

TEST (FxBuildingBlocks, HalfBandMatchesTheFrameworkOversampler)
{
    constexpr int n = 4096;
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    juce::AudioBuffer<float> reference (2, n);
    std::vector<float> inL (n), inR (n);
    for (int i = 0; i < n; ++i)
    {
        inL[(size_t) i] = noise (random);
        inR[(size_t) i] = noise (random);
        reference.setSample (0, i, inL[(size_t) i]);
        reference.setSample (1, i, inR[(size_t) i]);
    }

    // Two channels, one 2× stage, the polyphase IIR half-band, with maximum quality and integer
    // latency both off.
    juce::dsp::Oversampling<float> framework (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false, false);
    framework.initProcessing ((size_t) n);
    juce::dsp::AudioBlock<float> block (reference);
    const auto upFramework = framework.processSamplesUp (block);

    const auto& design = HalfBand::design();
    HalfBand::State state;
    // Room for 2n output frames with the two channels interleaved: left at even indices, right at
    // odd.
    std::vector<float> up (4 * (size_t) n);
    HalfBand::up (design, state, inL.data(), inR.data(), up.data(), n);

    for (int i = 0; i < 2 * n; ++i)
    {
        ASSERT_NEAR (up[2 * (size_t) i], upFramework.getSample (0, i), 1.0e-5f) << i;
        ASSERT_NEAR (up[2 * (size_t) i + 1], upFramework.getSample (1, i), 1.0e-5f) << i;
    }

    // Downsampling writes back through block into reference, so the check below compares against
    // the framework's round trip, not the original noise.
    framework.processSamplesDown (block);
    std::vector<StereoPair> down ((size_t) n);
    HalfBand::down (design, state, up.data(), down.data(), n);

    for (int i = 0; i < n; ++i)
    {
        ASSERT_NEAR (down[(size_t) i][0], reference.getSample (0, i), 1.0e-5f) << i;
        ASSERT_NEAR (down[(size_t) i][1], reference.getSample (1, i), 1.0e-5f) << i;
    }
}

TEST (FxBuildingBlocks, ReverbTankSoundsLikeTheFrameworkReverb)
{
    struct Case { float room, damping, width; int blockSize; };
    for (const auto c : { Case { 0.5f, 0.5f, 1.0f, 512 }, Case { 1.0f, 0.0f, 0.3f, 97 }, Case { 0.2f, 0.9f, 0.0f, 4096 } })
    {
        juce::Reverb framework;
        juce::Reverb::Parameters p;
        p.roomSize = c.room;
        p.damping = c.damping;
        p.width = c.width;
        p.wetLevel = 1.0f;
        p.dryLevel = 0.0f;
        framework.setParameters (p);
        framework.setSampleRate (44100.0);   // snaps the framework's glides to these settings

        ReverbTank tank;
        // The tank takes its settings at prepare, in the order room, damping, width.
        tank.prepare (44100.0, { c.room, c.damping, c.width });

        std::mt19937 random (3);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        std::vector<float> aL ((size_t) c.blockSize), aR ((size_t) c.blockSize), bL ((size_t) c.blockSize), bR ((size_t) c.blockSize);
        float peak = 0.0f, worst = 0.0f;

        // 117 blocks of 512, 618 of 97 or 14 of 4096: between about 57000 and 60000 samples per
        // case.
        for (int block = 0; block < 60000 / c.blockSize; ++block)
        {
            for (size_t i = 0; i < aL.size(); ++i)
            {
                // Noise only in the first four blocks, so the burst lasts 2048, 388 or 16384
                // samples depending on the case; the rest is tail.
                const auto burst = block < 4 ? noise (random) : 0.0f;   // a burst, then the tail
                aL[i] = bL[i] = burst;
                aR[i] = bR[i] = 0.5f * burst;
            }

            framework.processStereo (aL.data(), aR.data(), c.blockSize);
            tank.process (bL.data(), bR.data(), c.blockSize);

            for (size_t i = 0; i < aL.size(); ++i)
            {
                peak = std::max ({ peak, std::abs (aL[i]), std::abs (aR[i]) });
                worst = std::max ({ worst, std::abs (aL[i] - bL[i]), std::abs (aR[i] - bR[i]) });
            }
        }

        // Requires real output from the reverb, so the bound below, 1e-4 of that peak, compares
        // actual signal.
        EXPECT_GT (peak, 0.01f);
        EXPECT_LT (worst, 1.0e-4f * peak) << "room " << c.room;
    }
}

TEST (FxBuildingBlocks, DelayRingReadsLikeTheFrameworkDelayLine)
{
    // Block by block as the delay bus runs it: through a cursor, push then read, with the delay changing between
    // blocks and gliding within some, fractional times, the longest one, and a clear on the way (the framework's
    // reset). The framework's line is one sample longer, so that its read at our longest delay does not wrap.
    constexpr int longest = 1000;
    DelayRing ring;
    ring.prepare (longest);
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> framework (longest + 1);
    framework.prepare ({ 44100.0, 512, 2 });

    struct Block { int length; float from, to; bool clearFirst; };
    // The 1100-sample block is longer than the ring, so it wraps; 1000 is the longest delay asked
    // for and 0 the shortest.
    const Block blocks[] {
        { 64, 1.0f, 1.0f, false },        { 100, 2.5f, 2.5f, false },     { 37, 7.25f, 7.25f, false },
        { 1100, 999.75f, 999.75f, false }, { 128, 1000.0f, 1000.0f, false }, { 50, 0.0f, 0.0f, false },
        { 77, 0.5f, 0.5f, false },         { 300, 333.333f, 12.1f, false }, { 1, 41.9f, 41.9f, false },
        { 200, 5.5f, 5.5f, true },         { 400, 250.0f, 750.4f, false },  { 512, 0.125f, 999.0f, false },
    };

    std::mt19937 random (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    int compared = 0;

    for (const auto& b : blocks)
    {
        if (b.clearFirst)
        {
            ring.clear();
            framework.reset();
        }

        auto cursor = ring.cursor();

        for (int i = 0; i < b.length; ++i)
        {
            // The delay glides linearly from from toward to without reaching it; in the 300-sample
            // block from 333.333 to 12.1, sample 150 reads 333.333 − 321.233 × 0.5 ≈ 172.72 back.
            const auto delay = b.from + (b.to - b.from) * (float) i / (float) b.length;
            const auto left = noise (random), right = noise (random);

            // Both lines are pushed before they are read, so a delay of 0 returns the sample just
            // pushed.
            cursor.push (left, right);
            framework.pushSample (0, left);
            framework.pushSample (1, right);

            for (int channel = 0; channel < 2; ++channel)
                ASSERT_NEAR (cursor.read (channel, delay), framework.popSample (channel, delay), 1.0e-6f)
                    << "delay " << delay << " channel " << channel << " sample " << compared;
            ++compared;
        }

        // keep hands the cursor's position back to the ring, and the next block's cursor starts
        // from there.
        ring.keep (cursor);
    }
}

TEST (FxBuildingBlocks, DelayRingReadsWhatWasPushedDelaysAgo)
{
    DelayRing ring;
    ring.prepare (1000);
    EXPECT_EQ (ring.getMaximumDelay(), 1000.0f);

    for (int i = 0; i < 3000; ++i)
    {
        ring.push ((float) i, (float) -i);
        // Checks begin at i = 1001, once more than 1000 samples are in, so even the longest delay
        // reads a pushed value.
        if (i < 1001)
            continue;
        ASSERT_EQ (ring.read (0, 0.0f), (float) i);
        ASSERT_EQ (ring.read (0, 1000.0f), (float) (i - 1000));
        // Channel 1 holds -i, so its read 7 back is -(i − 7).
        ASSERT_EQ (ring.read (1, 7.0f), (float) -(i - 7));
        // A quarter of the way from the sample 2 back to the one 3 back: at i = 1500 that is
        // 1497.75.
        ASSERT_FLOAT_EQ (ring.read (0, 2.25f), (float) i - 2.25f);   // linear between neighbours
    }
}

TEST (FxBuildingBlocks, DelayRingCursorLeavesTheLineWhereADirectPushWould)
{
    // A block's loop runs on a cursor and hands it back; the line must then carry on exactly as if the samples
    // had been pushed directly, including the count of valid samples after a clear.
    DelayRing direct, viaCursor;
    direct.prepare (64);
    viaCursor.prepare (64);

    for (int block = 0; block < 20; ++block)
    {
        // Both rings are cleared together at block 7, so the count of valid samples restarts on
        // both sides.
        if (block == 7)
        {
            direct.clear();
            viaCursor.clear();
        }

        auto cursor = viaCursor.cursor();
        for (int i = 0; i < 13; ++i)
        {
            // Every sample is a distinct number, block × 13 + i, so a read from the wrong position
            // cannot match by chance.
            const auto x = (float) (block * 13 + i);
            direct.push (x, -x);
            cursor.push (x, -x);
            // Reads through the cursor mid-block must equal the direct ring's; a delay of 30,
            // beyond the 13 samples of one block, reaches into earlier blocks.
            ASSERT_EQ (cursor.read (0, 5.5f), direct.read (0, 5.5f)) << block << " " << i;
            ASSERT_EQ (cursor.read (1, 30.0f), direct.read (1, 30.0f)) << block << " " << i;
        }
        viaCursor.keep (cursor);

        // After keep, the ring itself is read, up to its full 64 samples back.
        for (const auto delay : { 0.0f, 12.75f, 63.0f, 64.0f })
            ASSERT_EQ (viaCursor.read (0, delay), direct.read (0, delay)) << block << " " << delay;
    }
}

TEST (FxBuildingBlocks, ShimmerLoopSoundsTheSameWhateverTheBlockSize)
{
    // The loop steps its read positions from one sample to the next and works them out afresh per block; a wrong
    // start would show up as a difference between block sizes. (Up to an eighth of the ring, 661 samples here,
    // the taps only read what earlier blocks captured, so such blocks must sound exactly alike.)
    const auto render = [] (int blockSize)
    {
        ShimmerLoop loop;
        loop.prepare (44100.0);
        std::vector<float> out;
        std::minstd_rand random (3);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        juce::AudioBuffer<float> bus (2, blockSize);

        for (int done = 0; done < 20000; done += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // Noise for the first 3000 samples and silence after, with the right channel at
                // half the left.
                const auto x = (done + i) < 3000 ? noise (random) : 0.0f;
                bus.setSample (0, i, x);
                bus.setSample (1, i, 0.5f * x);
            }

            // Inject comes before capture in every block, the same order for each block size.
            loop.injectInto (bus, blockSize, 1.5f, 0.7f);
            loop.captureFrom (bus, blockSize, 0.8f);
            for (int i = 0; i < blockSize; ++i)
                out.push_back (bus.getSample (0, i) + 3.0f * bus.getSample (1, i));
        }

        // The last block can run past 20000 (31 blocks of 661 reach 20491), so every render is cut
        // to the same 19000 samples.
        out.resize (19000);
        return out;
    };

    // A block size of 1 is the reference that every other size must equal exactly.
    const auto reference = render (1);
    // 3000 samples after the input stops, the output must still exceed 0.01, so the comparison
    // covers the loop's own sound.
    EXPECT_GT (*std::max_element (reference.begin() + 6000, reference.end()), 0.01f) << "the loop keeps sounding";

    for (const auto blockSize : { 7, 64, 512, 661 })
        EXPECT_EQ (render (blockSize), reference) << blockSize;
}

TEST (FxBuildingBlocks, ClearedDelayRingReadsSilenceBeyondWhatWasPushedSince)
{
    DelayRing ring;
    ring.prepare (100);
    for (int i = 0; i < 500; ++i)
        ring.push (1.0f, 1.0f);

    // A clear after 500 pushes of 1.0 must hide them all: a delay of 50 reads silence.
    ring.clear();
    EXPECT_EQ (ring.read (0, 50.0f), 0.0f);

    ring.push (2.0f, 2.0f);
    ring.push (3.0f, 3.0f);
    EXPECT_EQ (ring.read (0, 0.0f), 3.0f);
    EXPECT_EQ (ring.read (1, 1.0f), 2.0f);
    // Nothing pushed since the clear is two back, so this reads 0 and not an old 1.
    EXPECT_EQ (ring.read (0, 2.0f), 0.0f) << "the old ones are gone";
    // 1.5 back lies midway between 2, one back, and silence, two back.
    EXPECT_FLOAT_EQ (ring.read (0, 1.5f), 1.0f) << "halfway between 2 and silence";
}
