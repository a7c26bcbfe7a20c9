/*
 * Feeds one input to one entry point and gathers what that entry point's judge needs. run first
 * deletes any presets file left by an earlier input. hostState restores the bytes and plays.
 * presetsFile writes the bytes as the user presets file and lets the library read, apply and
 * rewrite it. wavFile reads the bytes as a sample file and, for a share of the files that load,
 * plays them from a slot and round-trips a project that names them. Each final saved state is
 * restored into the reopener and saved again, so that a judge can compare the two saves. All
 * playing goes through play, which renders a fixed run of blocks against a fake transport.
 */
#include "EntryPoints.h"

#include "PresetsJudge.h"
#include "SeedWavs.h"
#include "StateJudge.h"
#include "WavJudge.h"

#include "engine/processor/PluginProcessor.h"
#include "engine/sequencer/BuiltInKit.h"
#include "engine/sequencer/SampleDecoding.h"
#include "engine/sequencer/UserSampleFile.h"
#include "hosting/FakePlayHead.h"

#include <csignal>
#include <cstring>
#include <memory>
#include <thread>

namespace
{
constexpr int kBlockSize = FreshProcessor::kBlockSize;
constexpr int kRenderBlocks = 16; // 0.19 s: the first two sixteenths at 120 BPM
// At most this many user presets are applied and played per presets input.
constexpr int kUserPresetsPlayed = 3;
// The lane and the slot that a WAV input is loaded into and played from.
constexpr int kLane = 0;
constexpr int kSlot = 1;

std::string savedState (TinkerbeatAudioProcessor& processor) { return FreshProcessor::savedState (processor); }

/** Hands the bytes over as a host does: a buffer of exactly their size, no terminating zero. */
void restoreState (TinkerbeatAudioProcessor& processor, const std::string& bytes)
{
    // A heap buffer of exactly the input's size, so that a read past its end leaves the allocation
    // instead of landing in a string's terminator or spare capacity.
    const auto exact = std::make_unique<char[]> (bytes.size());
    std::memcpy (exact.get(), bytes.data(), bytes.size());
    processor.setStateInformation (exact.get(), (int) bytes.size());
}

/** Plays from beat 0 as a host does, every output bus, and keeps all of it. */
Render play (TinkerbeatAudioProcessor& processor, std::string what)
{
    FakePlayHead head;
    // The fake transport lives on this stack, so it is attached only for this render and detached
    // before returning.
    processor.setPlayHead (&head);

    Render render { std::move (what), processor.getTotalNumOutputChannels(), kRenderBlocks * kBlockSize, {} };
    // Samples are stored channel by channel: frame f of channel c is at c * frames + f, so with 16
    // blocks of 512 frames, channel 1 starts at 8192.
    render.samples.resize ((size_t) render.channels * (size_t) render.frames);

    juce::AudioBuffer<float> buffer (render.channels, kBlockSize);
    juce::MidiBuffer midi;
    // Room is reserved up front so that the loop does not grow the MIDI buffer.
    midi.ensureSize (4096);

    for (int block = 0; block < kRenderBlocks; ++block)
    {
        // Clearing before each block means the copy below holds only what this block rendered.
        buffer.clear();
        midi.clear();
        processor.processBlock (buffer, midi);
        // The transport moves on after each block and ppq follows from the sample count; e.g. at
        // 120 BPM and 44100 Hz, one block of 512 samples adds 512 * 120 / 2646000, about 0.023
        // beats.
        head.timeInSamples += kBlockSize;
        head.ppq = (double) head.timeInSamples * head.bpm / (60.0 * processor.getSampleRate());

        for (int channel = 0; channel < render.channels; ++channel)
            std::memcpy (&render.samples[(size_t) channel * (size_t) render.frames + (size_t) (block * kBlockSize)],
                         buffer.getReadPointer (channel), sizeof (float) * kBlockSize);
    }

    processor.setPlayHead (nullptr);
    return render;
}

Render decodedAudio (const juce::AudioBuffer<float>& audio)
{
    // Copies the decoded audio into the same channel-by-channel layout that play uses, so that a
    // judge can treat both alike.
    Render render { "the file's decoded audio", audio.getNumChannels(), audio.getNumSamples(), {} };
    render.samples.resize ((size_t) render.channels * (size_t) render.frames);
    for (int channel = 0; channel < render.channels; ++channel)
        std::memcpy (&render.samples[(size_t) channel * (size_t) render.frames], audio.getReadPointer (channel),
                     sizeof (float) * (size_t) render.frames);
    return render;
}

/** Why a load refused the file, in the words of its message. */
std::string refusalText (const UserSampleFile::LoadRefusal& refusal)
{
    using Refusal = UserSampleFile::Refusal;
    switch (refusal.reason)
    {
        case Refusal::none: return "none";
        case Refusal::unreadable: return "unreadable";
        case Refusal::empty: return "empty";
        case Refusal::notWav: return "not a WAV file";
        case Refusal::damaged: return "damaged";
        case Refusal::unsupported: return "unsupported (" + refusal.unsupportedKind.toStdString() + ")";
        case Refusal::tooLarge: return "too large (" + std::to_string (refusal.sizeMb) + " MB)";
    }
    // Reached only for a value outside the enumeration.
    return "?";
}

std::string readBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    // A file that cannot be read and an empty file both give an empty string.
    if (! file.loadFileAsData (block) || block.getSize() == 0)
        return {};
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

bool writeBytes (const juce::File& file, const std::string& bytes)
{
    // The parent folder is made first, since the scratch home may not have it yet; if making it
    // fails, replaceWithData fails too and returns false.
    file.getParentDirectory().createDirectory();
    return file.replaceWithData (bytes.data(), bytes.size());
}

/** Stops the run: the scratch folder is this process's own, and an input cannot be judged without it. */
[[noreturn]] void scratchUnwritable (const juce::File& file)
{
    std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
    std::abort();
}

/** The bytes of every copy the preset library kept beside the file. */
std::vector<std::string> copiesBeside (const juce::File& file)
{
    std::vector<std::string> copies;
    // Matches files in the same folder named after this file plus ".bad-" and anything, without
    // searching subfolders; a copy that cannot be read adds an empty string.
    for (const auto& copy : file.getParentDirectory().findChildFiles (juce::File::findFiles, false, file.getFileName() + ".bad-*"))
        copies.push_back (readBytes (copy));
    return copies;
}

/** The lane's slot plays on every beat and is previewed once, so that the output holds the file's audio. */
void playSlot (DrumProcessor& drums, int lane, int slot)
{
    drums.setSampleIndex (lane, slot);
    for (int step = 0; step < DrumProcessor::NUM_STEPS; ++step)
    {
        // Every fourth step is switched on at full velocity (steps 0, 4, 8 and 12 when there are
        // 16), and the rest are switched off so that nothing set earlier plays.
        drums.patterns[0][lane][step] = step % 4 == 0 ? 1 : 0;
        drums.velocities[0][lane][step] = 1.0f;
    }
    drums.triggerAudition (lane, slot);
}

/** FNV-1a: the same bytes always give the same share. */
std::uint32_t hashOf (const std::string& bytes)
{
    std::uint32_t hash = 2166136261u;
    for (const auto c : bytes)
        hash = (hash ^ (std::uint8_t) c) * 16777619u;
    return hash;
}
} // namespace

