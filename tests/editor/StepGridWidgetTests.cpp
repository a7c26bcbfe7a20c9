/*
 * Tests the step cell, the number drag box and the scene selector, each driven through real mouse
 * gestures or checked in rendered pixels. WidgetWindow places one widget at (100, 100) inside a
 * window 200 pixels larger, and UserMouse sends it presses, drags and clicks. Drag points are
 * given in widget coordinates, and the last argument of drag is the number of move events it
 * sends. Gesture tests loop over tables of cases and build a fresh window for each case, so no
 * state carries over between them. Colour tests render into images and compare pixels, with
 * ScopedTheme switching between the light and dark schemes.
 */
#include "editor/NumberDragBox.h"
#include "editor/SceneSelectorComponent.h"
#include "editor/StepButton.h"
#include "editor/Theme.h"
#include "support/Pixels.h"
#include "support/ScopedTheme.h"
#include "support/UserMouse.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** A window holding one widget at a given size, driven by a user's mouse. */
template <typename Widget>
struct WidgetWindow
{
    // The default of 38 by 38 matches a step cell, whose centre is kCentre.
    explicit WidgetWindow (int width = 38, int height = 38)
    {
        // Room around the widget, so drags that leave it stay inside the window.
        window.setBounds (0, 0, width + 200, height + 200);
        widget.setBounds (100, 100, width, height);
        window.addAndMakeVisible (widget);
    }

    juce::Component window;
    Widget widget;
    UserMouse mouse { window };
};

// The centre of a 38 by 38 cell, in the cell's own coordinates.
const juce::Point<int> kCentre { 19, 19 };
} // namespace

//==============================================================================
TEST (StepButtonGesture, AClickTogglesButADragOfFourPixelsOrMoreNeverDoes)
{
    // Each case gives the upward drag in pixels (negative means down), the starting on state, the
    // expected number of onClick calls and the velocity that should result. In the last case, an
    // on cell at 1.0 dragged 4 pixels down ends at 1 - 4/60, about 0.9333.
    struct Case { int dragUp; bool on; int clicks; float velocity; };
    const Case cases[] = {
        { 0, false, 1, 1.0f },  // a plain click
        { 3, false, 1, 1.0f },  // below the threshold: still a click
        { 3, true, 1, 1.0f },
        { 4, false, 0, 1.0f },  // an off cell: a drag changes nothing and is no click
        { 4, true, 0, 1.0f },   // an on cell at full velocity can only go down
        { -4, true, 0, 1.0f - 4.0f / 60.0f },
    };

    for (const auto& c : cases)
    {
        WidgetWindow<StepButton> w;
        int clicks = 0;
        std::vector<float> reported;
        w.widget.setOn (c.on);
        w.widget.onClick = [&] { ++clicks; };
        w.widget.onVelocityChange = [&] (float v) { reported.push_back (v); };

        // The drag is sent as one move from the centre, so the whole distance arrives in a single
        // event.
        w.mouse.drag (w.widget, kCentre, kCentre - juce::Point<int> (0, c.dragUp), 1);

        EXPECT_EQ (clicks, c.clicks) << c.dragUp << " " << c.on;
        EXPECT_NEAR (w.widget.getVelocity(), c.velocity, 1.0e-5f) << c.dragUp;
        // Only the cases that must stay silent are checked here: an off cell, or a drag under 4
        // pixels. The on cells dragged 4 pixels may report.
        if (! c.on || std::abs (c.dragUp) < 4)
        {
            EXPECT_TRUE (reported.empty()) << c.dragUp;
        }
    }
}

