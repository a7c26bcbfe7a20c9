#pragma once

// A processor and its editor in a fresh home folder, for tests that act on the editor as a whole.

#include "support/DesktopUser.h"
#include "support/ScopedFreshHome.h"
#include "support/StatusMessages.h"
#include "hosting/SetParameter.h"

#include "editor/PluginEditor.h"
#include "editor/Theme.h"

#include <gtest/gtest.h>

/** A processor and its editor in a fresh home folder, as a host opens them. */
class EditorTest : public ::testing::Test
{
protected:
    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    TinkerbeatAudioProcessorEditor editor { processor };
    DrumProcessor& drums = processor.drumProcessor;
};
