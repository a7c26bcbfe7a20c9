/*
 * Each overload looks the ID up first, so a missing parameter throws before any attachment exists,
 * then builds the framework's attachment for that kind of control. The caller owns what is
 * returned, and the control stays bound only while it lives.
 */
#include "editor/ParameterAttachments.h"

#include "engine/processor/ParameterLookup.h"

namespace
{
// Keeps the lookup-then-construct order in one place for all three kinds of control.
template <typename Attachment, typename Control>
std::unique_ptr<Attachment> attach (juce::AudioProcessorValueTreeState& tree, const juce::String& id, Control& control)
{
    ParameterLookup::parameter (tree, id); // a missing ID throws here rather than leave the control unbound
    return std::make_unique<Attachment> (tree, id, control);
}
} // namespace

std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
    attachToParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::Slider& slider)
{
    return attach<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, id, slider);
}

std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>
    attachToParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::ComboBox& box)
{
    return attach<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (tree, id, box);
}

std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
    attachToParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::Button& button)
{
    return attach<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, id, button);
}
