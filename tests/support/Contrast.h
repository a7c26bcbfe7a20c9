#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <map>

/** Contrast as WCAG 2.1 measures it, taken from the pixels of a painted image: relative luminance of the sRGB
    colours and the ratio (L1 + 0.05) / (L2 + 0.05) of the lighter to the darker. */
namespace contrast
{
/** The relative luminance of an opaque colour, 0 (black) to 1 (white). */
inline double luminance (juce::Colour colour)
{
    const auto linear = [] (juce::uint8 component)
    {
        const auto c = component / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear (colour.getRed()) + 0.7152 * linear (colour.getGreen()) + 0.0722 * linear (colour.getBlue());
}

/** The contrast ratio of two colours, 1 (none) to 21 (black on white). */
inline double ratio (juce::Colour a, juce::Colour b)
{
    const auto la = luminance (a), lb = luminance (b);
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}

/** The colour most pixels of the area have: the ground that text or a mark stands on. */
inline juce::Colour commonColour (const juce::Image& image, juce::Rectangle<int> area)
{
    std::map<juce::uint32, int> counts;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[image.getPixelAt (x, y).getARGB()];

    auto most = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second > most->second)
            most = it;
    return most == counts.end() ? juce::Colour() : juce::Colour (most->first);
}

/** The contrast against `ground` of the pixel of the area that stands out most from it: for text, its fully
    covered pixels, whatever the anti-aliasing does at the edges of its strokes. */
inline double strongestAgainst (const juce::Image& image, juce::Rectangle<int> area, juce::Colour ground)
{
    double strongest = 1.0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            strongest = std::max (strongest, ratio (image.getPixelAt (x, y), ground));
    return strongest;
}
} // namespace contrast
