/*
 * Binds a ParameterValue: an unbound one reads a shared constant zero, and a bound one keeps the
 * tree's raw atomic plus the range ends and default, with the default mapped from normalised into
 * real units.
 */
#include "engine/processor/ParameterValue.h"

#include "engine/processor/ParameterLookup.h"

namespace
{
const std::atomic<float> unbound { 0.0f };
} // namespace

ParameterValue::ParameterValue() noexcept : raw (&unbound) {}

ParameterValue::ParameterValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
    : raw (&ParameterLookup::rawValue (tree, id))
{
    const auto& parameter = ParameterLookup::parameter (tree, id);
    const auto& range = parameter.getNormalisableRange();
    minimum = range.start;
    maximum = range.end;
    defaultValue = parameter.convertFrom0to1 (parameter.getDefaultValue());
}
