/*
 * Holds the display names of the delay mode, delay time, reverb mode and drive character choices.
 * Each list is built once on first use and returned by reference, and a choice parameter's index
 * selects its entry.
 */
#include "engine/effects/FxSection.h"

const juce::StringArray& FxSection::delayModeChoices()
{
    static const juce::StringArray choices { "Normal", "Free", "Ping Pong", "Tape" };
    return choices;
}

const juce::StringArray& FxSection::delayTimeChoices()
{
    static const juce::StringArray choices { "1/16", "1/16.", "1/16T", "1/8", "1/8.", "1/8T",
                                             "1/4",  "1/4.",  "1/4T",  "1/2", "1/2.", "1/1" };
    return choices;
}

const juce::StringArray& FxSection::verbModeChoices()
{
    static const juce::StringArray choices { "Hall", "Room", "Plate", "Bright", "Shimmer", "Ducked", "Gated" };
    return choices;
}

const juce::StringArray& FxSection::driveCharChoices()
{
    // The order matches DriveBank::Character (soft, hard, fold, fuzz, distortion), so a character
    // index names its own entry here.
    static const juce::StringArray choices { "Soft", "Hard", "Fold", "Fuzz", "Distortion" };
    return choices;
}
