/*
 * Checks the pure geometry behind the waveform page against worked numbers: the time grid's step
 * and labels, the pixel span that a set of playback settings covers, the envelope line drawn over
 * it, and the peak outline built column by column. Every helper is called directly with plain
 * values, so no component or audio device is involved. The two local helpers turn results into
 * vectors that compare whole: labelsFor formats each grid time, and barsOf splits an outline path
 * back into one rectangle per subpath.
 */
#include "pages/WaveformGeometry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace WaveformGeometry;

namespace
{
// Each label gets the step computed from the same duration, so the unit a label picks follows the
// step, as the table below expects.
std::vector<juce::String> labelsFor (double duration)
{
    std::vector<juce::String> labels;
    for (const auto t : gridTimes (duration))
        labels.push_back (gridLabel (t, gridStep (duration), duration));
    return labels;
}

/** The bars of an outline, one rectangle per column, in drawing order. */
std::vector<juce::Rectangle<float>> barsOf (const juce::Path& path)
{
    // One corner list per subpath: a startNewSubPath opens a list, and it and every lineTo add a
    // point, while other element types add nothing, so each bar is the bounding box of its own
    // corners.
    std::vector<std::vector<juce::Point<float>>> corners;
    juce::Path::Iterator it (path);
    while (it.next())
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            corners.emplace_back();
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            corners.back().emplace_back (it.x1, it.y1);
    }

    std::vector<juce::Rectangle<float>> bars;
    for (const auto& points : corners)
        bars.push_back (juce::Rectangle<float>::findAreaContainingPoints (points.data(), (int) points.size()));
    return bars;
}
} // namespace

// Each step is the 1, 2, 5 series value nearest a quarter of the duration: 12 s gives 3 s, nearer
// 2 than 5, so 2 s, and 1.2 s gives 0.3 s, so 0.2 s. Times start one step in and stop short of the
// end. Labels use milliseconds below a one-second step, one decimal at exactly one second and
// whole seconds above it.
TEST (WaveformGrid, StepIsTheNearestOneTwoFiveValueToAQuarterAndLabelsPickOneUnit)
{
    const struct
    {
        double duration;
        double step;
        std::vector<juce::String> labels;
    } cases[] = {
        { 0.35, 0.1, { "100 ms", "200 ms", "300 ms" } },
        { 1.2, 0.2, { "200 ms", "400 ms", "600 ms", "800 ms", "1000 ms" } }, // 1.2 s itself is in the last 2 %
        { 2.0, 0.5, { "500 ms", "1000 ms", "1500 ms" } },                   // a step below 1 s keeps milliseconds
        { 5.0, 1.0, { "1.0 s", "2.0 s", "3.0 s", "4.0 s" } },
        { 12.0, 2.0, { "2 s", "4 s", "6 s", "8 s", "10 s" } },
        { 0.004, 0.001, { "1 ms", "2 ms", "3 ms" } },
    };

    for (const auto& c : cases)
    {
        // The tolerance scales with the step, so the 1 ms row is held as tightly as the 2 s one.
        EXPECT_NEAR (gridStep (c.duration), c.step, c.step * 1.0e-9) << c.duration;
        EXPECT_EQ (labelsFor (c.duration), c.labels) << c.duration;
    }
}

// Zero, negative, infinite and NaN durations each give step 0 and no grid times.
TEST (WaveformGrid, NoDurationGivesNoGrid)
{
    for (const auto duration : { 0.0, -1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() })
    {
        EXPECT_EQ (gridStep (duration), 0.0);
        EXPECT_TRUE (gridTimes (duration).isEmpty());
    }
}

