#include "editor/ArrangerTab.h"

ArrangerTab::ArrangerTab (TinkerbeatAudioProcessor& p) : processor (p)
{
}

ArrangerTab::~ArrangerTab() = default;

void ArrangerTab::chainReloaded() {}
