#pragma once

#include <juce_core/juce_core.h>

/** JSON text that reads back as it was written. */
namespace JsonWriter
{
/** The framework's multi-line JSON text of the value (juce::JSON::toString), except that a number the framework
    would round to another value (it keeps 15 or 16 significant digits) is written with the shortest digits that
    SafeJson reads back as that same number. */
juce::String toString (const juce::var& value);
} // namespace JsonWriter
