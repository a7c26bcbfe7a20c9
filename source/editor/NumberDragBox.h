#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A small integer field: a vertical drag changes it (12 px per unit, up adds), a double-click resets it to 16
    within its range. Only the user's gestures call `onChange`; the owner's setters never do. */
class NumberDragBox : public juce::Component
{
public:
    NumberDragBox() = default;
    ~NumberDragBox() override = default;

    std::function<void (int)> onChange;

    /** Stores both bounds, then clamps the value into them. Repaints only when the value changed. */
    void setRange (int newMinimum, int newMaximum);

    /** Stores the value clamped into the range. Repaints only when it changed. */
    void setValue (int newValue);

    int getValue() const noexcept { return value; }
    int getMaximum() const noexcept { return maximum; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    juce::Colour backgroundColour;
    juce::Colour textColour;

    static constexpr int kResetValue = 16;
    static constexpr float kPixelsPerUnit = 12.0f;

private:
    /** Stores a value the user produced and reports it when it differs from the shown one. */
    void changeByUser (int newValue);

    int minimum = 1;
    int maximum = 16;
    int value = 16;

    float dragStartY = 0.0f;
    int dragStartValue = 16;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NumberDragBox)
};
