/*
 * Paints the shared meter bar: a rounded background, then a gradient fill rising from the bottom
 * in proportion to the clamped level.
 */
#include "pages/Meter.h"

namespace Meter
{
void paintBar (juce::Graphics& g, juce::Rectangle<float> bounds, float level, juce::Colour background)
{
    g.setColour (background);
    g.fillRoundedRectangle (bounds, 2.0f);

    level = juce::jlimit (0.0f, 1.0f, level);
    // The negated test also returns on NaN, which jlimit passes through unchanged.
    if (! (level > 0.0f))
        return;

    const auto& palette = paletteFor (*Theme::gActive);
    // The gradient spans the full height, so a given height always has the same colour whatever
    // the level.
    juce::ColourGradient gradient (palette.green, bounds.getX(), bounds.getBottom(), palette.red, bounds.getX(),
                                   bounds.getY(), false);
    gradient.addColour (0.7, palette.green);
    gradient.addColour (0.88, palette.amber);
    g.setGradientFill (gradient);

    const auto height = bounds.getHeight() * level;
    g.fillRect (juce::Rectangle<float> (bounds.getX(), bounds.getBottom() - height, bounds.getWidth(), height));
}
} // namespace Meter

MeterFader::~MeterFader() = default;
