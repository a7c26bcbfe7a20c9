// Prints the parameters that a preset saves, as the plug-in's own parameter tree defines them, in the order the
// state format writes them, as JSON on standard output:
//
//     {"parameters": [{"id": "drumrate", "kind": "choice", "low": 0, "high": 3, "step": 1, "default": 1}, ...]}
//
// Range, step and default are in each parameter's own units (a choice's are indexes). The preset generator keeps a
// table of the same parameters; check_parameter_table.py compares the two.

#include "engine/processor/DrumLanes.h"
#include "engine/processor/ParameterLookup.h"
#include "engine/processor/PluginProcessor.h"
#include "engine/state/StateKeys.h"
#include "hosting/BareProcessor.h"

#include <iostream>

namespace
{
juce::String kindOf (const juce::RangedAudioParameter& parameter)
{
    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
        return "bool";
    if (dynamic_cast<const juce::AudioParameterChoice*> (&parameter) != nullptr)
        return "choice";
    if (dynamic_cast<const juce::AudioParameterInt*> (&parameter) != nullptr)
        return "int";
    return "float";
}

juce::var describe (const juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    const auto& parameter = ParameterLookup::parameter (tree, id);
    const auto& range = parameter.getNormalisableRange();
    const auto kind = kindOf (parameter);
    const auto defaultValue = parameter.convertFrom0to1 (parameter.getDefaultValue());

    auto* entry = new juce::DynamicObject();
    entry->setProperty ("id", id);
    entry->setProperty ("kind", kind);
    entry->setProperty ("low", range.start);
    entry->setProperty ("high", range.end);
    entry->setProperty ("step", range.interval);
    entry->setProperty ("default", kind == "bool" ? juce::var (defaultValue >= 0.5f) : juce::var (defaultValue));
    return juce::var (entry);
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI framework;

    BareProcessor host;
    const juce::AudioProcessorValueTreeState tree (host, nullptr, "PARAMETERS",
                                                   TinkerbeatAudioProcessor::createParameterLayout());

    juce::Array<juce::var> saved;
    for (const auto* id : StateKeys::kSavedGlobalParameters)
        saved.add (describe (tree, id));

    for (const auto& lane : DrumLanes::kLanes)
        for (const auto* suffix : StateKeys::kSavedLaneSuffixes)
            saved.add (describe (tree, DrumLanes::paramId (lane, suffix)));

    auto* document = new juce::DynamicObject();
    document->setProperty ("parameters", saved);
    std::cout << juce::JSON::toString (juce::var (document)) << std::endl;
    return 0;
}
