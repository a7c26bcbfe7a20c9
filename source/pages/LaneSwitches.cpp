#include "pages/LaneSwitches.h"

#include "editor/EditorMessages.h"
#include "editor/Theme.h"
#include "engine/processor/DrumLanes.h"

namespace LaneSwitches
{
void colour (juce::TextButton& button, juce::Colour onColour)
{
    const auto& scheme = *Theme::gActive;
    button.setColour (juce::TextButton::buttonColourId, scheme.control);
    button.setColour (juce::TextButton::buttonOnColourId, onColour);
    button.setColour (juce::TextButton::textColourOffId, scheme.text);
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
}

void excludePartner (UserClickTextButton& button, juce::AudioProcessorValueTreeState& parameters,
                     const juce::String& partnerId, std::function<void (bool on)> announce)
{
    button.onClick = [&button, &parameters, partnerId, announce = std::move (announce)]
    {
        if (! button.isUserClick())
            return;

        const auto on = button.getToggleState();
        if (on)
            if (auto* partner = parameters.getParameter (partnerId))
                partner->setValueNotifyingHost (0.0f);

        announce (on);
    };
}

void bindMuteSolo (juce::Component& page, juce::AudioProcessorValueTreeState& parameters, int lane,
                   UserClickTextButton& mute, std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>& muteAttachment,
                   UserClickTextButton& solo, std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>& soloAttachment)
{
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    const auto muteId = DrumLanes::paramId (lane, "mute");
    const auto soloId = DrumLanes::paramId (lane, "solo");
    const juce::String name (DrumLanes::kLanes[(size_t) lane].displayName);

    mute.setButtonText ("M");
    solo.setButtonText ("S");
    mute.setClickingTogglesState (true);
    solo.setClickingTogglesState (true);
    muteAttachment = std::make_unique<ButtonAttachment> (parameters, muteId, mute);
    soloAttachment = std::make_unique<ButtonAttachment> (parameters, soloId, solo);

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