TEST (StepButtonGesture, SixtyPixelsSpanTheVelocityRangeAndEveryDragEventIsReported)
{
    struct Case { int dragUp; float expected; };
    // Each case starts at velocity 0.5, and 60 pixels span the full range of 0 to 1. Thirty pixels
    // up gives 0.5 + 0.5 = 1.0. Forty-five pixels down gives 0.5 - 0.75, which is clamped to 0.
    // Twelve pixels up gives 0.7, and 6 pixels down gives 0.4.
    const Case cases[] = { { 30, 1.0f }, { -45, 0.0f }, { 12, 0.7f }, { -6, 0.4f } };

    for (const auto& c : cases)
    {
        WidgetWindow<StepButton> w;
        std::vector<float> reported;
        w.widget.setOn (true);
        w.widget.setVelocity (0.5f);
        w.widget.onVelocityChange = [&] (float v) { reported.push_back (v); };

        w.mouse.drag (w.widget, kCentre, kCentre - juce::Point<int> (0, c.dragUp), 3);

        EXPECT_NEAR (w.widget.getVelocity(), c.expected, 1.0e-5f) << c.dragUp;
        ASSERT_FALSE (reported.empty());
        EXPECT_NEAR (reported.back(), c.expected, 1.0e-5f);
    }

    // Past the top the value no longer changes, yet the handler still hears every move.
    WidgetWindow<StepButton> w;
    int calls = 0;
    w.widget.setOn (true);
    w.widget.onVelocityChange = [&] (float) { ++calls; };
    // The cell starts at the velocity the first test shows for a fresh on cell, 1.0, so each of
    // the 4 moves leaves it at the top. The handler must still be called for every move.
    w.mouse.drag (w.widget, kCentre, kCentre - juce::Point<int> (0, 20), 4);
    EXPECT_EQ (calls, 4);
}

TEST (StepButtonLook, TheBarRisesWithTheVelocityAndTheLabelTakesTheInkOfEachGroundAndGoesAtZero)
{
    StepButton cell;
    cell.setBounds (0, 0, 38, 38);
    // Each ink is given its own colour, so that every painted pixel can be traced to the ground or
    // to the label.
    cell.cellColour = juce::Colour (0xFF202020);
    cell.barColour = juce::Colour (0xFF0000FF);
    cell.labelColour = juce::Colours::white;
    cell.labelCellColour = juce::Colours::yellow;
    cell.setOn (true);
    cell.setLabel ("3");

    // Pixels of the label's ink in rows [top, bottom).
    const auto countInk = [] (const juce::Image& image, juce::Colour ink, int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += pixels::near (image.getPixelAt (x, y), ink, 8) ? 1 : 0;
        return n;
    };
    const auto countLabel = [&] (const juce::Image& image) {
        return countInk (image, juce::Colours::white, 0, 38) + countInk (image, juce::Colours::yellow, 0, 38);
    };

    // At velocity 0.5 in a 38-pixel cell, the bar rises to row 19. Row 10 lies above it and row 30
    // inside it.
    cell.setVelocity (0.5f);
    auto image = pixels::render (cell);
    EXPECT_EQ (image.getPixelAt (19, 10), cell.cellColour);  // above the bar
    EXPECT_EQ (image.getPixelAt (3, 30), cell.barColour);    // inside the bar
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);        // the rounded corner stays clear

    // The label straddles the top of the bar (row 19): white on the bar, yellow above it, never the other way.
    EXPECT_GT (countInk (image, juce::Colours::white, 19, 38), 3);
    EXPECT_GT (countInk (image, juce::Colours::yellow, 0, 19), 3);
    EXPECT_EQ (countInk (image, juce::Colours::white, 0, 19), 0);
    EXPECT_EQ (countInk (image, juce::Colours::yellow, 19, 38), 0);

    cell.setVelocity (0.0f);
    image = pixels::render (cell);
    // A velocity of 0 draws no bar and no label at all, so even the bottom row shows the cell
    // colour.
    EXPECT_EQ (image.getPixelAt (19, 36), cell.cellColour); // an on step at velocity 0 looks off
    EXPECT_EQ (countLabel (image), 0);

    cell.setVelocity (1.0f);
    // An off cell draws neither bar nor label, even at full velocity.
    cell.setOn (false);
    image = pixels::render (cell);
    EXPECT_EQ (image.getPixelAt (19, 36), cell.cellColour);
    EXPECT_EQ (countLabel (image), 0);
}

