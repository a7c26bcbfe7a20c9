#include "EntryPoints.h"

#include "PresetsJudge.h"
#include "SeedWavs.h"

#include "engine/processor/PluginProcessor.h"
#include "engine/sequencer/BuiltInKit.h"
#include "hosting/FakePlayHead.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 512;
constexpr int kRenderBlocks = 16; // 0.19 s: the first two sixteenths at 120 BPM
constexpr int kUserPresetsPlayed = 3;
constexpr int kLane = 0;
constexpr int kSlot = 1;

Outcome broken (const char* promise, const std::string& detail)
{
    return { promise, detail };
}

constexpr const char* kFinitePromise = "non-finite output";
constexpr const char* kBoundPromise = "output beyond the bound";
constexpr const char* kRoundTripPromise = "state save-restore-save not byte-identical";

/** A processor as a host has it once a project is open: every output bus on and, to play, prepared. */
std::unique_ptr<TinkerbeatAudioProcessor> makeProcessor (bool toPlay = true)
{
    auto processor = std::make_unique<TinkerbeatAudioProcessor>();
    auto layout = processor->getBusesLayout();
    for (auto& bus : layout.outputBuses)
        bus = juce::AudioChannelSet::stereo();
    processor->setBusesLayout (layout);
    if (toPlay)
    {
        processor->setRateAndBufferSizeDetails (kSampleRate, kBlockSize);
        processor->prepareToPlay (kSampleRate, kBlockSize);
    }
    return processor;
}

std::string savedState (TinkerbeatAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

/** Hands the bytes over as a host does: a buffer of exactly their size, no terminating zero. */
void restoreState (TinkerbeatAudioProcessor& processor, const std::string& bytes)
{
    const auto exact = std::make_unique<char[]> (bytes.size());
    std::memcpy (exact.get(), bytes.data(), bytes.size());
    processor.setStateInformation (exact.get(), (int) bytes.size());
}

struct OutputProblem
{
    const char* promise = nullptr; // none when every sample was finite and within the bound
    std::string detail;
};

/** Plays from beat 0 as a host does; describes the first sample that is not finite or beyond the bound. */
OutputProblem outputProblem (TinkerbeatAudioProcessor& processor, double bound)
{
    FakePlayHead head;
    processor.setPlayHead (&head);

    juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), kBlockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    OutputProblem problem;

    for (int block = 0; block < kRenderBlocks && problem.promise == nullptr; ++block)
    {
        buffer.clear();
        midi.clear();
        processor.processBlock (buffer, midi);
        head.timeInSamples += kBlockSize;
        head.ppq = (double) head.timeInSamples * head.bpm / (60.0 * kSampleRate);

        for (int channel = 0; channel < buffer.getNumChannels() && problem.promise == nullptr; ++channel)
            for (int i = 0; i < kBlockSize; ++i)
                if (const auto sample = buffer.getSample (channel, i); ! std::isfinite (sample) || std::abs (sample) > bound)
                {
                    char text[160];
                    std::snprintf (text, sizeof (text), "%g at sample %d of channel %d (bus %d)", (double) sample,
                                   block * kBlockSize + i, channel, channel / 2 + 1);
                    problem = { std::isfinite (sample) ? kBoundPromise : kFinitePromise, text };
                    break;
                }
    }

    processor.setPlayHead (nullptr);
    return problem;
}

/** The state saved, restored into a new processor and saved again must come back byte for byte. That processor
    never plays: a host may restore a project's state before it prepares the plug-in. */
std::string roundTripProblem (const std::string& first)
{
    const auto again = makeProcessor (false);
    restoreState (*again, first);
    const auto second = savedState (*again);
    if (second == first)
        return {};

    size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at])
        ++at;
    const auto around = [at] (const std::string& text)
    {
        const auto from = at > 40 ? at - 40 : 0;
        return juce::String (text.substr (from, 80)).replace ("\r", "\\r").replace ("\n", "\\n").toStdString();
    };
    return "saved " + std::to_string (first.size()) + " bytes, then " + std::to_string (second.size())
           + "; first difference at byte " + std::to_string (at) + ": \"" + around (first) + "\" became \"" + around (second) + "\"";
}

std::string readBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    if (! file.loadFileAsData (block) || block.getSize() == 0)
        return {};
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

bool writeBytes (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    return file.replaceWithData (bytes.data(), bytes.size());
}

/** The bytes of every copy the preset library kept beside the file. */
std::vector<std::string> copiesBeside (const juce::File& file)
{
    std::vector<std::string> copies;
    for (const auto& copy : file.getParentDirectory().findChildFiles (juce::File::findFiles, false, file.getFileName() + ".bad-*"))
        copies.push_back (readBytes (copy));
    return copies;
}

/** The lane's slot plays on every beat and is previewed once, so that the output holds the input's audio. */
void playSlot (DrumProcessor& drums, int lane, int slot)
{
    drums.setSampleIndex (lane, slot);
    for (int step = 0; step < DrumProcessor::NUM_STEPS; ++step)
    {
        drums.patterns[0][lane][step] = step % 4 == 0 ? 1 : 0;
        drums.velocities[0][lane][step] = 1.0f;
    }
    drums.triggerAudition (lane, slot);
}

