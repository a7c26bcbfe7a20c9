/*
 * Paints a rounded cell and, when it is on, a velocity bar rising from its bottom, with an
 * optional label split into two inks at the bar's top. Mouse handling separates a click from a
 * drag: mouseDown records the start, mouseDrag past the threshold marks a drag and sets the
 * velocity of an on cell, and mouseUp fires onClick only when no drag happened.
 */
#include "editor/StepButton.h"

#include <cmath>
#include <utility>

namespace
{
constexpr float kCornerRadius = 6.0f;
constexpr float kVelocityEpsilon = 0.0001f;
}

void StepButton::setOn (bool shouldBeOn)
{
    if (on == shouldBeOn)
        return;

    on = shouldBeOn;
    repaint();
}

void StepButton::setVelocity (float newVelocity)
{
    // Any non-finite input, infinity included, becomes 0 before clamping.
    const auto clamped = juce::jlimit (0.0f, 1.0f, std::isfinite (newVelocity) ? newVelocity : 0.0f);
    if (std::abs (clamped - velocity) < kVelocityEpsilon)
        return;

    velocity = clamped;
    repaint();
}

void StepButton::setLabel (const juce::String& newLabel)
{
    if (label == newLabel)
        return;

    label = newLabel;
    repaint();
}

void StepButton::mouseDown (const juce::MouseEvent& e)
{
    // The drag works from the press point and velocity, so the result never accumulates error
    // across events.
    dragStartY = e.position.y;
    dragStartVelocity = velocity;
    dragged = false;
}

void StepButton::mouseDrag (const juce::MouseEvent& e)
{
    const auto travel = dragStartY - e.position.y; // upward is louder
    // Once past the threshold the gesture stays a drag, even if the pointer returns near its
    // start.
    if (! dragged && std::abs (travel) < kDragThreshold)
        return;

    dragged = true;
    // A drag on an off cell still counts, so its release is not taken as a click.
    if (! on)
        return;

    // Starting at 0.5, an upward drag of 30 pixels gives 0.5 + 30 / 60 = 1.0.
    setVelocity (dragStartVelocity + travel / kFullRangeTravel);

    // Reported on every drag event past the threshold, so the owner's status line follows the gesture.
    if (onVelocityChange)
        onVelocityChange (velocity);
}

void StepButton::mouseUp (const juce::MouseEvent&)
{
    if (! dragged && onClick)
        onClick();
}

void StepButton::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (cellColour);
    g.fillRoundedRectangle (bounds, kCornerRadius);

    if (! on)
        return;

    {
        // The clip makes the bar's bottom corners follow the cell's rounding.
        const juce::Graphics::ScopedSaveState saved (g);
        juce::Path cellShape;
        cellShape.addRoundedRectangle (bounds, kCornerRadius);
        g.reduceClipRegion (cellShape);
        const auto barHeight = velocity * bounds.getHeight();
        g.setColour (barColour);
        g.fillRect (bounds.withTop (bounds.getBottom() - barHeight));
    }

    if (label.isNotEmpty() && velocity > kVelocityEpsilon)
    {
        // A bar below full height ends inside the label: each part of it takes the ink that reads on its ground.
        g.setFont (juce::Font (juce::jmin (0.55f * bounds.getWidth(), 15.0f), juce::Font::plain));
        const auto barTop = bounds.getBottom() - velocity * bounds.getHeight();
        // At full velocity the upper part is empty and is skipped.
        const std::pair<juce::Rectangle<float>, juce::Colour> parts[] {
            { bounds.withBottom (barTop), labelCellColour },
            { bounds.withTop (barTop), labelColour },
        };

        for (const auto& [ground, ink] : parts)
        {
            if (ground.isEmpty())
                continue;

            const juce::Graphics::ScopedSaveState saved (g);
            juce::Path area;
            area.addRectangle (ground);
            g.reduceClipRegion (area);
            g.setColour (ink);
            // Each pass draws the label in the full bounds, so the two clipped halves line up into
            // one label.
            g.drawText (label, bounds, juce::Justification::centred, true);
        }
    }
}