//==============================================================================
const char* const EntryPoints::kNamedSamples[2] = { "Fuzz Kick.wav", "Fuzz Float.wav" };

// Members are built in declaration order, so the kit is held before the player and the reopener
// build their processors; only the player is prepared to play.
EntryPoints::EntryPoints (const juce::File& scratch, Options optionsToUse)
    : wavInput (scratch.getChildFile ("wav").getChildFile ("Fuzz Input.wav")),
      options (optionsToUse),
      kit (BuiltInKit::shared()),
      player (options.processors, true),
      reopener (options.processors, false)
{
    // Lets the reader of WAV inputs use the framework's basic formats.
    formats.registerBasicFormats();
}

EntryPoints::~EntryPoints() = default;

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
    // The pattern also catches the library's ".bad-" copies and any other file whose name starts
    // with the presets file's name.
    for (const auto& earlier : presets.getParentDirectory().findChildFiles (juce::File::findFiles, false, presets.getFileName() + "*"))
        earlier.deleteFile();

    // Puts the judge's verdict text onto the judge's outcome, so that each case returns a single
    // object.
    const auto judged = [] (Outcome outcome, std::string verdict)
    {
        outcome.verdict = std::move (verdict);
        return outcome;
    };

    switch (target)
    {
        case Target::state:
        {
            const auto state = hostState (bytes);
            return judged (StateJudge::judge (state, options.bound), StateJudge::verdict (state));
        }
        case Target::presets:
        {
            const auto presetsRun = presetsFile (bytes);
            return judged (PresetsJudge::judge (presetsRun, options.bound), PresetsJudge::verdict (presetsRun));
        }
        case Target::wav:
        {
            const auto wav = wavFile (bytes);
            return judged (WavJudge::judge (wav, SampleDecoding::kMaxSampleMagnitude, options.bound), WavJudge::verdict (wav));
        }
        case Target::selfCheck: return selfCheck (bytes);
    }
    // Reached only for a value outside the enumeration, and gives an empty outcome.
    return {};
}

