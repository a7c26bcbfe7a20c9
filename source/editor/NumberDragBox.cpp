/*
 * Holds an integer the user sets by dragging or double-clicking, and the owner sets through
 * setRange and setValue. mouseDown records the start point and value, and each drag works the
 * value out afresh from that start, so rounding never builds up. The owner's setters clamp and
 * repaint silently; user gestures go through changeByUser, which alone calls onChange.
 */
#include "editor/NumberDragBox.h"

#include <cmath>

namespace
{
constexpr float kDragThreshold = 4.0f;
constexpr float kCornerRadius = 4.0f;
}

void NumberDragBox::setRange (int newMinimum, int newMaximum)
{
    minimum = newMinimum;
    maximum = juce::jmax (newMinimum, newMaximum); // an inverted range would let jlimit return anything
    // Clamps the current value into the new bounds: 16 after setRange (1, 8) becomes 8, with no
    // onChange.
    setValue (value);
}

void NumberDragBox::setValue (int newValue)
{
    const auto clamped = juce::jlimit (minimum, maximum, newValue);
    if (clamped == value)
        return;

    value = clamped;
    repaint();
}

void NumberDragBox::changeByUser (int newValue)
{
    // Does no clamping itself, since both callers limit the value first; this check stops a drag
    // within one unit from calling onChange on every move.
    if (newValue == value)
        return;

    value = newValue;
    repaint();
    if (onChange)
        onChange (newValue);
}

void NumberDragBox::mouseDown (const juce::MouseEvent& e)
{
    dragStartY = e.position.y;
    dragStartValue = value;
    dragging = false;
}

void NumberDragBox::mouseDrag (const juce::MouseEvent& e)
{
    const auto travel = dragStartY - e.position.y;
    // Under 4 px of travel nothing changes; once dragging is set it stays set, so returning to the
    // start restores the start value.
    if (! dragging && std::abs (travel) < kDragThreshold)
        return;

    dragging = true;
    // std::round takes halves away from zero: 30 px up is 2.5 units, which gives 3.
    const auto units = (int) std::round (travel / kPixelsPerUnit);
    changeByUser (juce::jlimit (minimum, maximum, dragStartValue + units));
}

void NumberDragBox::mouseDoubleClick (const juce::MouseEvent&)
{
    // 16 limited to the range, the minimum winning when it lies above 16.
    changeByUser (juce::jmax (minimum, juce::jmin (maximum, kResetValue)));
}

void NumberDragBox::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (backgroundColour);
    g.fillRoundedRectangle (bounds, kCornerRadius);
    g.setColour (textColour);
    g.setFont (juce::Font (12.0f, juce::Font::plain));
    g.drawText (juce::String (value), bounds, juce::Justification::centred, true);
}
