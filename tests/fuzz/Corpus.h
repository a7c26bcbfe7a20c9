#pragma once

#include "Targets.h"

#include <optional>
#include <string>
#include <vector>

/** The inputs every run starts from: for each entry point, the committed seed files and the generated WAV files. */
struct Corpus
{
    struct Input
    {
        Target target;
        std::string name; // a file name, for messages
        std::string bytes;
    };

    std::vector<Input> seeds;

    /** The seeds of one entry point, for splicing into its changed inputs. */
    std::vector<std::string> bytesOf (Target target) const;

    /** The seeds in `folder`'s state/, presets/ and wav/ (each sorted by name) and the generated WAV files, of
        the given entry points. False, with `error` set, when the folder cannot be read or gives no seed. */
    bool load (const std::string& folder, const std::vector<Target>& targets, std::string& error);

    /** Saved inputs, each for the entry point `forced` names or else the one its file name starts with. */
    bool loadSaved (const std::vector<std::string>& files, std::optional<Target> forced, std::string& error);
};

/** The whole file, or nothing when it cannot be read. */
std::optional<std::string> readWholeFile (const std::string& path);
