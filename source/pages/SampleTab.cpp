#include "pages/SampleTab.h"

SampleTab::SampleTab (DrumProcessor& dp) : drumProcessor (dp)
{
}

SampleTab::~SampleTab() = default;
