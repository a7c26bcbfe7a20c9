// The stepper: its auto-repeat timing (the timer stepped by hand, no waiting), clamping, dragging the value text
// and restoring the default with a double-click, all through real mouse events on its parts.

#include "editor/StepperControl.h"
#include "support/DesktopUser.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class StepperTest : public ::testing::Test
{
protected:
    StepperTest()
    {
        // A width of 110 gives minus 25, the value text 60 and plus 25, as the first test checks.
        stepper.setSize (110, 28); // "-" 0..25, value 25..85, "+" 85..110
        stepper.onValueChange = [this] (double v) { reported.push_back (v); };
        user = std::make_unique<DesktopUser> (stepper);
    }

    // The children are taken by index, in the order minus, text and plus.
    juce::Component& part (int index) { return *stepper.getChildComponent (index); }
    juce::Component& minus() { return part (0); }
    juce::Component& text() { return part (1); }
    juce::Component& plus() { return part (2); }

    juce::String shownText() { return dynamic_cast<juce::Label&> (text()).getText(); }

    StepperControl stepper;
    std::vector<double> reported;
    std::unique_ptr<DesktopUser> user;
};

TEST_F (StepperTest, PartsSplitTheWidth)
{
    EXPECT_EQ (minus().getBounds(), juce::Rectangle<int> (0, 0, 25, 28));
    EXPECT_EQ (text().getBounds(), juce::Rectangle<int> (25, 0, 60, 28));
    EXPECT_EQ (plus().getBounds(), juce::Rectangle<int> (85, 0, 25, 28));

    // At a width of 30, minus keeps its 25 pixels, the text shrinks to nothing and plus gets the 5
    // that remain.
    stepper.setSize (30, 28);
    EXPECT_EQ (minus().getWidth(), 25);
    EXPECT_EQ (text().getWidth(), 0);
    EXPECT_EQ (plus().getBounds(), juce::Rectangle<int> (25, 0, 5, 28));
}

TEST_F (StepperTest, HeldButtonRepeatsFasterDownToThirtyMilliseconds)
{
    stepper.setRange (0, 1000, 1);
    stepper.setValue (500, juce::dontSendNotification);

    user->press (plus(), { 12, 14 });
    EXPECT_EQ (reported, std::vector<double> { 501 }) << "the press steps at once";
    EXPECT_TRUE (stepper.isTimerRunning());
    // The first repeat waits 400 ms. Each tick then keeps 70% of the delay, rounded down: 280,
    // 196, 137, 95, 66, 46 and 32. After that the delay is held at 30. The press plus 10 ticks is
    // 11 steps, from 500 to 511.
    EXPECT_EQ (stepper.getTimerInterval(), 400);

    std::vector<int> delays;
    for (int tick = 0; tick < 10; ++tick)
    {
        stepper.timerCallback();
        delays.push_back (stepper.getTimerInterval());
    }
    EXPECT_EQ (delays, (std::vector<int> { 280, 196, 137, 95, 66, 46, 32, 30, 30, 30 }));
    EXPECT_EQ (stepper.getValue(), 511);

    user->release (plus(), { 12, 14 });
    EXPECT_FALSE (stepper.isTimerRunning());
    EXPECT_EQ (reported.size(), 11u);
}

TEST_F (StepperTest, ReleaseAnywhereStopsTheRepeatAndMinusStepsDown)
{
    stepper.setRange (0, 10, 0.5);
    stepper.setValue (5, juce::dontSendNotification);

    user->press (minus(), { 12, 14 });
    stepper.timerCallback();
    // Dragging far off the button while still holding it keeps the repeat going; only the release
    // stops it.
    user->dragTo (minus(), { 200, -40 }); // far off the button, still held: the repeat goes on
    EXPECT_TRUE (stepper.isTimerRunning());
    user->release (minus(), { 200, -40 });

    EXPECT_FALSE (stepper.isTimerRunning());
    // With an interval of 0.5, the press steps 5 down to 4.5 and the one tick steps it to 4.0.
    EXPECT_EQ (reported, (std::vector<double> { 4.5, 4.0 }));
}

