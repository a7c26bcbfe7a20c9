// Checks the built-in samples of a folder (see wavcheck/checks.h) and prints the figures of every file and of
// every check; with --refuses-spoilt, proves instead that the check refuses spoilt copies of them.
// Usage: samplegen_wavcheck <folder>
//        samplegen_wavcheck --refuses-spoilt <committed-folder> <scratch-folder>
#include "wavcheck/checks.h"
#include "wavcheck/spoilt.h"

#include <cstdio>
#include <string>

int main (int argc, char** argv)
{
    if (argc == 4 && std::string (argv[1]) == "--refuses-spoilt")
        return wavcheck::refuseSpoiltSamples (argv[2], argv[3]) == 0 ? 0 : 1;
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: samplegen_wavcheck <folder>\n"
                              "       samplegen_wavcheck --refuses-spoilt <committed-folder> <scratch-folder>\n");
        return 2;
    }
    const auto faults = wavcheck::checkSamples (argv[1], stdout);
    std::printf ("%zu failed checks\n", faults.size());
    return faults.empty() ? 0 : 1;
}
