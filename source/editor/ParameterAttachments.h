#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Ties a control to the parameter of that ID. The framework's attachments leave a control unbound, silently in a
    release build, when the ID is missing; these throw ParameterLookup::MissingParameter instead. Message thread. */
std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
    attachToParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::Slider& slider);

std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>
    attachToParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::ComboBox& box);

std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
    attachToParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::Button& button);