TEST (WaveformPlayRange, SettingsLandWhereThePlayedPartLies)
{
    // One second at 44.1 kHz across 1000 pixels: 44.1 samples per pixel, 1 ms per pixel.
    constexpr int n = 44100;
    constexpr double rate = 44100.0;
    constexpr float width = 1000.0f;

    // Settings are given by position and the descriptions say which part moves. In the attack row
    // a 100 ms attack ends at 200 px, twice its length, so that row's first setting plays the
    // sample at double speed. In the decay row the last quarter of the 200 to 1000 px range starts
    // at 800 px.
    const struct
    {
        const char* what;
        Settings settings;
        PlayRange expected;
    } cases[] = {
        { "defaults play everything", {}, { 0.0f, 1000.0f, 0.0f, 1000.0f } },
        { "half the length", { 0, 0, 0, 0, 0, 50, 0 }, { 0.0f, 500.0f, 0.0f, 500.0f } },
        { "start 100 ms, length 0", { 0, 0, 0, 100, 0, 0, 0 }, { 100.0f, 100.0f, 100.0f, 100.0f } },
        { "decay over the last quarter", { 0, 0, 0, 200, 0, 100, 25 }, { 200.0f, 1000.0f, 200.0f, 800.0f } },
        { "attack is measured at the playback speed", { 12, 0, 0, 0, 100, 100, 0 }, { 0.0f, 1000.0f, 200.0f, 1000.0f } },
        { "an attack past the decay start stops there", { 0, 0, 0, 0, 500, 100, 100 }, { 0.0f, 1000.0f, 0.0f, 0.0f } },
        { "a start beyond the sample shades everything", { 0, 0, 0, 500, 0, 100, 0 }, { 500.0f, 1000.0f, 500.0f, 1000.0f } },
    };

    for (const auto& c : cases)
    {
        const auto range = playRange (c.settings, n, rate, width);
        EXPECT_NEAR (range.start, c.expected.start, 1.0e-3) << c.what;
        EXPECT_NEAR (range.end, c.expected.end, 1.0e-3) << c.what;
        EXPECT_NEAR (range.attackEnd, c.expected.attackEnd, 1.0e-3) << c.what;
        EXPECT_NEAR (range.decayStart, c.expected.decayStart, 1.0e-3) << c.what;
    }

    // 100 samples last about 2.3 ms, so a 500 ms start lies far past the sample; start and end are
    // both pinned to exactly the width, which is why these use EXPECT_EQ rather than a tolerance.
    const auto pastTheEnd = playRange ({ 0, 0, 0, 500, 0, 100, 0 }, 100, rate, width);
    EXPECT_EQ (pastTheEnd.start, width) << "a start beyond a short sample is clamped to the right edge";
    EXPECT_EQ (pastTheEnd.end, width);
}

TEST (WaveformEnvelope, VolumeSetsTheFlatPartAndTheLineFollowsTheRange)
{
    // The three levels lie on one line, a quarter of the height per 12 dB, so 0 dB sits at three
    // quarters.
    EXPECT_FLOAT_EQ (envelopeLevel (-12.0f), 0.5f);
    EXPECT_FLOAT_EQ (envelopeLevel (0.0f), 0.75f);
    EXPECT_FLOAT_EQ (envelopeLevel (12.0f), 1.0f);

    // No attack and no decay: straight up at the start, across at the top, straight down at the end.
    const auto path = envelopePath ({ 0.0f, 1000.0f, 0.0f, 1000.0f }, envelopeLevel (12.0f), 300.0f);
    // At level 1.0 the flat part reaches y = 0, the top of a 300-pixel view, and the ends drop to
    // the bottom, so the bounds are the whole range by the whole height.
    EXPECT_EQ (path.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 1000.0f, 300.0f));

    // Level 0.5 puts the flat part at y = 150; the bounds run from the range's start, 100, to its
    // end, 600, whatever the attack and decay points between.
    const auto half = envelopePath ({ 100.0f, 600.0f, 200.0f, 500.0f }, envelopeLevel (-12.0f), 300.0f);
    EXPECT_EQ (half.getBounds(), juce::Rectangle<float> (100.0f, 150.0f, 500.0f, 150.0f));
}

