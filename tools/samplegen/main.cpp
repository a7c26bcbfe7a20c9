// Renders the built-in drum samples into a folder: samplegen <output-folder>
#include "catalogue.h"
#include "finish.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <system_error>

int main (int argc, char** argv)
{
    using namespace samplegen;
    if (argc != 2)
    {
        std::cerr << "usage: samplegen <output-folder>\n";
        // Exit code 2 marks wrong usage; 1 marks a failed folder, render, check or write.
        return 2;
    }
    const std::filesystem::path folder (argv[1]);
    std::error_code error;
    // The error_code overload reports failure in `error` instead of throwing; a folder that
    // already exists is no error.
    std::filesystem::create_directories (folder, error);
    if (error)
    {
        std::cerr << "samplegen: cannot create " << folder.string() << ": " << error.message() << "\n";
        return 1;
    }

    for (const auto& entry : catalogue())
    {
        Channels channels;
        try
        {
            // Only CutOffTail is caught here; it stops the run, leaving files written by earlier
            // entries in place.
            channels = finishVoice (entry.render (entry.variant), entry.channels);
        }
        catch (const CutOffTail& problem)
        {
            std::cerr << "samplegen: " << entry.fileName << " is " << problem.what() << "\n";
            return 1;
        }
        // Every variant of a lane is as loud as the others; its peaks must then stay under the limit.
        const double gain = gainForLoudness (channels, entry.loudness);
        // Checked before scaling, so a failing sample is never written; with a peak of 0.5 and a
        // gain of 1.6 the message shows 20·log10(0.8) ≈ −1.9 dBFS.
        if (! fitsUnderPeakLimit (channels, gain))
        {
            std::cerr << "samplegen: " << entry.fileName << " would peak at "
                      << 20.0 * std::log10 (peakOf (channels) * gain) << " dBFS at its lane's loudness; "
                      << "make its attack less peaky\n";
            return 1;
        }
        for (auto& c : channels)
            for (auto& x : c)
                x *= gain;

        const auto bytes = encodeWav (channels, entry.format);
        const auto path = (folder / entry.fileName).string();
        if (! writeFile (path, bytes))
        {
            std::cerr << "samplegen: cannot write " << path << "\n";
            return 1;
        }
        // The size printed is that of the encoded bytes.
        std::cout << entry.fileName << "  " << bytes.size() << " bytes\n";
    }
    return 0;
}
