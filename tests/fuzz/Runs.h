#pragma once

#include <string>
#include <vector>

/** What the entry points saw of one input, for their judges: plain data, free of the framework, so that the judges
    and their tests build in moments and a reused entry point can be compared with a fresh one. */

/** What a processor played, or a sample's decoded audio. */
struct Render
{
    std::string what; // when it was played, for a broken promise's message: "after the state was restored"
    int channels = 0;
    int frames = 0;
    std::vector<float> samples; // channel after channel: samples[channel * frames + frame]

    float at (int channel, int frame) const { return samples[(size_t) channel * (size_t) frames + (size_t) frame]; }
};

/** A host state restored: setStateInformation with the input's bytes, a render, then the state saved, restored into
    another processor and saved again. */
struct StateRun
{
    std::string input;
    std::string before; // what the processor saved before the input was restored
    Render played;
    std::string first;  // what it saved after
    std::string second; // `first` restored into another processor, and saved again
};

/** A presets file read by the preset library, a few of its presets applied and played, then a preset saved, which
    rewrites the file. */
struct PresetsRun
{
    std::string original;            // the file as it was
    int userPresets = 0;             // the user presets the library read from it
    std::vector<Render> played;      // each of the first few applied
    std::string rewritten;           // the file after the save
    std::vector<std::string> copies; // every copy the library kept beside it
};

/** A user's WAV file read as a load reads it; on a share of the files that load, also played in a slot, and named by a
    saved project that is opened again. */
struct WavRun
{
    bool loaded = false;
    std::string refusal; // why it was refused, as the load says it: "damaged", "too large (2048 MB)", ...
    Render decoded;      // the slot's audio, when it loaded

    bool inProcessor = false; // the rest was run
    std::vector<Render> played; // the slot played; the project opened again and played
    std::string first;          // that project saved
    std::string second;         // `first` restored into another processor, and saved again
};
