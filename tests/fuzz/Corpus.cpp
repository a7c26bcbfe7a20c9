/*
 * Gathers the inputs a run starts from into one vector of seeds, each tagged with its entry point.
 * load walks one subfolder per target, named after that target, and reads its regular files in
 * sorted order; for the WAV target it then adds the generated files. loadSaved takes named files
 * and picks each one's target from an option or from its file name. Both append to the same vector
 * and stop at the first file they cannot read, keeping the seeds added before it.
 */
#include "Corpus.h"

#include "SeedWavs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

std::optional<std::string> readWholeFile (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    if (! in)
        return std::nullopt;
    // An empty file gives an empty string, not nothing; only a stream that fails to open gives
    // nothing.
    return std::string (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Corpus::bytesOf (Target target) const
{
    std::vector<std::string> bytes;
    for (const auto& seed : seeds)
        if (seed.target == target)
            bytes.push_back (seed.bytes);
    return bytes;
}

bool Corpus::load (const std::string& folder, const std::vector<Target>& targets, std::string& error)
{
    for (const auto target : targets)
    {
        const auto subfolder = fs::path (folder) / infoOf (target).name;
        std::vector<fs::path> files;
        std::error_code failure;
        // With an error code, a missing or unreadable subfolder yields no files instead of
        // throwing, and the check below then reports it.
        if (fs::is_directory (subfolder, failure))
            for (const auto& entry : fs::directory_iterator (subfolder, failure))
                if (entry.is_regular_file())
                    files.push_back (entry.path());
        // Sorting fixes the seed order, whatever order the directory lists entries in.
        std::sort (files.begin(), files.end());

        for (const auto& file : files)
        {
            auto bytes = readWholeFile (file.string());
            if (! bytes)
            {
                error = "cannot read the seed " + file.string();
                return false;
            }
            seeds.push_back ({ target, file.filename().string(), std::move (*bytes) });
        }

        if (target == Target::wav)
            for (auto& wav : SeedWavs::all())
                seeds.push_back ({ target, wav.name, std::move (wav.bytes) });

        // Any seed of this target already in the vector counts, the generated WAV files included.
        if (std::none_of (seeds.begin(), seeds.end(), [target] (const Input& seed) { return seed.target == target; }))
        {
            error = "no seed for " + std::string (infoOf (target).name) + " in " + subfolder.string();
            return false;
        }
    }
    return true;
}

bool Corpus::loadSaved (const std::vector<std::string>& files, std::optional<Target> forced, std::string& error)
{
    for (const auto& file : files)
    {
        auto target = forced;
        if (! target)
        {
            const auto name = fs::path (file).filename().string();
            // The text before the first dash is looked up as a target, e.g. "presets-3.bin" gives
            // "presets"; a name with no dash is looked up whole.
            target = targetNamed (name.substr (0, name.find ('-')));
        }
        if (! target)
        {
            error = "cannot tell the entry point of " + file + " from its name: give --target";
            return false;
        }

        auto bytes = readWholeFile (file);
        if (! bytes)
        {
            error = "cannot read " + file;
            return false;
        }
        seeds.push_back ({ *target, fs::path (file).filename().string(), std::move (*bytes) });
    }
    return true;
}
