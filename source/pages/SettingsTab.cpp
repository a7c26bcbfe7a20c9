#include "pages/SettingsTab.h"

SettingsTab::SettingsTab (TinkerbeatAudioProcessor& p) : processor (p)
{
}

SettingsTab::~SettingsTab() = default;

void SettingsTab::setThemeSelection (int) {}