//==============================================================================
TEST (NumberDragBox, TwelvePixelsUpAddOneWithHalvesAwayFromZeroWithinTheRange)
{
    // Twelve pixels make one unit, and half a unit rounds away from zero. Thirty pixels up is 2.5,
    // which gives 13, and 30 pixels down gives 7. Two hundred pixels up is about 16.7 units, so 10
    // plus 17 is held at 16. Two hundred pixels down from 5 is held at 1.
    struct Case { int start, dragUp, expected; };
    const Case cases[] = {
        { 10, 30, 13 },   // 2.5 rounds to 3
        { 10, -30, 7 },
        { 10, 3, 10 },    // below the threshold
        { 10, 200, 16 },  // held at the maximum
        { 5, -200, 1 },
        { 10, 5, 10 },    // 0.42 rounds to 0: the drag lands on the value and reports nothing
    };

    for (const auto& c : cases)
    {
        // A 34 by 18 box, whose centre (17, 9) is where each drag starts.
        WidgetWindow<NumberDragBox> w (34, 18);
        std::vector<int> reported;
        w.widget.setValue (c.start);
        w.widget.onChange = [&] (int n) { reported.push_back (n); };

        w.mouse.drag (w.widget, { 17, 9 }, { 17, 9 - c.dragUp }, 1);

        EXPECT_EQ (w.widget.getValue(), c.expected) << c.start << " " << c.dragUp;
        // One move can change the value at most once, so a change is reported exactly once, and no
        // change is reported not at all.
        if (c.expected == c.start)
            EXPECT_TRUE (reported.empty());
        else
            EXPECT_EQ (reported, std::vector<int> { c.expected });
    }
}

TEST (NumberDragBox, DoubleClickResetsToSixteenLimitedToTheRange)
{
    // A double-click aims for 16, clamped into [minimum, maximum]. It reports only when the
    // clamped value differs from the start, as in the first case, where 8 stays 8.
    struct Case { int minimum, maximum, start, expected; bool reports; };
    const Case cases[] = {
        { 2, 8, 8, 8, false },   // 16 limited to 8: unchanged, nothing reported
        { 3, 16, 5, 16, true },
        { 2, 32, 30, 16, true },
        { 20, 30, 25, 20, true }, // the minimum wins above 16
    };

    for (const auto& c : cases)
    {
        WidgetWindow<NumberDragBox> w (34, 18);
        std::vector<int> reported;
        w.widget.setRange (c.minimum, c.maximum);
        w.widget.setValue (c.start);
        w.widget.onChange = [&] (int n) { reported.push_back (n); };

        w.mouse.doubleClick (w.widget);

        EXPECT_EQ (w.widget.getValue(), c.expected);
        EXPECT_EQ (reported, c.reports ? std::vector<int> { c.expected } : std::vector<int> {});
    }
}

TEST (NumberDragBox, TheOwnersSettersClampAndNeverReport)
{
    NumberDragBox box;
    int calls = 0;
    box.onChange = [&] (int) { ++calls; };

    // Narrowing the range pulls the current value inside it, and so does setValue. Neither path
    // calls onChange.
    box.setRange (2, 8);
    EXPECT_EQ (box.getValue(), 8);
    box.setValue (40);
    EXPECT_EQ (box.getValue(), 8);
    box.setValue (-3);
    EXPECT_EQ (box.getValue(), 2);
    box.setRange (5, 9);
    EXPECT_EQ (box.getValue(), 5);
    EXPECT_EQ (calls, 0);
}

//==============================================================================
namespace
{
struct RecordingListener : SceneSelectorComponent::Listener
{
    void sceneSelected (int scene) override { scenes.push_back (scene); }
    std::vector<int> scenes;
};
} // namespace

