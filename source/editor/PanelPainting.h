#pragma once

#include "editor/Theme.h"

#include <juce_graphics/juce_graphics.h>

/** The rounded panels the pages group their controls on. */
namespace PanelPainting
{
constexpr float kCornerRadius = 6.0f;

/** Fills the area in the active scheme's panel colour and outlines it with a 1-pixel line kept inside the area. */
inline void paintPanel (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& scheme = *Theme::gActive;
    g.setColour (scheme.panel);
    g.fillRoundedRectangle (area, kCornerRadius);
    g.setColour (scheme.panelOutline);
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (0.0f, area.getWidth() - 1.0f),
                            juce::jmax (0.0f, area.getHeight() - 1.0f), kCornerRadius, 1.0f);
}

/** Marks the chosen segment of a segmented control (the front tab, the shown section of the preset browser): an
    accent edge along the foot of its shape, kept inside the shape's outline path. */
inline void paintSelectedEdge (juce::Graphics& g, const juce::Path& shapePath, juce::Rectangle<float> shape)
{
    constexpr float kEdge = 3.0f;
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (shapePath);
    g.setColour (Theme::gActive->accent);
    g.fillRect (shape.withTop (shape.getBottom() - kEdge));
}
} // namespace PanelPainting
