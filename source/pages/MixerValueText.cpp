#include "pages/MixerValueText.h"

#include "engine/processor/FaderTaper.h"

#include <cmath>
#include <cstdio>

namespace
{
juce::String fixed (float value, int decimals)
{
    char text[48];
    std::snprintf (text, sizeof (text), "%.*f", decimals, (double) value);
    return text;
}

/** The dB text of a gain, or "-inf dB" when it is silent or at -60 dB and below. */
juce::String gainText (float gain)
{
    if (gain > 0.0f)
    {
        const auto dB = 20.0f * std::log10 (gain);
        if (dB > -60.0f)
            return MixerValueText::decibels (dB);
    }
    return "-inf dB";
}
} // namespace

namespace MixerValueText
{
juce::String decibels (float x)
{
    return (x >= 0.0f ? "+" : "") + fixed (x, 1) + " dB";
}

juce::String laneLevel (float position)
{
    return position > 0.0f ? gainText (FaderTaper::laneGain (position)) : juce::String ("-inf dB");
}

juce::String masterLevel (float position)
{
    return gainText (FaderTaper::masterGain (position));
}

juce::String pan (float value)
{
    if (std::abs (value) < 0.005f)
        return "C";

    // nearbyint rounds halves to even in the default rounding mode.
    const auto percent = (int) std::nearbyint (std::abs (value) * 100.0f);
    return (value < 0.0f ? "L " : "R ") + juce::String (percent);
}

juce::String twoDecimals (float value)
{
    return fixed (value, 2);
}
} // namespace MixerValueText
