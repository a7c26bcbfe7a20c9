#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <stdexcept>

/** The one way code finds a parameter of the tree by ID. An ID the layout lacks is a fault of the code, never of
    its input, so it fails at once and loudly, in every build type: a typo must not pass as a control that reads 0.
    Message thread; the audio thread keeps what these return. */
namespace ParameterLookup
{
/** Thrown for an ID the layout lacks; its message names the ID. */
class MissingParameter : public std::logic_error
{
public:
    explicit MissingParameter (const juce::String& id);
};

/** The parameter with that ID; throws MissingParameter when there is none. */
juce::RangedAudioParameter& parameter (const juce::AudioProcessorValueTreeState& tree, const juce::String& id);

/** The raw value of the parameter with that ID; throws MissingParameter when there is none. */
std::atomic<float>& rawValue (const juce::AudioProcessorValueTreeState& tree, const juce::String& id);
} // namespace ParameterLookup
