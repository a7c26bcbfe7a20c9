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

    for (const auto& entry : catalogue())
    {
        const auto channels = finishVoice (entry.render (entry.variant), entry.channels);
        const auto bytes = encodeWav (channels, entry.format);
        const auto path = (folder / entry.fileName).string();
        if (! writeFile (path, bytes))
        {
            std::cerr << "samplegen: cannot write " << path << "\n";
            return 1;
        }
        std::cout << entry.fileName << "  " << bytes.size() << " bytes\n";
    }
    return 0;
}
