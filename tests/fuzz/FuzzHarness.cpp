#include "FuzzHarness.h"

#include "EntryPoints.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
/** While fuzzing, one in this many WAV files that load is also played in a processor, which takes about two hundred
    times as long as reading a file: about half the time then goes to the bytes of many files, and the processor
    still plays about as many files a second as when it played every one. */
constexpr int kWavInProcessorShareWhileFuzzing = 128;

/** What a process keeps from initialise() to its end. Not a static: at exit the framework's own statics would go
    before it. shutdown() ends it where a process can; libFuzzer ends its process itself, and this then stays. */
struct Process
{
    Process (const std::string& scratch, EntryPoints::Options options) : entryPoints (juce::File (scratch), options) {}

    // The processor's parameter tree and timers need the framework's message system; it stays up, as in a host.
    juce::ScopedJuceInitialiser_GUI framework;
    // Its processors share the decoded built-in kit, as a host's instances do.
    EntryPoints entryPoints;
};

std::string scratchFolder;
Process* process = nullptr;

void removeScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all (scratchFolder, ignored);
}

std::string oneLine (std::string text)
{
    for (auto& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}
} // namespace

namespace FuzzHarness
{
void initialise (Use use)
{
    const char* tmp = std::getenv ("TMPDIR");
    auto pattern = std::string (tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tinkerbeat-fuzz-XXXXXX";
    if (::mkdtemp (pattern.data()) == nullptr)
    {
        std::perror (("cannot make a scratch folder " + pattern).c_str());
        std::exit (2);
    }
    scratchFolder = pattern;
    std::atexit (removeScratchFolder);

    const auto home = scratchFolder + "/home";
    std::error_code ignored;
    std::filesystem::create_directories (home + "/.config", ignored);
    ::setenv ("HOME", home.c_str(), 1);
    ::setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);

    EntryPoints::Options options;
    options.wavInProcessorShare = use == Use::fuzzing ? kWavInProcessorShareWhileFuzzing : 1;
    process = new Process (scratchFolder, options);
    EntryPoints::installNamedSamples();
}

std::string run (Target target, const std::uint8_t* data, size_t size)
{
    const auto bytes = size == 0 ? std::string() : std::string (reinterpret_cast<const char*> (data), size);
    const auto outcome = process->entryPoints.run (target, bytes);
    if (outcome.kept())
        return outcome.verdict;

    std::fprintf (stderr, "%s (%s): %s: %s\n", kBrokenPromise, nameOf (target), outcome.promise.c_str(),
                  oneLine (outcome.detail).c_str());
    std::fflush (stderr);
    std::abort();
}

void shutdown()
{
    delete process;
    process = nullptr;
}
} // namespace FuzzHarness
