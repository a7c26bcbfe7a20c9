// Resident memory per plug-in instance, as a host sees it: the built VST3 module is loaded through JUCE's
// VST3PluginFormat, as a DAW loads it, and instances are added one by one. Each is prepared at 44.1 kHz with
// 512-sample blocks and plays two seconds of its "Default" pattern, so that what playing touches is resident.
// Prints the process's resident memory (VmRSS) after each, then the figures a user pays: the first instance and
// each further one. Run: build/InstanceMemoryBench [instances, 2 .. 64, default 8].

#include "hosting/FakePlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 512;
constexpr double kSecondsPlayed = 2.0;
constexpr double kBytesPerMib = 1024.0 * 1024.0;

/** The process's resident memory in bytes, from the kernel's own account; 0 where it cannot be read. */
double residentBytes()
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stod (line.substr (6)) * 1024.0; // the kernel gives kB

    return 0.0;
}

std::unique_ptr<juce::PluginDescription> describeModule (juce::VST3PluginFormat& format)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, TINKERBEAT_VST3_BUNDLE);
    return found.size() == 1 ? std::make_unique<juce::PluginDescription> (*found[0]) : nullptr;
}

/** Prepares an instance and plays it for a while with the transport running, as a host would. */
void prepareAndPlay (juce::AudioPluginInstance& instance, FakePlayHead& playHead)
{
    instance.setPlayHead (&playHead);
    instance.setRateAndBufferSizeDetails (kSampleRate, kBlockSize);
    instance.prepareToPlay (kSampleRate, kBlockSize);

    juce::AudioBuffer<float> block (std::max (2, instance.getTotalNumOutputChannels()), kBlockSize);
    juce::MidiBuffer midi;
    playHead.ppq = 0.0;

    for (int b = 0; b < (int) (kSecondsPlayed * kSampleRate / kBlockSize); ++b)
    {
        block.clear();
        midi.clear();
        instance.processBlock (block, midi);
        playHead.ppq += kBlockSize * playHead.bpm / (60.0 * kSampleRate);
    }
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const int count = argc > 1 ? juce::jlimit (2, 64, std::atoi (argv[1])) : 8;

    juce::VST3PluginFormat format;
    const auto description = describeModule (format);
    if (description == nullptr)
    {
        std::fprintf (stderr, "No plug-in found in %s\n", TINKERBEAT_VST3_BUNDLE);
        return 1;
    }

    const auto withoutInstance = residentBytes();
    std::printf ("Tinkerbeat VST3, resident memory of this host process (MiB)\n\n");
    std::printf ("%-12s %12s %14s\n", "instances", "resident MiB", "added MiB");
    std::printf ("%-12d %12.1f %14s\n", 0, withoutInstance / kBytesPerMib, "(module loaded)");

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    std::vector<std::unique_ptr<FakePlayHead>> playHeads;
    std::vector<double> resident { withoutInstance };

    for (int i = 1; i <= count; ++i)
    {
        juce::String error;
        instances.push_back (format.createInstanceFromDescription (*description, kSampleRate, kBlockSize, error));
        if (instances.back() == nullptr)
        {
            std::fprintf (stderr, "Instance %d could not be created: %s\n", i, error.toRawUTF8());
            return 1;
        }

        playHeads.push_back (std::make_unique<FakePlayHead>());
        prepareAndPlay (*instances.back(), *playHeads.back());
        resident.push_back (residentBytes());
        std::printf ("%-12d %12.1f %14.1f\n", i, resident.back() / kBytesPerMib, (resident.back() - resident[(size_t) i - 1]) / kBytesPerMib);
    }

    const auto first = resident[1];
    const auto further = (resident.back() - first) / (double) (count - 1);
    std::printf ("\nresident with 1 instance: %.1f MiB; with %d: %.1f MiB\n", first / kBytesPerMib, count, resident.back() / kBytesPerMib);
    std::printf ("the first instance adds %.1f MiB; each further one %.1f MiB\n", (first - withoutInstance) / kBytesPerMib,
                 further / kBytesPerMib);

    for (auto& instance : instances)
        instance->setPlayHead (nullptr);

    instances.clear();
    return 0;
}