TEST_F (StepperTest, RepeatAtTheLimitReportsNothingMore)
{
    stepper.setRange (20, 300, 1);
    stepper.setValue (299, juce::dontSendNotification);

    user->press (plus(), { 12, 14 });
    for (int tick = 0; tick < 5; ++tick)
        stepper.timerCallback();
    user->release (plus(), { 12, 14 });

    // The press reaches the maximum of 300. The five ticks that follow find no room to move, so
    // they report nothing.
    EXPECT_EQ (reported, std::vector<double> { 300 });
    EXPECT_EQ (shownText(), "300");
}

TEST_F (StepperTest, RangeClampsTheValueSilently)
{
    EXPECT_EQ (shownText(), "0");
    stepper.setRange (20, 300, 1);
    // setRange moves 0 up to the new minimum of 20 without calling onValueChange.
    EXPECT_EQ (stepper.getValue(), 20);
    EXPECT_EQ (shownText(), "20");

    stepper.setValue (1000, juce::sendNotificationSync);
    stepper.setValue (300, juce::sendNotificationSync); // unchanged: no report
    stepper.setValue (std::numeric_limits<double>::quiet_NaN(), juce::sendNotificationSync);
    stepper.setValue (-std::numeric_limits<double>::infinity(), juce::sendNotificationSync);
    // The value of 1000 is clamped and reported as 300, and setting 300 again reports nothing. The
    // two non-finite values together give only one report, 20.
    EXPECT_EQ (reported, (std::vector<double> { 300, 20 }));
    EXPECT_EQ (shownText(), "20");
}

TEST_F (StepperTest, DraggingTheTextMovesOneIntervalPerTwoPixelsOnTheGrid)
{
    stepper.setRange (20, 300, 1);
    stepper.setValue (120, juce::dontSendNotification);

    // The offset is measured from the press point, at one interval per 2 pixels. Ten pixels up is
    // +5, giving 125. Three pixels down is -1.5, so 118.5 rounds to 119.
    user->press (text(), { 30, 14 });
    user->dragTo (text(), { 30, 4 });
    EXPECT_EQ (stepper.getValue(), 125) << "10 pixels up";
    user->dragTo (text(), { 30, 17 });
    EXPECT_EQ (stepper.getValue(), 119) << "3 pixels down from the press: 118.5 rounds away from zero";
    user->release (text(), { 30, 17 });

    EXPECT_EQ (reported, (std::vector<double> { 125, 119 }));
}

TEST_F (StepperTest, DoubleClickOnTheTextRestoresTheDefault)
{
    stepper.setRange (0, 127, 1);
    stepper.setValue (60, juce::dontSendNotification);

    user->doubleClick (text(), { 30, 14 });
    // Until defaultValue is set, a double-click leaves the value alone and reports nothing.
    EXPECT_EQ (stepper.getValue(), 60) << "no default: nothing changes";

    stepper.defaultValue = 36.0;
    user->doubleClick (text(), { 30, 14 });
    EXPECT_EQ (stepper.getValue(), 36);
    EXPECT_EQ (reported, std::vector<double> { 36 });

    // The press that follows drags from the restored value.
    user->press (text(), { 30, 14 });
    user->dragTo (text(), { 30, 10 });
    user->release (text(), { 30, 10 });
    // Four pixels up from the press is +2 intervals, counted from the restored 36, which gives 38.
    EXPECT_EQ (stepper.getValue(), 38);
}

TEST_F (StepperTest, TextFollowsTheFormatCutToThirtyOneCharacters)
{
    stepper.setRange (1, 8, 1);
    // format is applied to the value in printf style.
    stepper.format = "%.0f bars";
    stepper.setValue (4, juce::dontSendNotification);
    EXPECT_EQ (shownText(), "4 bars");

    stepper.format = "%.0f and a text that is far too long to show";
    stepper.updateDisplay();
    // Only the first 31 characters of the formatted text are shown.
    EXPECT_EQ (shownText(), "4 and a text that is far too lo");
}
} // namespace
