#pragma once

#include <juce_core/juce_core.h>

/** One-line descriptions of controls from the embedded "help.json", keyed by help key: a parameter ID, or a key
    that begins with "action.". Message thread only. */
namespace HelpText
{
/** The description for `key`; empty for an empty key, for "_comment" and for a key the file lacks. Keys match
    exactly, letter case included. */
juce::String lookup (juce::StringRef key);
} // namespace HelpText
