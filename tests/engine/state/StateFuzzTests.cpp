// Seeded random damage to saved states and preset files: the readers must never crash, never leave a state
// half applied, and always leave an engine that plays finite audio.

#include "StateTestsCommon.h"

#include "engine/state/PresetManager.h"

#include <string>
#include <vector>

using namespace statetest;

namespace
{
/** One random change to a text: bytes flipped, cut, inserted or repeated, numbers replaced by values a
    damaged writer could leave behind, nesting added, keys swapped. */
void mutateOnce (std::string& text, juce::Random& random)
{
    // Values that are not finite, overflow, have the wrong type, are broken surrogates, are
    // invalid UTF-8 or are paths, all dropped in where the writer put a well-formed value.
    static const char* const numbersAndValues[] = {
        "nan", "-inf", "Infinity", "1e308", "-1e308", "1e999", "99999999999999999999", "-2147483649", "-0", "0.5",
        "\"x\"", "null", "[]", "{}", "true", "\"\\ud800\"", "\"/nowhere/Lost.wav\"", "\"rel/x.wav\"", "\"\xff\xfe\"",
    };
    // Names of real keys in the state and preset formats, so that a swap moves a value under
    // another valid key rather than an unknown one.
    static const char* const keys[] = {
        "params", "patterns", "velocities", "sampleIndices", "starModes", "laneStepsPerScene", "laneLengthsPerScene",
        "polymeterOn", "samplePaths", "sampleSettings", "chain", "audioOutputs", "laneSteps", "laneLengths", "presets",
        "name", "id", "scene", "bars",
    };

    const auto size = (int) text.size();
    // On an empty text every change works at position 0; case 0 then does nothing.
    const auto at = size > 0 ? random.nextInt (size) : 0;

    switch (random.nextInt (8))
    {
        case 0:
            if (size > 0)
                text[(size_t) at] = (char) random.nextInt (256);
            break;

        case 1:
            // Removes up to 63 bytes; erase stops at the end of the text, so a long count past the
            // end only cuts the tail.
            text.erase ((size_t) at, (size_t) random.nextInt (64));
            break;

        case 2:
        {
            std::string bytes;
            for (int i = random.nextInt (12) + 1; --i >= 0;)
                bytes += "\"[]{},:\\0123456789.-e \x80\xc3\xe2\xf0\xff"[random.nextInt (27)];
            text.insert ((size_t) at, bytes);
            break;
        }

        case 3:
            // Cuts the text off at the position, as a truncated write would.
            text.resize ((size_t) at);
            break;

        case 4:
        {
            // Repeats up to 399 bytes from the position at that same place; jmin keeps the copy
            // inside the text.
            const auto length = juce::jmin (size - at, random.nextInt (400));
            text.insert ((size_t) at, text.substr ((size_t) at, (size_t) length));
            break;
        }

        case 5:
        {
            // The next number, literal or string after the position gives way to a damaged value.
            const auto start = text.find_first_of ("-0123456789tfn\"", (size_t) at);
            if (start == std::string::npos)
                break;
            const auto end = text.find_first_of (",]}\r\n", start);
            // Without a following delimiter, npos replaces everything up to the end of the text.
            text.replace (start, end == std::string::npos ? std::string::npos : end - start,
                          numbersAndValues[random.nextInt ((int) std::size (numbersAndValues))]);
            break;
        }

        case 6:
        {
            // Nesting of 1 to 120 bracket pairs around a 1 checks how the reader copes with depth.
            const auto depth = random.nextInt (120) + 1;
            text.insert ((size_t) at, std::string ((size_t) depth, '[') + "1" + std::string ((size_t) depth, ']'));
            break;
        }

        default:
        {
            const std::string from = std::string ("\"") + keys[random.nextInt ((int) std::size (keys))] + "\"";
            const std::string to = std::string ("\"") + keys[random.nextInt ((int) std::size (keys))] + "\"";
            // Only the first match at or after the position is swapped; if there is none the text
            // stays as it was.
            if (const auto found = text.find (from, (size_t) at); found != std::string::npos)
                text.replace (found, from.size(), to);
            break;
        }
    }
}

std::string mutated (const std::string& original, juce::Random& random)
{
    auto text = original;
    // nextInt (4) + 1 gives 1 to 4 changes; the loop body runs that many times.
    for (int i = random.nextInt (4) + 1; --i >= 0;)
        mutateOnce (text, random);
    return text;
}

std::string bytesOf (const juce::String& text) { return text.toStdString(); }
} // namespace

