#include "engine/dsp/FxVectors.h"
#include "engine/voices/SteppedTime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

// Shortcuts the engine takes in place of a plainer computation. Each must give bit for bit what the plain way
// gives, so these tests run both side by side.

namespace
{
int stepOneByOne (double& time, double step, int limit, double below, double atMost)
{
    int count = 0;
    while (count < limit && SteppedTime::inside (time, below, atMost))
    {
        time += step;
        ++count;
    }
    return count;
}

bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; }
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }
} // namespace

TEST (ExactShortcuts, SteppedClockLandsWhereSingleAdditionsLand)
{
    constexpr auto never = std::numeric_limits<double>::infinity();
    // Sample periods, a coarse step, and 3 x 2^-20, which lies halfway between two units above 2^33.
    const double steps[] { 1.0 / 44100.0, 1.0 / 48000.0, 1.0 / 96000.0, 1.0 / 22050.0, 1.0 / 8000.0, 1.0 / 192000.0,
                           0.3, 3.0 * 0x1p-20 };
    std::mt19937 random (11);
    std::uniform_real_distribution<double> anywhere (0.0, 3.0);

    for (const auto step : steps)
    {
        // Whole voices, block after block from 0, against bounds inside and beyond them.
        for (const double length : { 0.0001, 0.37, 2.5, never })
        {
            for (const double fadeStart : { 0.0, 0.25, 1.9, never })
            {
                double quick = 0.0, slow = 0.0;
                for (int block = 0; block < 400; ++block)
                {
                    const auto limit = block % 7 == 3 ? 1 : 512;
                    const auto counted = SteppedTime::advanceWhile (quick, step, limit, length, fadeStart);
                    ASSERT_EQ (counted, stepOneByOne (slow, step, limit, length, fadeStart)) << step << " " << block;
                    ASSERT_TRUE (sameBits (quick, slow)) << step << " " << quick << " " << slow;
                    if (counted < limit)
                        break;
                }
            }
        }

        // Starts anywhere, including just below binade edges and at the tie's binade.
        std::vector<double> starts { 0.5 - 3.0 * step, 1.0 - step, 2.0 - 0.5 * step, 0x1p33, 0x1p33 + 1.0 };
        for (int i = 0; i < 50; ++i)
            starts.push_back (anywhere (random));

        for (const auto start : starts)
        {
            for (const auto limit : { 0, 1, 2, 5, 512, 4000 })
            {
                const auto below = start + anywhere (random) * 0.01;
                auto quick = start, slow = start;
                ASSERT_EQ (SteppedTime::advanceWhile (quick, step, limit, below, never),
                           stepOneByOne (slow, step, limit, below, never)) << start << " " << step;
                ASSERT_TRUE (sameBits (quick, slow)) << start << " " << step;
            }
        }
    }
}

TEST (ExactShortcuts, TransposeQuadsSwapsRowsAndColumns)
{
    FloatQuad rows[4];
    for (int r = 0; r < 4; ++r)
        rows[r] = floatQuad ((float) (10 * r), (float) (10 * r + 1), (float) (10 * r + 2), (float) (10 * r + 3));

    transposeQuads (rows[0], rows[1], rows[2], rows[3]);

    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ (rows[r][c], (float) (10 * c + r)) << r << " " << c;
}
