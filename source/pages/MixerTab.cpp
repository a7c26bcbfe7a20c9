#include "pages/MixerTab.h"

MixerTab::MixerTab (TinkerbeatAudioProcessor& p) : processor (p)
{
}

MixerTab::~MixerTab() = default;
