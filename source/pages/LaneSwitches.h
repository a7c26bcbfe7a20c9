#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/UserClickButton.h"

#include <functional>
#include <memory>

/** The "M" and "S" switches that the grid, mixer and settings pages show per lane, and the look of every "M"
    switch. */
namespace LaneSwitches
{
/** The "on" colour of mute and bypass switches, the same in both themes. */
inline const juce::Colour kMutedColour { 0xFFC24A4A };

/** Colours a toggling text button from the active scheme, lit in `onColour` while on. */
void colour (juce::TextButton& button, juce::Colour onColour);

/** Makes `button` (already attached to its parameter) switch `partnerId` off when the user's click turns it on, so
    that mute and solo of one lane exclude each other, then calls `announce` with its new state. The attachment
    also fires the button's click when the host automates the parameter, a preset loads or another page sets it:
    those move the switch silently and leave the partner alone, as a host's automation never rewrites another
    parameter. */
void excludePartner (UserClickTextButton& button, juce::AudioProcessorValueTreeState& parameters,
                     const juce::String& partnerId, std::function<void (bool on)> announce);

/** Makes `mute` and `solo` lane `lane`'s toggling "M" and "S" switches: attached to its mute and solo parameters
    through the given attachments and excluding each other, a user's click posting "Kick muted" or "Kick solo off"
    from `page`. The page adds the switches as its children. */
void bindMuteSolo (juce::Component& page, juce::AudioProcessorValueTreeState& parameters, int lane,
                   UserClickTextButton& mute, std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>& muteAttachment,
                   UserClickTextButton& solo, std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>& soloAttachment);

/** Colours a lane's "M" and "S" switches from the active scheme: mute lit in kMutedColour, solo in the playhead
    colour. */
void colourMuteSolo (juce::TextButton& mute, juce::TextButton& solo);
} // namespace LaneSwitches
