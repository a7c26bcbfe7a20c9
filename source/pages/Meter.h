#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The vertical level bar shared by the effects page's meters and the mixer's faders. */
namespace Meter
{
/** Fills `bounds` with `background` (corner 2), then a bar rising from the bottom to `level` (clamped to 0..1) of
    the height: green to 70 %, blending to amber at 88 % and to red at the top, the same in both themes. */
void paintBar (juce::Graphics& g, juce::Rectangle<float> bounds, float level, juce::Colour background);

inline const juce::Colour kGreen { 0xFF4AB86B };
inline const juce::Colour kAmber { 0xFFEEC022 };
inline const juce::Colour kRed { 0xFFC24A4A };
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
