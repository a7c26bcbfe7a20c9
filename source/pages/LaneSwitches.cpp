/*
 * Builds each lane's "M" and "S" switches: their colours, their parameter attachments and a click
 * handler. The handler acts only on a user's click: turning a switch on sets the partner parameter
 * to 0, then it posts feedback. The attachment keeps the toggle state in step with the parameter,
 * so the handler reads the new state with getToggleState.
 */
#include "pages/LaneSwitches.h"

#include "editor/EditorServices.h"
#include "editor/ParameterAttachments.h"
#include "editor/Theme.h"
#include "engine/processor/DrumLanes.h"
#include "engine/processor/ParameterLookup.h"

namespace LaneSwitches
{
void colour (juce::TextButton& button, juce::Colour onColour)
{
    const auto& scheme = *Theme::gActive;
    button.setColour (juce::TextButton::buttonColourId, scheme.control);
    button.setColour (juce::TextButton::buttonOnColourId, onColour);
    button.setColour (juce::TextButton::textColourOffId, scheme.text);
    // On-text is white in both schemes, over whatever on-colour the caller chooses.
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
}

void excludePartner (UserClickTextButton& button, juce::AudioProcessorValueTreeState& parameters,
                     const juce::String& partnerId, std::function<void (bool on)> announce)
{
    auto& partner = ParameterLookup::parameter (parameters, partnerId);
    // The handler keeps references to the button and the partner parameter, so both must outlive
    // it.
    button.onClick = [&button, &partner, announce = std::move (announce)]
    {
        if (! button.isUserClick())
            return;

        const auto on = button.getToggleState();
        // Turning a switch off leaves its partner alone: clearing solo does not unmute the lane,
        // yet both ways are announced.
        if (on)
            partner.setValueNotifyingHost (0.0f);

        announce (on);
    };
}

void bindMuteSolo (juce::Component& page, juce::AudioProcessorValueTreeState& parameters, int lane,
                   UserClickTextButton& mute, std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>& muteAttachment,
                   UserClickTextButton& solo, std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>& soloAttachment)
{
    const auto muteId = DrumLanes::paramId (lane, LaneSuffix::mute);
    const auto soloId = DrumLanes::paramId (lane, LaneSuffix::solo);
    const juce::String name (DrumLanes::kLanes[(size_t) lane].displayName);

    mute.setButtonText ("M");
    solo.setButtonText ("S");
    mute.setClickingTogglesState (true);
    solo.setClickingTogglesState (true);
    muteAttachment = attachToParameter (parameters, muteId, mute);
    soloAttachment = attachToParameter (parameters, soloId, solo);

    // Each switch names the other's parameter as its partner, which is what makes the exclusion
    // work in both directions.
    excludePartner (mute, parameters, soloId,
                    [&page, name, muteId] (bool on) { postFeedback (page, name + (on ? " muted" : " unmuted"), muteId); });
    excludePartner (solo, parameters, muteId,
                    [&page, name, soloId] (bool on) { postFeedback (page, name + (on ? " solo on" : " solo off"), soloId); });
}

void colourMuteSolo (juce::TextButton& mute, juce::TextButton& solo)
{
    colour (mute, kMutedColour);
    colour (solo, Theme::gActive->playhead);
}
} // namespace LaneSwitches
