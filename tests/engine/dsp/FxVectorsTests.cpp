/*
 * Checks that transposeQuads transposes a 4 × 4 block: row r starts as 10r to 10r+3, so afterwards
 * element [r][c] must read 10c+r, e.g. [1][2] holds 21.
 */
#include "engine/dsp/FxVectors.h"

#include <gtest/gtest.h>

TEST (FxVectors, TransposeQuadsSwapsRowsAndColumns)
{
    FloatQuad rows[4];
    for (int r = 0; r < 4; ++r)
        rows[r] = floatQuad ((float) (10 * r), (float) (10 * r + 1), (float) (10 * r + 2), (float) (10 * r + 3));

    transposeQuads (rows[0], rows[1], rows[2], rows[3]);

    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ (rows[r][c], (float) (10 * c + r)) << r << " " << c;
}
