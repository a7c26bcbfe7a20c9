#pragma once

#include "FreshProcessor.h"
#include "Outcome.h"
#include "Runs.h"
#include "Targets.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <string>

class BuiltInKit;

/** The places where files from outside enter the engine, each run on one input and judged: what is played stays
    finite and bounded, a restored state saves, restores and saves again to the same bytes (and one that is not an
    object changes nothing), and a rewritten presets file loses nothing without a copy of its original bytes. Every
    input meets processors as new, so that it does the same when it is replayed alone. Message thread. */
class EntryPoints
{
public:
    struct Options
    {
        double bound = 1.0e5; // the largest output sample magnitude taken as sane

        FreshProcessor::Kind processors = FreshProcessor::Kind::reused;

        /** One in this many WAV files that load (chosen by their bytes, so always the same ones) is also played in a
            processor and named by a project that is opened again; 1 takes every one. */
        int wavInProcessorShare = 1;
    };

    /** `scratch` is a folder of this process's own, where a WAV input is written for a processor to load; HOME and
        XDG_CONFIG_HOME already point into it. */
    EntryPoints (const juce::File& scratch, Options options);
    ~EntryPoints();

    /** Runs the input at the entry point, from a home without a presets file, and judges it. */
    Outcome run (Target target, const std::string& bytes);

    /** Host state: setStateInformation with exactly the input's bytes, a render, then save, restore into another
        processor and save again. */
    StateRun hostState (const std::string& bytes);

    /** Presets file: the input as UserPresets.json, read by the preset library, its first user presets applied and
        played, then a preset saved. */
    PresetsRun presetsFile (const std::string& bytes);

    /** WAV file: the input read as a load reads a file (our check, the framework's reader, the clean-up of its
        samples); on the share of files that load, also loaded into a slot and played, then a saved project naming
        it opened again, played, saved, restored and saved again. */
    WavRun wavFile (const std::string& bytes);

    /** Checks the harness itself: "crash" (killed by a signal), "hang" and "promise" do what they say; anything
        else passes. */
    Outcome selfCheck (const std::string& bytes);

    /** Writes the WAV seeds the state seeds name into the "Samples" folder, where a state finds them by name. */
    static void installNamedSamples();

    /** The file names of the samples the state seeds name. */
    static const char* const kNamedSamples[2];

private:
    /** What a saved state saves again once restored into another processor, as a project opened again. */
    std::string reopened (const std::string& saved);

    bool inProcessorShare (const std::string& bytes) const;

    const juce::File wavInput;
    const Options options;

    // Held as a host with an instance open holds it, so that each new processor shares it instead of decoding it.
    std::shared_ptr<const BuiltInKit> kit;

    FreshProcessor player;   // plays what an input gives it
    FreshProcessor reopener; // restores what the player saved, as a project opened again; never plays
    juce::AudioFormatManager formats;
};
