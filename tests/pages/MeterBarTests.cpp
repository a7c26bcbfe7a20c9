// The level bar: background only when silent, rising from the bottom, green then amber then red, in the active
// scheme's palette.

#include "pages/Meter.h"
#include "support/Pixels.h"
#include "support/ScopedTheme.h"

#include <gtest/gtest.h>

#include <limits>

using pixels::pixelIs;

namespace
{
constexpr int kWidth = 20, kHeight = 200;
const juce::Colour kBackground { 0xFF2E2E4A };

juce::Image paintBar (float level)
{
    return pixels::render (kWidth, kHeight, [level] (juce::Graphics& g) {
        Meter::paintBar (g, { 0.0f, 0.0f, (float) kWidth, (float) kHeight }, level, kBackground);
    });
}

/** The pixel row just above the point `fromBottom` of the height, counted from the bottom edge. */
int rowAt (double fromBottom) { return juce::jlimit (0, kHeight - 1, (int) (kHeight * (1.0 - fromBottom))); }

TEST (MeterBar, NoLevelDrawsOnlyTheBackground)
{
    const auto empty = paintBar (0.0f);
    for (int y = 2; y < kHeight - 2; y += 7)
        ASSERT_TRUE (pixelIs (empty, kWidth / 2, y, kBackground, 0));

    for (const auto level : { -0.5f, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
        EXPECT_TRUE (pixels::sameImage (paintBar (level), empty)) << level;
}

TEST (MeterBar, FullLevelRunsGreenThenAmberThenRed)
{
    for (const auto* scheme : { &Theme::kLight, &Theme::kDark })
    {
        const ScopedTheme theme (*scheme);
        const auto& palette = Meter::paletteFor (*scheme);
        for (const auto level : { 1.0f, 7.0f, std::numeric_limits<float>::infinity() })
        {
            SCOPED_TRACE (juce::String (scheme->isDark ? "Dark, " : "Light, ") + juce::String (level));
            const auto image = paintBar (level);
            EXPECT_TRUE (pixelIs (image, 10, rowAt (0.0), palette.green, 3));
            EXPECT_TRUE (pixelIs (image, 10, rowAt (0.5), palette.green, 3));
            EXPECT_TRUE (pixelIs (image, 10, rowAt (0.7), palette.green, 3));
            EXPECT_TRUE (pixelIs (image, 10, rowAt (0.88), palette.amber, 6)); // the gradient is drawn from a table
            EXPECT_TRUE (pixelIs (image, 10, rowAt (1.0), palette.red, 3));
            // Square corners: the bar covers the background's rounded corners.
            EXPECT_TRUE (pixelIs (image, 0, 0, palette.red, 3));
        }
    }
}

TEST (MeterBar, PartLevelRisesFromTheBottom)
{
    const ScopedTheme theme (Theme::kDark);
    const auto image = paintBar (0.5f);
    EXPECT_TRUE (pixelIs (image, 10, rowAt (0.25), Meter::kDarkPalette.green, 3));
    EXPECT_TRUE (pixelIs (image, 10, rowAt (0.49), Meter::kDarkPalette.green, 3));
    EXPECT_TRUE (pixelIs (image, 10, rowAt (0.51), kBackground, 0));
    EXPECT_TRUE (pixelIs (image, 10, rowAt (0.75), kBackground, 0));
}
} // namespace
