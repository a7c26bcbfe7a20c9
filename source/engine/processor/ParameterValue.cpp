#include "engine/processor/ParameterValue.h"

namespace
{
const std::atomic<float> unbound { 0.0f };
} // namespace

ParameterValue::ParameterValue() noexcept : raw (&unbound) {}

ParameterValue::ParameterValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id) : ParameterValue()
{
    auto* parameter = tree.getParameter (id);
    auto* value = tree.getRawParameterValue (id);
    jassert (parameter != nullptr && value != nullptr); // every ID the engine reads is in the layout

    if (parameter == nullptr || value == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    raw = value;
    minimum = range.start;
    maximum = range.end;
    defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
}