/** The saved state with the slot's sample path replaced, as a project that names the file. */
std::string stateNaming (const std::string& saved, const juce::String& path, int lane, int slot)
{
    auto state = juce::JSON::parse (juce::String::fromUTF8 (saved.data(), (int) saved.size()));
    if (auto* lanes = state.getProperty ("samplePaths", {}).getArray())
        if (lane < lanes->size())
            if (auto* slots = lanes->getReference (lane).getArray())
                if (slot < slots->size())
                    slots->set (slot, path);
    return juce::JSON::toString (state).toStdString();
}
} // namespace

//==============================================================================
const char* const EntryPoints::kNamedSamples[2] = { "Fuzz Kick.wav", "Fuzz Float.wav" };

EntryPoints::EntryPoints (const juce::File& scratch, double boundToUse)
    : wavInput (scratch.getChildFile ("wav").getChildFile ("Fuzz Input.wav")), bound (boundToUse), kit (BuiltInKit::shared())
{
}

void EntryPoints::installNamedSamples()
{
    const auto folder = PresetManager::getSamplesDirectory();
    writeBytes (folder.getChildFile (kNamedSamples[0]), SeedWavs::named ("pcm16-stereo-markers.wav").bytes);
    writeBytes (folder.getChildFile (kNamedSamples[1]), SeedWavs::named ("float32-stereo-fact.wav").bytes);
}

Outcome EntryPoints::run (Target target, const std::string& bytes)
{
    // Every input starts without a presets file, so that none left by an earlier one is read in its place.
    const auto presets = PresetManager::getUserPresetsFile();
    for (const auto& earlier : presets.getParentDirectory().findChildFiles (juce::File::findFiles, false, presets.getFileName() + "*"))
        earlier.deleteFile();

    switch (target)
    {
        case Target::state: return hostState (bytes);
        case Target::presets: return presetsFile (bytes);
        case Target::wav: return wavFile (bytes);
        case Target::selfCheck: return selfCheck (bytes);
    }
    return {};
}

Outcome EntryPoints::hostState (const std::string& bytes)
{
    const auto processor = makeProcessor();
    restoreState (*processor, bytes);

    if (auto problem = outputProblem (*processor, bound); problem.promise != nullptr)
        return broken (problem.promise, "after the state was restored: " + problem.detail);

    if (auto problem = roundTripProblem (savedState (*processor)); ! problem.empty())
        return broken (kRoundTripPromise, problem);

    return {};
}

Outcome EntryPoints::presetsFile (const std::string& bytes)
{
    const auto file = PresetManager::getUserPresetsFile();
    if (! writeBytes (file, bytes))
        return broken ("scratch folder unwritable", file.getFullPathName().toStdString());

    const auto processor = makeProcessor(); // its preset library reads the file
    auto& library = processor->presetManager;
    library.reload();

    const auto played = std::min ((int) library.userPresets.size(), kUserPresetsPlayed);
    for (int i = 0; i < played; ++i)
    {
        library.applyByIndex (library.numSystemPresets + i);
        if (auto problem = outputProblem (*processor, bound); problem.promise != nullptr)
            return broken (problem.promise, "after applying user preset " + std::to_string (i) + ": " + problem.detail);
    }

    library.saveAsUser ("Fuzz Save");
    return PresetsJudge::judge (bytes, readBytes (file), copiesBeside (file));
}

Outcome EntryPoints::wavFile (const std::string& bytes)
{
    if (! writeBytes (wavInput, bytes))
        return broken ("scratch folder unwritable", wavInput.getFullPathName().toStdString());

    const auto processor = makeProcessor();
    auto& drums = processor->drumProcessor;
    int sizeMb = 0;
    drums.sampleFileTooLarge (wavInput, &sizeMb);
    drums.setSlotFromFile (kLane, kSlot, wavInput);

    playSlot (drums, kLane, kSlot);
    if (auto problem = outputProblem (*processor, bound); problem.promise != nullptr)
        return broken (problem.promise, "after loading the file into a slot: " + problem.detail);

    // A saved project that names the file, opened again.
    const auto project = makeProcessor();
    restoreState (*project, stateNaming (savedState (*processor), wavInput.getFullPathName(), kLane, kSlot));
    if (auto problem = outputProblem (*project, bound); problem.promise != nullptr)
        return broken (problem.promise, "after restoring a state that names the file: " + problem.detail);

    if (auto problem = roundTripProblem (savedState (*project)); ! problem.empty())
        return broken (kRoundTripPromise, "of a state that names the file: " + problem);
    return {};
}

Outcome EntryPoints::selfCheck (const std::string& bytes)
{
    // Killed outright: a sanitizer's report of a real fault would count against the sanitizer builds' suite.
    if (bytes == "crash")
        std::raise (SIGKILL);
    if (bytes == "hang")
        for (;;)
            std::this_thread::sleep_for (std::chrono::seconds (1));
    if (bytes == "promise")
        return broken ("self-check promise", "broken on purpose");
    return {};
}
