/*
 * Pins the fixed answers the processor gives a host: its name, a four-second tail, MIDI in and
 * out, not a MIDI effect, an editor, and one program with an empty name.
 */
#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorFrame, AnswersTheHostsFixedQuestions)
{
    TinkerbeatAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Tinkerbeat");
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 4.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
}