TEST (WaveformOutline, EachColumnSpansItsSamplesAndZero)
{
    const float four[] = { 0.2f, -0.6f, 0.4f, 0.1f };
    // With height 100 the middle line is y = 50 and full scale is 50 pixels: the peak 0.4 reaches
    // y = 30 and the trough -0.6 reaches y = 80, so the bar is 50 tall.
    EXPECT_EQ (buildOutline (four, 4, 1, 100).getBounds(), juce::Rectangle<float> (0.0f, 30.0f, 1.0f, 50.0f));

    // All above zero: the bar still starts on the middle line.
    const float positive[] = { 0.5f, 0.5f };
    // The value 0.5 alone would give a bar from y = 25 to 25; it runs down to the middle line at
    // 50 instead.
    EXPECT_EQ (buildOutline (positive, 2, 1, 100).getBounds(), juce::Rectangle<float> (0.0f, 25.0f, 1.0f, 25.0f));

    // Silence still shows one pixel; peaks beyond full scale reach beyond the view.
    const float silent[] = { 0.0f };
    EXPECT_EQ (buildOutline (silent, 1, 1, 100).getBounds(), juce::Rectangle<float> (0.0f, 50.0f, 1.0f, 1.0f));
    const float loud[] = { 2.0f, -2.0f };
    // Values of plus and minus 2 reach 100 pixels either side of y = 50, so the bar runs from -50
    // to 150, outside the 100-pixel view.
    EXPECT_EQ (buildOutline (loud, 2, 1, 100).getBounds(), juce::Rectangle<float> (0.0f, -50.0f, 1.0f, 200.0f));
}

TEST (WaveformOutline, ShortSamplesFillEveryColumnAndLongOnesReadEverySample)
{
    // Three samples over six columns: every column shows a sample, none is left empty.
    const float three[] = { 1.0f, -1.0f, 0.5f };
    // With more columns than samples each sample is drawn in two neighbours: 1.0 fills y 0 to 50
    // in columns 0 and 1, -1.0 fills 50 to 100 in columns 2 and 3, and 0.5 fills 25 to 50 in
    // columns 4 and 5.
    const auto shortBars = barsOf (buildOutline (three, 3, 6, 100));
    ASSERT_EQ (shortBars.size(), 6u);
    const juce::Rectangle<float> expectedShort[] = { { 0, 0, 1, 50 }, { 1, 0, 1, 50 }, { 2, 50, 1, 50 },
                                                     { 3, 50, 1, 50 }, { 4, 25, 1, 25 }, { 5, 25, 1, 25 } };
    for (size_t x = 0; x < 6; ++x)
        EXPECT_EQ (shortBars[x], expectedShort[x]) << "column " << x;

    // A long sample: 100 samples per column, and a lone peak shows in the column of its sample, also the last one.
    std::vector<float> longSample (10000, 0.0f);
    // 10000 samples over 100 columns give 100 per column, so sample 4250 falls in column 42 and
    // sample 9999, the very last, in column 99; every other column holds only zeros and shows the
    // one-pixel bar.
    longSample[4250] = -1.0f;
    longSample[9999] = 1.0f;
    const auto bars = barsOf (buildOutline (longSample.data(), (int) longSample.size(), 100, 100));
    ASSERT_EQ (bars.size(), 100u);
    for (size_t x = 0; x < bars.size(); ++x)
    {
        const auto expected = x == 42 ? juce::Rectangle<float> (42, 50, 1, 50)
                            : x == 99 ? juce::Rectangle<float> (99, 0, 1, 50)
                                      : juce::Rectangle<float> ((float) x, 50, 1, 1);
        EXPECT_EQ (bars[x], expected) << "column " << x;
    }

    // A zero sample count, width or height each gives an empty path, even though samples are
    // available.
    for (const auto& [n, w, h] : { std::tuple { 0, 10, 10 }, { 10, 0, 10 }, { 10, 10, 0 } })
        EXPECT_TRUE (buildOutline (longSample.data(), n, w, h).isEmpty()) << n << " " << w << " " << h;
}
