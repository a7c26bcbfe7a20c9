/*
 * Combines a minus button, a value label and a plus button, and listens to its children's mouse
 * events itself, telling them apart by eventComponent. Every change goes through setValue, which
 * clamps, rebuilds the text and notifies. A button press starts the Timer auto-repeat and its
 * release stops it, while a drag on the label works from the value held at the press.
 */
#include "editor/StepperControl.h"

#include "editor/Theme.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr int kButtonWidth = 25;
constexpr int kFirstRepeatMs = 400;
constexpr int kFastestRepeatMs = 30;
constexpr double kPixelsPerInterval = 2.0;
constexpr float kBodyCorner = 6.0f;
} // namespace

StepperControl::StepperControl()
{
    // Only the rounded body is filled, so the corners must show what lies behind.
    setOpaque (false);

    minusButton.setButtonText ("-");
    // This control receives the button's mouse events alongside the button itself.
    minusButton.addMouseListener (this, false);
    addAndMakeVisible (minusButton);

    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    valueLabel.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    valueLabel.setBorderSize ({});
    valueLabel.setFont (juce::Font (15.0f));
    valueLabel.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    valueLabel.addMouseListener (this, false);
    addAndMakeVisible (valueLabel);

    plusButton.setButtonText ("+");
    plusButton.addMouseListener (this, false);
    addAndMakeVisible (plusButton);

    applyColours();
    // Shows the initial value in the initial format.
    updateDisplay();
}

StepperControl::~StepperControl() = default;

void StepperControl::setRange (double newMinimum, double newMaximum, double newInterval)
{
    minimum = newMinimum;
    maximum = newMaximum;
    interval = newInterval;
    // Clamps into the new range; the text is rebuilt only if clamping moves the value, so a new
    // interval alone keeps the old text.
    setValue (value, juce::dontSendNotification);
}

void StepperControl::setValue (double newValue, juce::NotificationType notification)
{
    if (std::isnan (newValue))
        return; // cannot be clamped; keeping the value is the closest to clamping

    newValue = juce::jlimit (minimum, maximum, newValue);
    // At a limit a further step clamps to the same value and returns here, so a held button
    // notifies nothing more.
    if (newValue == value)
        return;

    value = newValue;
    updateDisplay();

    if (notification != juce::dontSendNotification && onValueChange != nullptr)
        onValueChange (value);
}

void StepperControl::updateDisplay()
{
    char text[32] {};
    // The format must consume exactly one double.
    std::snprintf (text, sizeof (text), format.toRawUTF8(), value);
    valueLabel.setText (juce::String::fromUTF8 (text), juce::dontSendNotification);
}

void StepperControl::stepBy (int direction)
{
    // A step adds the interval to the current value without snapping it to the grid.
    setValue (value + direction * interval, juce::sendNotificationSync);
}

void StepperControl::timerCallback()
{
    stepBy (repeatDirection);

    // Whole milliseconds, exactly: 400, 280, 196, 137, 95, 66, 46, 32, then 30.
    repeatDelayMs = juce::jmax (kFastestRepeatMs, repeatDelayMs * 7 / 10);
    // The timer is restarted with each shorter delay; the integer division truncates, giving the
    // listed whole milliseconds.
    startTimer (repeatDelayMs);
}

//==============================================================================
void StepperControl::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == &minusButton || e.eventComponent == &plusButton)
    {
        repeatDirection = e.eventComponent == &minusButton ? -1 : 1;
        stepBy (repeatDirection);
        // Each new press starts the repeat slow again.
        repeatDelayMs = kFirstRepeatMs;
        startTimer (repeatDelayMs);
    }
    else if (e.eventComponent == &valueLabel)
    {
        dragStartValue = value;
    }
}

void StepperControl::mouseDrag (const juce::MouseEvent& e)
{
    // A zero, negative or NaN interval disables dragging, which also avoids dividing by zero.
    if (e.eventComponent != &valueLabel || ! (interval > 0.0))
        return;

    const auto dy = (double) e.getDistanceFromDragStartY();
    // Upward gives a negative dy and so a larger value: from 10 with interval 1, dragging up 20
    // pixels gives 10 + 20 / 2 = 20. Rounding snaps to multiples of the interval counted from
    // zero, so with interval 0.5 a start of 3.2 becomes 3.0.
    const auto steps = std::round ((dragStartValue - dy / kPixelsPerInterval * interval) / interval);
    // Clamping comes after snapping, so a limit off the grid is still reached.
    setValue (steps * interval, juce::sendNotificationSync);
}

void StepperControl::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent == &minusButton || e.eventComponent == &plusButton)
    {
        // Only a button release ends the repeat.
        stopTimer();
        repeatDirection = 0;
    }
}

void StepperControl::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.eventComponent != &valueLabel || ! defaultValue.has_value())
        return;

    setValue (*defaultValue, juce::sendNotificationSync);
    // A drag that follows the double-click starts from the restored value.
    dragStartValue = value;
}

//==============================================================================
void StepperControl::applyColours()
{
    const auto& scheme = *Theme::gActive;
    for (auto* button : { &minusButton, &plusButton })
    {
        button->setColour (juce::TextButton::buttonColourId, scheme.control);
        button->setColour (juce::TextButton::textColourOffId, scheme.text);
    }
    valueLabel.setColour (juce::Label::textColourId, scheme.text);
}

void StepperControl::lookAndFeelChanged()
{
    applyColours();
    repaint();
}

void StepperControl::paint (juce::Graphics& g)
{
    const auto& scheme = *Theme::gActive;
    // The body spans between the buttons, and jmax keeps its width from going negative when the
    // control is narrower than two buttons. The half-pixel inset keeps the 1-pixel outline inside
    // the bounds.
    const auto body = juce::Rectangle<float> ((float) kButtonWidth, 0.0f,
                                              (float) juce::jmax (0, getWidth() - 2 * kButtonWidth), (float) getHeight())
                          .reduced (0.5f);

    g.setColour (scheme.control);
    g.fillRoundedRectangle (body, kBodyCorner);
    g.setColour (scheme.controlOutline);
    g.drawRoundedRectangle (body, kBodyCorner, 1.0f);
}

void StepperControl::resized()
{
    const auto bounds = getLocalBounds();
    const int minusWidth = juce::jmin (bounds.getWidth(), kButtonWidth);
    // Narrow widths are shared in order: at width 40 minus gets 25, plus 15 and the label nothing.
    const int plusWidth = juce::jmin (bounds.getWidth() - minusWidth, kButtonWidth);

    minusButton.setBounds (bounds.getX(), bounds.getY(), minusWidth, bounds.getHeight());
    plusButton.setBounds (bounds.getRight() - plusWidth, bounds.getY(), plusWidth, bounds.getHeight());
    valueLabel.setBounds (bounds.getX() + minusWidth, bounds.getY(), bounds.getWidth() - minusWidth - plusWidth,
                          bounds.getHeight());
}
