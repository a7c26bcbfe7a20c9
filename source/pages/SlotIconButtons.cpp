/*
 * Draws the icons of two text buttons on top of their normal background, scaled to the button's
 * size and coloured with the active theme's text colour. One icon is an upward triangle over a
 * bar, the other an X.
 */
#include "pages/SlotIconButtons.h"

#include "editor/Theme.h"

void EjectIconButton::paintButton (juce::Graphics& g, bool isOver, bool isDown)
{
    // The base class paints the button's fill and state first, so the icon lands on top of them.
    juce::TextButton::paintButton (g, isOver, isDown);

    const auto bounds = getLocalBounds().toFloat();
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    const auto cx = bounds.getCentreX();
    const auto halfWidth = 0.2f * w;
    const auto top = bounds.getCentreY() - 0.22f * h;

    juce::Path triangle;
    // Apex, base and bar together span the centre ± 0.22 of the height, so the icon sits centred:
    // base at +0.06, bar from +0.12 to +0.22.
    triangle.addTriangle (cx - halfWidth, top + 0.28f * h, cx + halfWidth, top + 0.28f * h, cx, top);

    g.setColour (Theme::gActive->text);
    g.fillPath (triangle);
    g.fillRect (cx - halfWidth, top + 0.34f * h, 2.0f * halfWidth, 0.1f * h);
}

void CrossIconButton::paintButton (juce::Graphics& g, bool isOver, bool isDown)
{
    juce::TextButton::paintButton (g, isOver, isDown);

    const auto bounds = getLocalBounds().toFloat();
    const auto cx = bounds.getCentreX();
    const auto cy = bounds.getCentreY();
    // Arm length comes from the width alone, and both strokes cross at the centre.
    const auto r = 0.18f * bounds.getWidth();

    g.setColour (Theme::gActive->text);
    g.drawLine (cx - r, cy - r, cx + r, cy + r, 1.4f);
    g.drawLine (cx + r, cy - r, cx - r, cy + r, 1.4f);
}
