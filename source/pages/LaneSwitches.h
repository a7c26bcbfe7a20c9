#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The "M" and "S" switches that the mixer and settings pages show per lane, and the look of every "M" switch. */
namespace LaneSwitches
{
/** The "on" colour of mute and bypass switches, the same in both themes. */
inline const juce::Colour kMutedColour { 0xFFC24A4A };

/** Colours a toggling text button from the active scheme, lit in `onColour` while on. */
void colour (juce::TextButton& button, juce::Colour onColour);

/** Makes `button` (already attached to its parameter) switch `partnerId` off when it turns on, so that mute and
    solo of one lane exclude each other, then calls `announce` with its new state. The attachment runs this on every
    change of the parameter, so the rule holds whoever switched it: a click, the host, a preset, another page. */
void excludePartner (juce::TextButton& button, juce::AudioProcessorValueTreeState& parameters,
                     const juce::String& partnerId, std::function<void (bool on)> announce);
} // namespace LaneSwitches
