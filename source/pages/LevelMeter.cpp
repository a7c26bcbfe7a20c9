/*
 * Draws the bar across the whole component on the active scheme's cell colour; clicks pass through
 * it.
 */
#include "pages/LevelMeter.h"

#include "editor/Theme.h"
#include "pages/Meter.h"

LevelMeter::LevelMeter()
{
    setInterceptsMouseClicks (false, false);
}

LevelMeter::~LevelMeter() = default;

void LevelMeter::paint (juce::Graphics& g)
{
    Meter::paintBar (g, getLocalBounds().toFloat(), level, Theme::gActive->cell);
}
