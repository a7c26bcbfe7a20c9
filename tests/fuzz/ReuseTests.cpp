// The fuzz targets keep their processors from one input to the next and put them back to new before each: here a
// kept one saves and plays, input after input, exactly what new ones do, so that an input the fuzzer finds failing
// fails alone too.

#include "EntryPoints.h"
#include "SeedWavs.h"

#include "engine/state/PresetManager.h"

#include "support/CraftedWav.h"
#include "support/ScopedFreshHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
using Kind = FreshProcessor::Kind;

// The size is passed explicitly, so zero bytes inside the block are kept rather than ending the
// string.
std::string asString (const juce::MemoryBlock& block) { return { static_cast<const char*> (block.getData()), block.getSize() }; }

// Reads every file in the target's corpus folder, sorted by name so that which input follows which
// is the same on every run. An empty folder fails the test.
std::vector<std::string> seedsOf (const char* target)
{
    std::vector<std::string> inputs;
    auto files = juce::File (TINKERBEAT_SOURCE_DIR "/tests/fuzz/corpus").getChildFile (target).findChildFiles (juce::File::findFiles, false);
    files.sort();
    for (const auto& file : files)
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
        inputs.push_back (asString (bytes));
    }
    EXPECT_FALSE (inputs.empty());
    return inputs;
}

/** Bit for bit, so that the same not-a-number compares equal. */
bool same (const Render& a, const Render& b)
{
    // Sizes are compared first, so memcmp never reads past the shorter buffer. Empty sample
    // vectors skip memcmp entirely.
    return a.what == b.what && a.channels == b.channels && a.frames == b.frames && a.samples.size() == b.samples.size()
           && (a.samples.empty() || std::memcmp (a.samples.data(), b.samples.data(), sizeof (float) * a.samples.size()) == 0);
}

bool same (const std::vector<Render>& a, const std::vector<Render>& b)
{
    // The sizes must match first, because this form of std::equal reads b only as far as a's
    // length.
    return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin(), [] (const Render& x, const Render& y) { return same (x, y); });
}

/** The rewritten presets file with every id of eight hex digits blanked: the library gives new ones at random. */
std::string withoutIds (std::string text)
{
    // For example, "id": "0a1b2c3d" becomes "id": "________". Ids of another length, or with a
    // non-hex character, are left unchanged.
    const std::string key = "\"id\": \"";
    // Searching again from at + 1 still finds the next key, because the underscores written in can
    // never match it.
    for (auto at = text.find (key); at != std::string::npos; at = text.find (key, at + 1))
    {
        const auto id = at + key.size();
        // The check id + 9 <= size keeps both the eight digits and the closing quote at id + 8
        // inside the text before they are read.
        if (id + 9 <= text.size() && text[id + 8] == '"'
            && std::all_of (text.begin() + (long) id, text.begin() + (long) id + 8, [] (char c) { return std::isxdigit ((unsigned char) c) != 0; }))
            text.replace (id, 8, "________");
    }
    return text;
}

/** Each input, once in the given order and once in reverse, so that each follows other inputs than before: the
    entry points that keep their processors must give what new ones give it. */
template <typename RunOne, typename Compare>
void expectKeptLikeNew (const std::vector<std::string>& inputs, RunOne runOne, Compare compare)
{
    const ScratchFolder scratch ("reuse");
    // Two sets of entry points share one scratch folder and differ only in Kind: one keeps its
    // processors between inputs, the other makes new ones.
    EntryPoints kept (scratch.folder, { 1.0e5, Kind::reused, 1 });
    EntryPoints made (scratch.folder, { 1.0e5, Kind::madeNew, 1 });

    // With n inputs, order has 2n entries, and the last input runs twice in a row at the middle.
    auto order = inputs;
    order.insert (order.end(), inputs.rbegin(), inputs.rend());
    for (size_t i = 0; i < order.size(); ++i)
    {
        const auto forwards = i < inputs.size();
        // A backwards position is mapped back to its index in inputs. With 3 inputs, i = 3 gives 6
        // - 1 - 3 = 2, the last input.
        SCOPED_TRACE ("input " + std::to_string (forwards ? i : order.size() - 1 - i) + (forwards ? ", forwards" : ", backwards"));
        // compare receives the kept result first and the new one second, both produced from the
        // same input.
        compare (runOne (kept, order[i]), runOne (made, order[i]));
    }
}
} // namespace

