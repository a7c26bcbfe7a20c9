#include "pages/FXTab.h"

FXTab::FXTab (TinkerbeatAudioProcessor& p) : processor (p)
{
}

FXTab::~FXTab() = default;
