#pragma once

#include "editor/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The vertical level bar shared by the effects page's meters and the mixer's faders. */
namespace Meter
{
/** Fills `bounds` with `background` (corner 2), then a bar rising from the bottom to `level` (clamped to 0..1) of
    the height: green to 70 %, blending to amber at 88 % and to red at the top, in the active scheme's palette. */
void paintBar (juce::Graphics& g, juce::Rectangle<float> bounds, float level, juce::Colour background);

/** The bar's three colours. */
struct Palette
{
    juce::Colour green, amber, red;
};

/** Dark's bar; Light's has a darker green and amber, which its pale tracks need to show the bar at 3:1. */
inline const Palette kDarkPalette { juce::Colour (0xFF4AB86B), juce::Colour (0xFFEEC022), juce::Colour (0xFFC24A4A) };
inline const Palette kLightPalette { juce::Colour (0xFF3C9557), juce::Colour (0xFF9F8117), juce::Colour (0xFFC24A4A) };

/** The palette of the bar in a scheme. */
inline const Palette& paletteFor (const Theme::Scheme& scheme) { return scheme.isDark ? kDarkPalette : kLightPalette; }
} // namespace Meter

/** The mixer's fader: a vertical slider whose track the look-and-feel draws as a level meter under the cap. */
class MeterFader : public juce::Slider
{
public:
    using juce::Slider::Slider;
    ~MeterFader() override;

    /** Fraction of the track the meter fills, 0 to 1. Written by the mixer page's timer, read when painting. */
    float level = 0.0f;
};
