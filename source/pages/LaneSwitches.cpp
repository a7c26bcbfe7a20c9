#include "pages/LaneSwitches.h"

#include "editor/Theme.h"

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
} // namespace LaneSwitches