TEST (StateFuzz, DamagedHostStatesNeverCrashAndLeaveAPlayableEngine)
{
    ScopedFreshHome home;
    const auto sample = home.folder.getChildFile ("kit").getChildFile ("Fuzz Kick.wav");
    ASSERT_TRUE (writeWav (sample));
    // Puts a file named Lost.wav in the samples directory, the same file name as the injected
    // "/nowhere/Lost.wav" path.
    ASSERT_TRUE (writeWav (PresetManager::getSamplesDirectory().getChildFile ("Lost.wav")));

    TinkerbeatAudioProcessor processor;
    buildRichSetup (processor, sample);
    const auto original = bytesOf (hostState (processor));

    // A fixed seed makes each round's damage the same on every run, so a failing round can be
    // reproduced from its number.
    juce::Random random (0x7b1d5eed);
    int applied = 0;

    for (int round = 0; round < 300; ++round)
    {
        const auto damaged = mutated (original, random);
        SCOPED_TRACE ("round " + std::to_string (round));

        // Exactly the host's bytes, in a buffer of their size.
        std::vector<char> exact (damaged.begin(), damaged.end());
        const auto generation = processor.stateGeneration.load();
        bool called = false;
        processor.onStateRestored = [&] { called = true; };

        processor.setStateInformation (exact.data(), (int) exact.size());

        ASSERT_FALSE (processor.applyingState.load());
        // The callback must run exactly when the generation rose by one: a refused state changes
        // neither, and an applied one changes both.
        ASSERT_EQ (called, processor.stateGeneration.load() == generation + 1) << "restored only as a whole";
        applied += called ? 1 : 0;

        // Whatever the damaged values were, each lane must come out inside its ranges: slot index
        // 0 to 3, scene 0 steps 2 to 32, output 0 to 8.
        for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
        {
            ASSERT_GE (processor.drumProcessor.getCurrentSampleIndex (lane), 0);
            ASSERT_LE (processor.drumProcessor.getCurrentSampleIndex (lane), 3);
            ASSERT_GE (processor.drumProcessor.laneStepsPerScene[0][lane].load(), 2);
            ASSERT_LE (processor.drumProcessor.laneStepsPerScene[0][lane].load(), 32);
            ASSERT_GE (processor.getLaneOutput (lane), 0);
            ASSERT_LE (processor.getLaneOutput (lane), 8);
        }
        ASSERT_GE (processor.drumProcessor.chainCount.load(), 1);
        ASSERT_LE (processor.drumProcessor.chainCount.load(), 32);

        ASSERT_TRUE (rendersFinite (processor, 2));
    }

    // The damage must leave many states readable, or the rounds test little beyond the parser's first refusal.
    EXPECT_GT (applied, 60);
}

TEST (StateFuzz, DamagedPresetFilesNeverCrashAndLeaveAPlayableEngine)
{
    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    auto& manager = processor.presetManager;

    std::vector<PresetManager::Preset> presets;
    for (int i = 0; i < 3; ++i)
    {
        // Indices 0, 7 and 14 give three different factory presets to capture as the start of a
        // user file.
        manager.applyByIndex (i * 7);
        presets.push_back ({ false, PresetManager::generatePresetId(), "Fuzz " + juce::String (i), {}, processor.capturePresetState() });
    }
    const auto original = bytesOf (PresetManager::presetsArrayToJson (presets));

    juce::Random random (0x0ddba11);
    int listed = 0;
    ASSERT_TRUE (PresetManager::getDataDirectory().createDirectory());

    for (int round = 0; round < 200; ++round)
    {
        const auto damaged = mutated (original, random);
        SCOPED_TRACE ("round " + std::to_string (round));

        std::vector<char> exact (damaged.begin(), damaged.end());
        // The reader returns an array even for damaged text, so callers never have to handle a
        // missing list.
        ASSERT_TRUE (PresetManager::readPresetsArray (exact.data(), exact.size()).isArray());

        // The user file alone is read again; the factory list does not change between rounds.
        ASSERT_TRUE (PresetManager::getUserPresetsFile().replaceWithData (exact.data(), exact.size()));
        // Clearing first makes the list hold only what this round's file gives.
        manager.userPresets.clear();
        manager.loadUserFromDisk();
        manager.rebuildAllList();
        ASSERT_EQ (manager.numSystemPresets, 33);
        listed += (int) manager.userPresets.size();

        // User presets follow the 33 factory ones in allPresets; each one that survived the load
        // must have a name and apply without leaving applyingState set.
        for (int i = manager.numSystemPresets; i < (int) manager.allPresets.size(); ++i)
        {
            ASSERT_FALSE (manager.allPresets[(size_t) i].name.isEmpty());
            ASSERT_TRUE (manager.applyByIndex (i));
            ASSERT_FALSE (processor.applyingState.load());
        }

        // Now and then a save over the damaged file: it must succeed and leave a file the reader takes whole.
        if (round % 20 == 0)
        {
            // An empty result would mean the save failed; the file is then read again and must
            // give exactly the presets the manager holds.
            ASSERT_NE (manager.saveAsUser ("Saved in round " + juce::String (round)), "");
            const auto reread = PresetManager::readPresetsArray (PresetManager::getUserPresetsFile().loadFileAsString());
            ASSERT_EQ (reread.size(), (int) manager.userPresets.size());
        }

        ASSERT_TRUE (rendersFinite (processor, 2));
    }

    // Across 200 rounds of three presets each, more than 100 user presets must survive the damage,
    // so the checks above are reached often.
    EXPECT_GT (listed, 100);
}
