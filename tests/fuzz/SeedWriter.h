#pragma once

#include <string>

/** Writes the seeds the engine itself makes, as the committed corpus holds them: a saved host state of a setup that
    touches every part of the state ("state/saved-state.json"), a presets file of two presets saved through the
    preset library ("presets/UserPresets.json"), and the WAV files of SeedWavs ("wav/"). The samples the
    setup names are written under the folder-less paths "/nowhere/<name>", which a state finds by name in the
    "Samples" folder. Runs in a scratch home of its own. Returns the process's exit code. */
int writeSeeds (const std::string& folder);
