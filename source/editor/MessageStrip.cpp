#include "editor/MessageStrip.h"

#include "editor/Theme.h"

MessageStrip::MessageStrip()
{
    label.setJustificationType (juce::Justification::centredLeft);
    label.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (label);
    setInterceptsMouseClicks (false, false);
}

MessageStrip::~MessageStrip() = default;

void MessageStrip::paint (juce::Graphics& g)
{
    const auto& scheme = *Theme::gActive;
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (scheme.panel);
    g.fillRoundedRectangle (bounds, 6.0f);

    g.setColour (scheme.panelOutline);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 6.0f, 1.0f);
}

void MessageStrip::resized()
{
    label.setBounds (getLocalBounds().reduced (12, 5));
}

void MessageStrip::setText (const juce::String& text) { label.setText (text, juce::dontSendNotification); }

void MessageStrip::setTextColour (juce::Colour colour) { label.setColour (juce::Label::textColourId, colour); }