StateRun EntryPoints::hostState (const std::string& bytes)
{
    StateRun run;
    run.input = bytes;
    // What a new processor saves, taken before the input touches anything, for the judge to
    // compare against.
    run.before = player.newState();

    auto& processor = player.fresh();
    restoreState (processor, bytes);
    run.played = play (processor, "after the state was restored");
    run.first = savedState (processor);
    // first is what the processor saves after the input; second is first restored into the
    // reopener and saved again, and the judge compares the two.
    run.second = reopened (run.first);
    return run;
}

PresetsRun EntryPoints::presetsFile (const std::string& bytes)
{
    const auto file = PresetManager::getUserPresetsFile();
    // A scratch folder that cannot be written stops the process, since a presets input cannot be
    // judged without its file.
    if (! writeBytes (file, bytes))
        scratchUnwritable (file);

    PresetsRun run;
    run.original = bytes;

    auto& processor = player.fresh(); // a new one reads the file as it is built; the library reads it again
    auto& library = processor.presetManager;
    library.reload();
    run.userPresets = (int) library.userPresets.size();

    // Applies at most three presets: a file with one user preset plays once, and a file with ten
    // plays three times.
    const auto played = std::min (run.userPresets, kUserPresetsPlayed);
    for (int i = 0; i < played; ++i)
    {
        // In the library's index, user presets come after the system ones.
        library.applyByIndex (library.numSystemPresets + i);
        run.played.push_back (play (processor, "after applying user preset " + std::to_string (i)));
    }

    // Saving makes the library rewrite the file, so the bytes read next are what the rewrite left,
    // along with any copies beside it.
    library.saveAsUser ("Fuzz Save");
    run.rewritten = readBytes (file);
    run.copies = copiesBeside (file);
    return run;
}

std::string EntryPoints::reopened (const std::string& saved)
{
    // The reopener is never prepared, so this restore and save happen without any audio setup.
    auto& again = reopener.fresh();
    restoreState (again, saved);
    return savedState (again);
}

bool EntryPoints::inProcessorShare (const std::string& bytes) const
{
    // A share of 1 or less takes every file; otherwise a file is taken when its hash leaves no
    // remainder, so a share of 128 takes about one file in 128.
    return options.wavInProcessorShare <= 1 || hashOf (bytes) % (std::uint32_t) options.wavInProcessorShare == 0;
}

WavRun EntryPoints::wavFile (const std::string& bytes)
{
    WavRun run;
    {
        // The stream borrows the input's bytes without copying and lives only for this read.
        juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
        const auto read = UserSampleFile::read (formats, in, wavInput, true);
        // Any reason other than none is a refusal, kept as text, and a refused file never reaches
        // a processor.
        run.loaded = read.refusal.reason == UserSampleFile::Refusal::none;
        if (! run.loaded)
        {
            run.refusal = refusalText (read.refusal);
            return run;
        }
        run.decoded = decodedAudio (read.audio);
    }

    // Files outside the share keep only their read and their decoded audio.
    if (! inProcessorShare (bytes))
        return run;

    run.inProcessor = true;
    if (! writeBytes (wavInput, bytes))
        scratchUnwritable (wavInput);

    std::string project;
    {
        auto& processor = player.fresh();
        auto& drums = processor.drumProcessor;
        // The slot loads the file just written to wavInput, so it gets the same bytes the read
        // checked.
        drums.setSlotFromFile (kLane, kSlot, wavInput);
        playSlot (drums, kLane, kSlot);
        run.played.push_back (play (processor, "after loading the file into a slot"));
        project = savedState (processor);
    }

    // The project saved with the file in its slot, opened again.
    auto& opened = player.fresh();
    // The project names the file in the scratch folder, which still holds it, so the restore can
    // find it again.
    restoreState (opened, project);
    run.played.push_back (play (opened, "after restoring a state that names the file"));
    run.first = savedState (opened);
    run.second = reopened (run.first);
    return run;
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
        return { "self-check promise", "broken on purpose", "breaks its promise" };
    // Any other bytes, "pass" included, pass.
    return { {}, {}, "keeps every promise" };
}
