#pragma once

#include "Outcome.h"
#include "Targets.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

class BuiltInKit;

/** The places where files from outside enter the engine, each run on one input with the engine's promises
    checked: the output stays finite and bounded, a restored state saves, restores and saves again to the same
    bytes, and a rewritten presets file loses nothing without a copy of its original bytes. Every run builds
    fresh processors, so that an input does the same when it is replayed alone. Message thread. */
class EntryPoints
{
public:
    /** `scratch` is a folder of this process's own, where the WAV input is written; HOME and XDG_CONFIG_HOME
        already point into it. `bound` is the largest output sample magnitude taken as sane. */
    EntryPoints (const juce::File& scratch, double bound);

    /** Runs the input at the entry point, from a home without a presets file. */
    Outcome run (Target target, const std::string& bytes);

    /** Host state: setStateInformation with exactly the input's bytes, a render, then save, restore into a new
        processor and save again. */
    Outcome hostState (const std::string& bytes);

    /** Presets file: the input as UserPresets.json, read by a new processor and reloaded, its first user presets
        applied and rendered, then a preset saved; afterwards PresetsJudge must find the original bytes kept. */
    Outcome presetsFile (const std::string& bytes);

    /** WAV file: the input loaded into a slot and played, then a saved state naming it restored, rendered and
        saved, restored and saved again. */
    Outcome wavFile (const std::string& bytes);

    /** Checks the harness itself: "crash" (killed by a signal), "hang" and "promise" do what they say; anything
        else passes. */
    Outcome selfCheck (const std::string& bytes);

    /** Writes the WAV seeds the state seeds name into the "Samples" folder, where a state finds them by name. */
    static void installNamedSamples();

    /** The file names of the samples the state seeds name. */
    static const char* const kNamedSamples[2];

private:
    juce::File wavInput;
    double bound;

    // Held as a host with an instance open holds it, so that each new processor shares it instead of decoding it.
    std::shared_ptr<const BuiltInKit> kit;
};
