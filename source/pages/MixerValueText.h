#pragma once

#include <juce_core/juce_core.h>

/** The value texts of the mixer page's status messages. Levels are computed in single precision; a negative
    value that rounds to zero keeps its sign ("-0.0 dB"), as printf writes it. */
namespace MixerValueText
{
/** "+" for x >= 0, then x with one decimal and " dB": 0 is "+0.0 dB". */
juce::String decibels (float x);

/** A lane fader position as its gain in dB, or "-inf dB" at -60 dB and below. */
juce::String laneLevel (float position);

/** The master fader position as its gain in dB, or "-inf dB" at -60 dB and below. */
juce::String masterLevel (float position);

/** "C" near the centre, else "L " or "R " and the percentage: -0.25 is "L 25". */
juce::String pan (float value);

/** Exactly two decimals: 0 is "0.00". */
juce::String twoDecimals (float value);
} // namespace MixerValueText
