#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

/** Enables or disables the host's output bus (1 .. 8) as a host does: deactivate, change the layout, reactivate,
    and play a block. */
inline void setOutputBusEnabled (juce::AudioProcessor& processor, int bus, bool enabled)
{
    processor.releaseResources();
    auto layout = processor.getBusesLayout();
    layout.outputBuses.getReference (bus) = enabled ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
    ASSERT_TRUE (processor.setBusesLayout (layout));
    processor.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 512);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}