TEST (SceneSelector, ButtonsStandOnTheirPitchWithDefaultsForZero)
{
    // Width and pitch go to setButtonSizeAndSpacing, and gridX to setGridStartX. A zero or
    // negative width gives 40 and a zero pitch gives 50. The first row's last button therefore
    // sits at 15 × 50 = 750, and the second's at 184 + 15 × 48 = 904. A row 38 high holds 30-high
    // buttons at y 4, and a row 20 high holds 14-high buttons at y 3, centred either way.
    struct Case { int width, pitch, height, gridX; juce::Rectangle<int> first, last; };
    const Case cases[] = {
        { 0, 0, 38, 0, { 0, 4, 40, 30 }, { 750, 4, 40, 30 } },
        { 38, 48, 38, 184, { 184, 4, 38, 30 }, { 904, 4, 38, 30 } },
        { -5, 0, 20, 10, { 10, 3, 40, 14 }, { 760, 3, 40, 14 } },
    };

    for (const auto& c : cases)
    {
        SceneSelectorComponent row;
        row.setSize (1012, c.height);
        row.setButtonSizeAndSpacing (c.width, c.pitch);
        row.setGridStartX (c.gridX);
        EXPECT_EQ (row.getButton (0).getBounds(), c.first);
        EXPECT_EQ (row.getButton (15).getBounds(), c.last);
    }
}

TEST (SceneSelector, AClickReachesTheListenerAndLeavesTheButtonsUntoggled)
{
    WidgetWindow<SceneSelectorComponent> w (800, 38);
    // A click with no listener set must do nothing and must not fail.
    w.mouse.click (w.widget.getButton (4)); // no listener yet: nothing happens

    RecordingListener listener;
    w.widget.setListener (&listener);
    w.mouse.click (w.widget.getButton (4));
    w.mouse.click (w.widget.getButton (15));

    EXPECT_EQ (listener.scenes, (std::vector<int> { 4, 15 }));
    EXPECT_FALSE (w.widget.getButton (4).getToggleState());
    // Scene buttons never keep a toggle state. Only setCurrentScene moves the highlight, so the
    // current scene stays 0.
    EXPECT_EQ (w.widget.getCurrentScene(), 0); // the page, not the click, moves the highlight
}

TEST (SceneSelector, TheEditedSceneIsHighlightedAndThePlayingSceneMarked)
{
    for (const auto* scheme : { &Theme::kLight, &Theme::kDark })
    {
        const ScopedTheme theme (*scheme);
        SceneSelectorComponent row;
        row.setSize (800, 38);
        row.setCurrentScene (2);

        for (int i : { 0, 2 })
        {
            const bool current = i == 2;
            auto& button = row.getButton (i);
            // The current scene takes the accent ground with its matching ink. Other scenes take
            // the cell ground and the ordinary text colour.
            EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId), current ? scheme->accent : scheme->cell);
            EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId), current ? Theme::inkOnAccent (*scheme) : scheme->text);
        }

        const auto marked = row.getButton (3).getBounds();
        // Two pixels above the top centre of button 3, where the playing marker's halo reaches. It
        // is drawn over black, so the expected colour is the playhead colour at 30% over black.
        const auto haloPixel = juce::Point<int> (marked.getCentreX(), marked.getY() - 2);
        const auto background = juce::Colour (0xFF000000);

        const auto paintRow = [&] {
            return pixels::render (row.getWidth(), row.getHeight(), [&] (juce::Graphics& g) {
                g.fillAll (background);
                row.paint (g);
            });
        };

        row.setPlayingScene (3);
        EXPECT_TRUE (pixels::near (paintRow().getPixelAt (haloPixel.x, haloPixel.y),
                                   background.overlaidWith (scheme->playhead.withAlpha (0.3f))));

        // Scene indexes run from 0 to 15, so 16 must draw no halo, leaving the background as it
        // was.
        row.setPlayingScene (16); // outside 0 .. 15: no marker
        EXPECT_EQ (paintRow().getPixelAt (haloPixel.x, haloPixel.y), background);
    }
}
