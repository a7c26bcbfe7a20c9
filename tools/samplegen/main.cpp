// Renders the built-in drum samples into a folder: samplegen <output-folder>
#include "catalogue.h"
#include "finish.h"

#include <filesystem>
#include <iostream>
#include <system_error>

int main (int argc, char** argv)
{
    using namespace samplegen;
    if (argc != 2)
    {
        std::cerr << "usage: samplegen <output-folder>\n";
        return 2;
    }
    const std::filesystem::path folder (argv[1]);
    std::error_code error;
    std::filesystem::create_directories (folder, error);
    if (error)
    {
        std::cerr << "samplegen: cannot create " << folder.string() << ": " << error.message() << "\n";
        return 1;
    }

    const auto& entries = catalogue();
    // A family is a run of entries rendered by the same recipe; its variants are matched in loudness together.
    for (std::size_t first = 0; first < entries.size();)
    {
        std::size_t end = first;
        while (end < entries.size() && entries[end].render == entries[first].render)
            ++end;

        std::vector<Channels> family;
        for (std::size_t i = first; i < end; ++i)
        {
            const auto& entry = entries[i];
            try
            {
                family.push_back (finishVoice (entry.render (entry.variant), entry.channels));
            }
            catch (const CutOffTail& problem)
            {
                std::cerr << "samplegen: " << entry.fileName << " is " << problem.what() << "\n";
                return 1;
            }
        }
        matchLoudness (family);

        for (std::size_t i = first; i < end; ++i)
        {
            const auto& entry = entries[i];
            const auto bytes = encodeWav (family[i - first], entry.format);
            const auto path = (folder / entry.fileName).string();
            if (! writeFile (path, bytes))
            {
                std::cerr << "samplegen: cannot write " << path << "\n";
                return 1;
            }
            std::cout << entry.fileName << "  " << bytes.size() << " bytes\n";
        }
        first = end;
    }
    return 0;
}
