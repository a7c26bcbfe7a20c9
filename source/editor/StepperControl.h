#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

/** A compact numeric field: "-", the value as text, "+" in one rounded box.

    A press on a button steps at once, then repeats while held: after 400 ms, then every 0.7 of the previous
    delay, down to 30 ms. Dragging the text changes the value by one interval per 2 pixels (up increases) on the
    interval's grid; a double-click on the text restores `defaultValue` when there is one. The value is always
    clamped to the range. */
class StepperControl : public juce::Component, private juce::Timer
{
public:
    StepperControl();
    ~StepperControl() override;

    /** Called with the new value whenever it changes with notification. */
    std::function<void (double)> onValueChange;

    /** printf pattern taking the value as one double; call updateDisplay after changing it. */
    juce::String format { "%.0f" };

    /** Restored by a double-click on the value text; none = double-click does nothing. */
    std::optional<double> defaultValue;

    /** Stores the range and the step, then clamps the current value silently. */
    void setRange (double newMinimum, double newMaximum, double newInterval);

    /** Clamps and stores the value; when it changed, rebuilds the text and (unless told not to) calls
        onValueChange. A value that is not a number is ignored. */
    void setValue (double newValue, juce::NotificationType notification);

    double getValue() const noexcept { return value; }

    /** Rebuilds the text from the value and `format` (cut to 31 characters). */
    void updateDisplay();

    /** One auto-repeat step: the timer calls it while a button is held. */
    void timerCallback() override;

    using juce::Timer::getTimerInterval;
    using juce::Timer::isTimerRunning;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void applyColours();
    void stepBy (int direction);

    juce::TextButton minusButton;
    juce::Label valueLabel;
    juce::TextButton plusButton;

    double value = 0.0;
    double minimum = 0.0;
    double maximum = 100.0;
    double interval = 1.0;
    int repeatDirection = 0;
    int repeatDelayMs = 0;
    double dragStartValue = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepperControl)
};
