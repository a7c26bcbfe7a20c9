#include "editor/DrumTab.h"

DrumTab::DrumTab (TinkerbeatAudioProcessor& p) : processor (p)
{
}

DrumTab::~DrumTab() = default;

void DrumTab::updateButtonStates() {}

void DrumTab::setFollowArranger (bool) {}