TEST (FuzzReuse, AKeptProcessorRestoresPlaysAndSavesAStateAsNewOnesDo)
{
    ScopedFreshHome home;
    auto inputs = seedsOf ("state");
    // These are appended after the seeds, so in the backwards pass they come first, before any
    // seed.
    for (const char* text : { "", "[1, 2]", "{}", R"({"params": {"drumswing": 0.9, "drumkickvol": 0.1}, "polymeterOn": true})",
                              R"({"audioOutputs": [3, 8, 1], "chain": [{"scene": 4, "bars": 2}], "starModes": [true, true]})",
                              R"({"samplePaths": [["/nowhere/Gone.wav"]], "sampleIndices": [0], "patterns": [["2,2,2,2"]]})" })
        inputs.emplace_back (text);

    expectKeptLikeNew (inputs, [] (EntryPoints& entryPoints, const std::string& input) { return entryPoints.hostState (input); },
                       [] (const StateRun& kept, const StateRun& made)
                       {
                           EXPECT_EQ (kept.before, made.before);
                           EXPECT_TRUE (same (kept.played, made.played));
                           EXPECT_EQ (kept.first, made.first);
                           EXPECT_EQ (kept.second, made.second);
                       });
}

TEST (FuzzReuse, AKeptProcessorReadsPlaysAndRewritesAPresetsFileAsANewOneDoes)
{
    ScopedFreshHome home;
    auto inputs = seedsOf ("presets");
    for (const char* text : { "", "[]", "not json {", R"([{"name": "Fast", "params": {"drumrate": 4}, "polymeterOn": true}])" })
        inputs.emplace_back (text);

    const auto presetsFile = PresetManager::getUserPresetsFile();
    expectKeptLikeNew (inputs,
                       [&] (EntryPoints& entryPoints, const std::string& input)
                       {
                           // UserPresets.json and every copy beside it are deleted before each
                           // run, kept or new. Without this, each run would start from files the
                           // previous run left.
                           for (const auto& earlier : presetsFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, "UserPresets.json*"))
                               earlier.deleteFile();
                           return entryPoints.presetsFile (input);
                       },
                       [] (const PresetsRun& kept, const PresetsRun& made)
                       {
                           EXPECT_EQ (kept.userPresets, made.userPresets);
                           EXPECT_TRUE (same (kept.played, made.played));
                           // Ids are blanked before comparing, because the library picks them at
                           // random and two equal rewrites would otherwise differ there.
                           EXPECT_EQ (withoutIds (kept.rewritten), withoutIds (made.rewritten));
                           EXPECT_EQ (kept.copies, made.copies);
                       });
}

TEST (FuzzReuse, AKeptProcessorLoadsPlaysAndReopensAWavFileAsNewOnesDo)
{
    ScopedFreshHome home;
    // Installed once before any run, so kept and new processors find the same named samples.
    EntryPoints::installNamedSamples();
    auto inputs = seedsOf ("wav");
    using namespace CraftedWav;
    // Crafted files follow the seeds; their layouts come from CraftedWav.
    inputs.push_back (asString (hostileFloatKick()));
    inputs.push_back (asString (file ({ { "fmt ", format (1, 1, 44100, 16) }, { "data", pcm16 (1, 10), 2000 } })));
    inputs.push_back (asString (file ({ { "fmt ", format (1, 2, 8000, 8) }, { "data", pcm16 (1, 4000) } })));

    expectKeptLikeNew (inputs, [] (EntryPoints& entryPoints, const std::string& input) { return entryPoints.wavFile (input); },
                       [] (const WavRun& kept, const WavRun& made)
                       {
                           EXPECT_EQ (kept.loaded, made.loaded);
                           EXPECT_EQ (kept.refusal, made.refusal);
                           EXPECT_TRUE (same (kept.decoded, made.decoded));
                           EXPECT_EQ (kept.inProcessor, made.inProcessor);
                           EXPECT_TRUE (same (kept.played, made.played));
                           EXPECT_EQ (kept.first, made.first);
                           EXPECT_EQ (kept.second, made.second);
                       });
}
