#include "editor/MessageStrip.h"

#include "editor/PanelPainting.h"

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
    PanelPainting::paintPanel (g, getLocalBounds().toFloat());
}

void MessageStrip::resized()
{
    label.setBounds (getLocalBounds().reduced (12, 5));
}

void MessageStrip::setText (const juce::String& text) { label.setText (text, juce::dontSendNotification); }

void MessageStrip::setTextColour (juce::Colour colour) { label.setColour (juce::Label::textColourId, colour); }
