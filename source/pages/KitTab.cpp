#include "pages/KitTab.h"

KitTab::KitTab (TinkerbeatAudioProcessor& p) : processor (p)
{
}

KitTab::~KitTab() = default;

void KitTab::refreshAll() {}
