/*
 * Both lookups use the tree's own by-ID getters and turn a null result into a MissingParameter
 * throw, so callers always get a reference and never test for null.
 */
#include "engine/processor/ParameterLookup.h"

namespace ParameterLookup
{
MissingParameter::MissingParameter (const juce::String& id)
    : std::logic_error (("No parameter \"" + id + "\" in the parameter layout").toStdString())
{
}

juce::RangedAudioParameter& parameter (const juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    if (auto* found = tree.getParameter (id))
        return *found;
    throw MissingParameter (id);
}

std::atomic<float>& rawValue (const juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    if (auto* found = tree.getRawParameterValue (id))
        return *found;
    throw MissingParameter (id);
}
} // namespace ParameterLookup
