#include "support/ScratchFolder.h"
#include "DrumProcessorFixture.h"

#include <BinaryData.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace
{
/** Writes a canonical PCM WAV whose header claims `claimedFrames` but which holds only `storedFrames`. */
void writeWav (const juce::File& file, int channels, int bits, int sampleRate, std::int64_t claimedFrames,
               std::int64_t storedFrames, std::uint8_t fill = 0)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());

    const int blockAlign = channels * bits / 8;
    const auto claimedBytes = (std::uint32_t) std::min<std::int64_t> (claimedFrames * blockAlign, 0xffffffffLL - 36);

    out.write ("RIFF", 4);
    out.writeInt ((int) (36 + claimedBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt (sampleRate);
    out.writeInt (sampleRate * blockAlign);
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) bits);
    out.write ("data", 4);
    out.writeInt ((int) claimedBytes);

    if (storedFrames > 0)
    {
        juce::MemoryBlock data ((size_t) (storedFrames * blockAlign));
        data.fillWith (fill);
        out.write (data.getData(), data.getSize());
    }
}

/** A short, real mono WAV made through the framework's writer. */
void writeShortWav (const juce::File& file, int numSamples, double sampleRate)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.release(), sampleRate, 1, 16, {}, 0));
    ASSERT_NE (writer, nullptr);

    juce::AudioBuffer<float> audio (1, numSamples);
    for (int i = 0; i < numSamples; ++i)
        audio.setSample (0, i, 0.5f * std::sin ((float) i * 0.1f));

    writer->writeFromAudioSampleBuffer (audio, 0, numSamples);
}

/** What a slot looks like from outside, to prove a refused load changed nothing. */
struct SlotSnapshot
{
    explicit SlotSnapshot (const DrumProcessor::SampleSlot& slot)
        : name (slot.name), path (slot.sourcePath), data (slot.audio.getNumChannels() > 0 ? slot.audio.getReadPointer (0) : nullptr),
          numSamples (slot.audio.getNumSamples()), rate (slot.sourceSampleRate), pitch (slot.pitch), missing (slot.missing),
          generation (slot.audioGeneration)
    {
    }

    bool operator== (const SlotSnapshot& o) const
    {
        return name == o.name && path == o.path && data == o.data && numSamples == o.numSamples && rate == o.rate
               && pitch == o.pitch && missing == o.missing && generation == o.generation;
    }

    juce::String name, path;
    const float* data;
    int numSamples;
    double rate;
    float pitch;
    bool missing;
    std::uint64_t generation;
};

class SampleStore : public ::testing::Test
{
protected:
    void SetUp() override { host.drum.loadSamplesFromBinaryData(); }

    SequencerHost host;
    DrumProcessor& drum = host.drum;
    ScratchFolder scratch { "samples" };
};

struct BuiltIn
{
    const char* file;
    bool extensible;
    int bits;
    int channels;
};

// The resource table: file order, and the format each sample must keep.
const BuiltIn kBuiltIns[] = {
    { "Kick_1.wav", false, 16, 2 },       { "Kick_2.wav", false, 16, 2 },       { "Kick_3.wav", false, 16, 1 },
    { "Kick_4.wav", false, 16, 2 },       { "Snare_1.wav", true, 24, 2 },       { "Snare_2.wav", false, 16, 1 },
    { "Snare_3.wav", false, 16, 2 },      { "Snare_4.wav", false, 16, 1 },      { "Hat_Closed_1.wav", false, 16, 1 },
    { "Hat_Closed_2.wav", true, 24, 2 },  { "Hat_Closed_3.wav", true, 24, 2 },  { "Hat_Closed_4.wav", false, 16, 2 },
    { "Hat_Open_1.wav", false, 16, 2 },   { "Hat_Open_2.wav", false, 16, 2 },   { "Hat_Open_3.wav", false, 16, 1 },
    { "Hat_Open_4.wav", false, 16, 2 },   { "Clap_1.wav", false, 16, 2 },       { "Clap_2.wav", false, 16, 2 },
    { "Clap_3.wav", false, 16, 2 },       { "Clap_4.wav", false, 16, 2 },       { "Perc_1.wav", false, 16, 2 },
    { "Perc_2.wav", false, 16, 2 },       { "Perc_3.wav", false, 16, 2 },       { "Perc_4.wav", false, 16, 2 },
    { "Cymbal_1.wav", false, 16, 2 },     { "Cymbal_2.wav", false, 16, 2 },     { "Cymbal_3.wav", false, 16, 1 },
    { "Cymbal_4.wav", false, 16, 1 },     { "Tom_1.wav", false, 16, 2 },        { "Tom_2.wav", false, 16, 2 },
    { "Tom_3.wav", false, 16, 2 },        { "Tom_4.wav", false, 16, 2 },
};

const char* const kResourceOrder[] = {
    "Kick_1.wav", "Kick_2.wav", "Kick_3.wav", "Kick_4.wav", "Snare_1.wav", "Snare_2.wav", "Snare_3.wav", "Snare_4.wav",
    "Hat_Closed_1.wav", "Hat_Closed_2.wav", "Hat_Closed_3.wav", "Hat_Closed_4.wav", "Hat_Open_1.wav", "Hat_Open_2.wav",
    "Hat_Open_3.wav", "Hat_Open_4.wav", "Clap_1.wav", "Clap_2.wav", "Clap_3.wav", "Clap_4.wav", "Perc_1.wav", "Perc_2.wav",
    "Perc_3.wav", "Perc_4.wav", "Cymbal_1.wav", "Cymbal_2.wav", "Cymbal_3.wav", "Cymbal_4.wav", "Tom_1.wav", "Tom_2.wav",
    "Tom_3.wav", "Tom_4.wav", "help.json", "SystemPresets.json", "DemoScript.json",
};

const std::pair<int, int> kBadLaneSlotPairs[] = { { -1, 0 }, { 8, 0 }, { 0, -1 }, { 0, 4 } };

juce::File resourceFile (const char* name)
{
    return juce::File (TINKERBEAT_SOURCE_DIR).getChildFile ("resources").getChildFile (name);
}

const BuiltIn& builtInFor (const juce::String& fileName)
{
    for (const auto& builtIn : kBuiltIns)
        if (fileName == builtIn.file)
            return builtIn;

    static const BuiltIn none { "", false, 0, 0 };
    return none;
}
} // namespace

//==============================================================================
TEST_F (SampleStore, EveryBuiltInLandsInItsLaneAndSlotWithItsName)
{
    for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
    {
        const juce::String prefix (DrumLanes::kLanes[(size_t) lane].samplePrefix);
        EXPECT_EQ (drum.getNumBakedVariants (lane), 4) << prefix;
        EXPECT_EQ (drum.getCurrentSampleIndex (lane), 0);

        for (int slot = 0; slot < DrumProcessor::NUM_SLOTS; ++slot)
        {
            const auto file = prefix + juce::String (slot + 1) + ".wav";
            const auto& expected = builtInFor (file);

            EXPECT_EQ (drum.getSlotDisplayName (lane, slot), prefix.replace ("_", " ") + juce::String (slot + 1)) << file;
            EXPECT_EQ (drum.getSlotSourcePath (lane, slot), "") << file;
            EXPECT_FALSE (drum.isSlotMissing (lane, slot)) << file;
            EXPECT_FALSE (drum.isSlotEmpty (lane, slot)) << file;
            EXPECT_EQ (drum.slots[lane][slot].audio.getNumChannels(), expected.channels) << file;
            EXPECT_DOUBLE_EQ (drum.slots[lane][slot].sourceSampleRate, 44100.0) << file;
            EXPECT_FLOAT_EQ (drum.slots[lane][slot].lengthPercent, 100.0f) << file;
        }
    }

    EXPECT_EQ (drum.getSlotDisplayName (3, 0), "Hat Closed 1");
    EXPECT_EQ (drum.getSlotDisplayName (3, 3), "Hat Closed 4");
}

TEST (BuiltInSamples, CommittedFilesKeepTheirTabledFormats)
{
    for (const auto& builtIn : kBuiltIns)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (resourceFile (builtIn.file).loadFileAsData (bytes)) << builtIn.file;
        const auto* data = static_cast<const std::uint8_t*> (bytes.getData());
        ASSERT_GT (bytes.getSize(), 44u);
        ASSERT_EQ (std::memcmp (data, "RIFF", 4), 0) << builtIn.file;
        ASSERT_EQ (std::memcmp (data + 8, "WAVE", 4), 0) << builtIn.file;

        bool foundFormat = false;
        for (size_t pos = 12; pos + 8 <= bytes.getSize();)
        {
            const auto chunkSize = (size_t) juce::ByteOrder::littleEndianInt (data + pos + 4);
            if (std::memcmp (data + pos, "fmt ", 4) == 0)
            {
                foundFormat = true;
                EXPECT_EQ (juce::ByteOrder::littleEndianShort (data + pos + 8), builtIn.extensible ? 0xfffe : 1) << builtIn.file;
                EXPECT_EQ (juce::ByteOrder::littleEndianShort (data + pos + 10), builtIn.channels) << builtIn.file;
                EXPECT_EQ (juce::ByteOrder::littleEndianInt (data + pos + 12), 44100u) << builtIn.file;
                EXPECT_EQ (juce::ByteOrder::littleEndianShort (data + pos + 22), builtIn.bits) << builtIn.file;
                break;
            }
            pos += 8 + chunkSize + (chunkSize & 1);
        }

        EXPECT_TRUE (foundFormat) << builtIn.file;
    }
}

TEST (BuiltInSamples, ResourceTableKeepsItsOrderAndFileNames)
{
    std::vector<juce::String> expectedNames, expectedFiles;
    for (const auto* file : kResourceOrder)
        if (resourceFile (file).existsAsFile())
        {
            expectedFiles.push_back (file);
            expectedNames.push_back (juce::String (file).replaceCharacter ('.', '_'));
        }

    ASSERT_EQ (BinaryData::namedResourceListSize, (int) expectedNames.size());

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        EXPECT_EQ (juce::String (BinaryData::namedResourceList[i]), expectedNames[(size_t) i]);
        EXPECT_EQ (juce::String (BinaryData::originalFilenames[i]), expectedFiles[(size_t) i]);

        // Each name finds exactly the bytes of its file.
        int size = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        juce::MemoryBlock onDisk;
        ASSERT_TRUE (resourceFile (BinaryData::originalFilenames[i]).loadFileAsData (onDisk));
        ASSERT_NE (data, nullptr);
        ASSERT_EQ ((size_t) size, onDisk.getSize());
        EXPECT_EQ (std::memcmp (data, onDisk.getData(), onDisk.getSize()), 0) << expectedFiles[(size_t) i];
    }
}

TEST (BuiltInSamples, ResourceLookupIsCaseSensitiveAndSafeOnEmptyNames)
{
    int size = -1;
    EXPECT_EQ (BinaryData::getNamedResource ("Kick_1_wav", size), BinaryData::Kick_1_wav);
    EXPECT_EQ (size, BinaryData::Kick_1_wavSize);

    const char* const unknown[] = { "kick_1_wav", "KICK_1_WAV", "Kick_1.wav", "", "Kick_1_wav\xc3\xa9" };
    for (const auto* name : unknown)
    {
        size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << name;
        EXPECT_EQ (size, 0) << name;
        EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (name), nullptr) << name;
    }

    size = -1;
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);

    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("DemoScript_json"), "DemoScript.json");
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("Hat_Open_3_wav"), "Hat_Open_3.wav");
}

//==============================================================================
TEST (SlotNames, LongFileNamesAreCutTo19CharactersAndAnEllipsis)
{
    const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
    const struct { const char* file; juce::String name; } cases[] = {
        { "/s/My very long kick sample name.wav", "My very long kick s" + ellipsis },
        { "/s/abcdefghijklmnopqrst.wav", "abcdefghijklmnopqrst" },           // exactly 20: kept
        { "/s/abcdefghijklmnopqrstu.wav", "abcdefghijklmnopqrs" + ellipsis }, // 21: cut
        { "/s/kick.final.wav", "kick.final" },
        { "/s/no extension", "no extension" },
    };

    for (const auto& c : cases)
    {
        const auto name = slotNameForFile (juce::File (c.file));
        EXPECT_EQ (name, c.name) << c.file;
        EXPECT_LE (name.length(), 20) << c.file;
    }
}

//==============================================================================
TEST_F (SampleStore, UserFileLoadsWithDefaultSettingsAndItsPath)
{
    const auto file = scratch.file ("My very long kick sample name.wav");
    writeShortWav (file, 1000, 48000.0);

    drum.slots[0][1].pitch = 5.0f;
    drum.slots[0][1].lengthPercent = 20.0f;
    ASSERT_TRUE (drum.setSlotFromFile (0, 1, file));

    const auto& slot = drum.slots[0][1];
    EXPECT_EQ (slot.audio.getNumSamples(), 1000);
    EXPECT_EQ (slot.audio.getNumChannels(), 1);
    EXPECT_NEAR (slot.audio.getSample (0, 10), 0.5f * std::sin (1.0f), 1.0e-3);
    EXPECT_DOUBLE_EQ (slot.sourceSampleRate, 48000.0);
    EXPECT_EQ (slot.sourcePath, file.getFullPathName());
    EXPECT_EQ (slot.name.length(), 20);
    EXPECT_FALSE (slot.missing);
    EXPECT_FLOAT_EQ (slot.pitch, 0.0f);
    EXPECT_FLOAT_EQ (slot.lengthPercent, 100.0f);
}

TEST_F (SampleStore, EveryAudioChangeGivesAGenerationNeverSeenBefore)
{
    const auto file = scratch.file ("same size.wav");
    writeShortWav (file, 700, 44100.0);

    std::set<std::uint64_t> seen;
    for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
        for (int slot = 0; slot < DrumProcessor::NUM_SLOTS; ++slot)
            EXPECT_TRUE (seen.insert (drum.getSlotAudioGeneration (lane, slot)).second) << "built-ins share a generation";

    // Loading files of one size over and over lets the allocator hand back the same memory; the generation
    // must still tell every load apart, in this slot and against every other.
    const struct { const char* what; int slot; std::function<void()> change; } changes[] = {
        { "a load", 1, [&] { EXPECT_TRUE (drum.setSlotFromFile (5, 1, file)); } },
        { "the same file again", 1, [&] { EXPECT_TRUE (drum.setSlotFromFile (5, 1, file)); } },
        { "a reset", 1, [&] { drum.resetSlotToDefault (5, 1); } },
        { "a clear", 1, [&] { drum.clearSlot (5, 1); } },
        { "a missing mark", 1, [&] { drum.setSlotMissing (5, 1, "/gone/tom.wav"); } },
        { "a built-in", 1, [&] { drum.setSlotFromBaked (5, 1, 3); } },
        { "a load into the next slot", 2, [&] { EXPECT_TRUE (drum.setSlotFromFile (5, 2, file)); } },
    };

    for (const auto& c : changes)
    {
        c.change();
        EXPECT_TRUE (seen.insert (drum.getSlotAudioGeneration (5, c.slot)).second) << c.what;
    }

    // Settings are not audio, and a refused load changes nothing.
    const auto before = drum.getSlotAudioGeneration (5, 1);
    drum.slots[5][1].pitch = 7.0f;
    EXPECT_FALSE (drum.setSlotFromFile (5, 1, scratch.file ("absent.wav")));
    EXPECT_EQ (drum.getSlotAudioGeneration (5, 1), before);
    EXPECT_EQ (drum.getSlotAudioGeneration (8, 0), 0u);
}

TEST_F (SampleStore, FiftyMebibytesLoadAndOneFrameMoreIsRefused)
{
    // 8-bit mono keeps the files small: 13,107,200 frames are exactly 50 MiB as floats.
    constexpr std::int64_t limitFrames = DrumProcessor::kMaxSampleBytes / 4;
    const auto atLimit = scratch.file ("at limit.wav");
    const auto overLimit = scratch.file ("over limit.wav");
    writeWav (atLimit, 1, 8, 44100, limitFrames, limitFrames, 128);
    writeWav (overLimit, 1, 8, 44100, limitFrames + 1, limitFrames + 1, 128);

    int sizeMb = -1;
    EXPECT_FALSE (drum.sampleFileTooLarge (atLimit, &sizeMb));
    EXPECT_EQ (sizeMb, -1) << "the size is only reported for a refusal";
    EXPECT_TRUE (drum.sampleFileTooLarge (overLimit, &sizeMb));
    EXPECT_EQ (sizeMb, 51);
    EXPECT_TRUE (drum.sampleFileTooLarge (overLimit, nullptr));

    const SlotSnapshot before (drum.slots[5][2]);
    EXPECT_FALSE (drum.setSlotFromFile (5, 2, overLimit));
    EXPECT_TRUE (SlotSnapshot (drum.slots[5][2]) == before);

    ASSERT_TRUE (drum.setSlotFromFile (5, 2, atLimit));
    EXPECT_EQ ((std::int64_t) drum.slots[5][2].audio.getNumSamples(), limitFrames);
}

TEST_F (SampleStore, HeaderClaimingGigabytesItDoesNotHoldIsCutShortWithoutOverflow)
{
    // About 2^31 frames claimed, 16 held: the bytes there are judged before the size claimed (which a file of that
    // size would be refused for, as too large).
    const auto huge = scratch.file ("huge.wav");
    writeWav (huge, 2, 8, 44100, 0x7fffffffLL, 16);

    int sizeMb = -1;
    EXPECT_FALSE (drum.sampleFileTooLarge (huge, &sizeMb));
    EXPECT_EQ (sizeMb, -1);

    const SlotSnapshot before (drum.slots[1][0]);
    DrumProcessor::LoadRefusal refusal;
    EXPECT_FALSE (drum.setSlotFromFile (1, 0, huge, &refusal));
    EXPECT_EQ (refusal.reason, DrumProcessor::FileRefusal::damaged);
    EXPECT_EQ (refusal.sizeMb, 0);
    EXPECT_TRUE (SlotSnapshot (drum.slots[1][0]) == before);
}

TEST_F (SampleStore, UnusableFilesAreRefusedWithTheirReasonAndLeaveTheSlotAlone)
{
    scratch.file ("folder.wav").createDirectory();
    scratch.file ("empty.wav").create();
    scratch.file ("text.wav").replaceWithText ("this is not audio at all, just some words in a file");
    scratch.file ("riff.wav").replaceWithText ("RIFF but not really a wave file");
    {
        juce::FileOutputStream headOnly (scratch.file ("no format.wav")); // the 12 bytes that open a WAV file
        headOnly.write ("RIFF\x04\0\0\0WAVE", 12);
    }
    writeWav (scratch.file ("truncated.wav"), 2, 16, 44100, 1000, 10);
    writeWav (scratch.file ("no frames.wav"), 1, 16, 44100, 0, 0);
    writeWav (scratch.file ("no rate.wav"), 1, 16, 0, 100, 100);
   #if ! JUCE_WINDOWS
    ASSERT_EQ (::mkfifo (scratch.file ("pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);
   #endif

    using Refusal = DrumProcessor::FileRefusal;
    const struct { const char* what; juce::File file; Refusal why; } cases[] = {
        { "a directory", scratch.file ("folder.wav"), Refusal::unreadable },
        { "an empty file", scratch.file ("empty.wav"), Refusal::empty },
        { "text that is not audio", scratch.file ("text.wav"), Refusal::notWav },
        { "a RIFF file of another kind", scratch.file ("riff.wav"), Refusal::notWav },
        { "a WAV file without its format chunk", scratch.file ("no format.wav"), Refusal::damaged },
        { "data cut short of its header", scratch.file ("truncated.wav"), Refusal::damaged },
        { "a header without frames", scratch.file ("no frames.wav"), Refusal::empty },
        { "a sample rate of 0", scratch.file ("no rate.wav"), Refusal::damaged },
        { "a file that does not exist", scratch.file ("gone.wav"), Refusal::unreadable },
        { "a relative path", DrumProcessor::fileForStoredPath ("samples/kick.wav"), Refusal::unreadable },
        { "a home-relative path", DrumProcessor::fileForStoredPath ("~/kick.wav"), Refusal::unreadable },
        { "an empty path", DrumProcessor::fileForStoredPath (""), Refusal::unreadable },
       #if ! JUCE_WINDOWS
        { "a named pipe, which must never be opened", scratch.file ("pipe.wav"), Refusal::unreadable },
       #endif
    };

    drum.slots[2][3].pitch = 3.0f;

    for (const auto& c : cases)
    {
        const SlotSnapshot before (drum.slots[2][3]);
        int sizeMb = -1;
        EXPECT_FALSE (drum.sampleFileTooLarge (c.file, &sizeMb)) << c.what;
        EXPECT_EQ (sizeMb, -1) << c.what;
        DrumProcessor::LoadRefusal refusal;
        EXPECT_FALSE (drum.setSlotFromFile (2, 3, c.file, &refusal)) << c.what;
        EXPECT_EQ (refusal.reason, c.why) << c.what;
        EXPECT_TRUE (SlotSnapshot (drum.slots[2][3]) == before) << c.what;
    }
}

TEST (StoredPaths, OnlyAbsolutePathsNameAFile)
{
    EXPECT_EQ (DrumProcessor::fileForStoredPath ("relative/kick.wav"), juce::File());
    EXPECT_EQ (DrumProcessor::fileForStoredPath ("kick.wav"), juce::File());
    EXPECT_EQ (DrumProcessor::fileForStoredPath ("./kick.wav"), juce::File());
    EXPECT_EQ (DrumProcessor::fileForStoredPath ("/x/y/kick.wav").getFullPathName(), "/x/y/kick.wav");
}

TEST_F (SampleStore, BadIndexesAreIgnoredBySettersAndAnsweredByGetters)
{
    const auto file = scratch.file ("ok.wav");
    writeShortWav (file, 100, 44100.0);

    for (const auto& [lane, slot] : kBadLaneSlotPairs)
    {
        EXPECT_FALSE (drum.setSlotFromFile (lane, slot, file));
        drum.clearSlot (lane, slot);
        drum.setSlotMissing (lane, slot, "/x/y.wav");
        drum.resetSlotToDefault (lane, slot);
        drum.setSlotFromBaked (lane, slot, 0);
        EXPECT_EQ (drum.getSlotDisplayName (lane, slot), "");
        EXPECT_EQ (drum.getSlotSourcePath (lane, slot), "");
        EXPECT_FALSE (drum.isSlotMissing (lane, slot));
        EXPECT_TRUE (drum.isSlotEmpty (lane, slot));
    }

    drum.setSlotFromBaked (0, 0, 4);
    drum.setSlotFromBaked (0, 0, -1);
    EXPECT_EQ (drum.getSlotDisplayName (0, 0), "Kick 1");
    EXPECT_EQ (drum.getNumBakedVariants (-1), 0);
    EXPECT_EQ (drum.getNumBakedVariants (8), 0);
    EXPECT_EQ (drum.getCurrentSampleIndex (-1), 0);
    EXPECT_EQ (drum.getCurrentSampleIndex (8), 0);
}

TEST_F (SampleStore, MissingSlotIsEmptyButKeepsNameAndPath)
{
    drum.slots[2][1].volumeDb = 6.0f;
    drum.setSlotMissing (2, 1, "/x/y/Clap Old.wav");
    EXPECT_TRUE (drum.isSlotEmpty (2, 1));
    EXPECT_TRUE (drum.isSlotMissing (2, 1));
    EXPECT_EQ (drum.getSlotDisplayName (2, 1), "Clap Old");
    EXPECT_EQ (drum.getSlotSourcePath (2, 1), "/x/y/Clap Old.wav");
    EXPECT_FLOAT_EQ (drum.slots[2][1].volumeDb, 0.0f);

    // A path saved on another system still yields its file name.
    drum.setSlotMissing (2, 2, "C:\\Samples\\Snare Old.wav");
    EXPECT_EQ (drum.getSlotDisplayName (2, 2), "Snare Old");
}

TEST_F (SampleStore, ResetBringsBackTheBuiltInAfterAUserLoad)
{
    const auto file = scratch.file ("user kick.wav");
    writeShortWav (file, 500, 22050.0);
    ASSERT_TRUE (drum.setSlotFromFile (0, 2, file));
    drum.slots[0][2].decayPercent = 40.0f;

    drum.resetSlotToDefault (0, 2);
    const auto& slot = drum.slots[0][2];
    EXPECT_EQ (slot.name, "Kick 3");
    EXPECT_EQ (slot.sourcePath, "");
    EXPECT_DOUBLE_EQ (slot.sourceSampleRate, 44100.0);
    EXPECT_FLOAT_EQ (slot.decayPercent, 0.0f);
    EXPECT_FALSE (slot.missing);

    // The built-in comes back as the kit's own buffer, not as a copy of it.
    const auto& variant = drum.bakedVariants[0][2].audio;
    EXPECT_TRUE (slot.audio.sharesBufferWith (variant));
    EXPECT_EQ (slot.audio.getReadPointer (0), variant.getReadPointer (0));
    EXPECT_EQ (slot.audio.getNumSamples(), variant.getNumSamples());
}

TEST_F (SampleStore, ClearEmptiesTheSlotAndResetWithoutAVariantClearsToo)
{
    drum.setSlotMissing (6, 0, "/a/b.wav");
    drum.clearSlot (6, 0);
    EXPECT_TRUE (drum.isSlotEmpty (6, 0));
    EXPECT_FALSE (drum.isSlotMissing (6, 0));
    EXPECT_EQ (drum.getSlotDisplayName (6, 0), "");
    EXPECT_EQ (drum.getSlotSourcePath (6, 0), "");

    drum.bakedVariants[6].resize (1);
    drum.resetSlotToDefault (6, 3);
    EXPECT_TRUE (drum.isSlotEmpty (6, 3));
    drum.resetSlotToDefault (6, 0);
    EXPECT_EQ (drum.getSlotDisplayName (6, 0), "Perc 1");
}

namespace
{
/** Whether another thread can take the sample lock at this moment, as the audio thread's try-lock would. */
bool sampleLockIsFree (DrumProcessor& drum)
{
    bool free = false;
    std::thread audio ([&]
    {
        free = drum.sampleLock.tryEnter();
        if (free)
            drum.sampleLock.exit();
    });
    audio.join();
    return free;
}

/** A format of the tests' own for files named *.lockprobe: one second of silence whose reader asks, while the
    store decodes it, whether the audio thread could take the sample lock. */
class LockProbeFormat : public juce::AudioFormat
{
public:
    /** What the reader saw, one entry per read; shared, since the format outlives the test's variables. */
    using Sightings = std::shared_ptr<std::vector<bool>>;

    LockProbeFormat (DrumProcessor& drumToProbe, Sightings sightingsToFill)
        : AudioFormat ("Lock probe", ".lockprobe"), drum (drumToProbe), sightings (std::move (sightingsToFill))
    {
    }

    juce::Array<int> getPossibleSampleRates() override { return { 44100 }; }
    juce::Array<int> getPossibleBitDepths() override { return { 32 }; }
    bool canDoStereo() override { return false; }
    bool canDoMono() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool) override
    {
        return new Reader (stream, drum, sightings);
    }

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

private:
    struct Reader : public juce::AudioFormatReader
    {
        Reader (juce::InputStream* stream, DrumProcessor& drumToProbe, Sightings sightingsToFill)
            : AudioFormatReader (stream, "Lock probe"), drum (drumToProbe), sightings (std::move (sightingsToFill))
        {
            sampleRate = 44100.0;
            bitsPerSample = 32;
            lengthInSamples = 44100;
            numChannels = 1;
            usesFloatingPointData = true;
        }

        bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer, juce::int64,
                          int numSamples) override
        {
            sightings->push_back (sampleLockIsFree (drum));
            for (int c = 0; c < numDestChannels; ++c)
                if (destChannels[c] != nullptr)
                    std::fill_n (destChannels[c] + startOffsetInDestBuffer, numSamples, 0);
            return true;
        }

        DrumProcessor& drum;
        Sightings sightings;
    };

    DrumProcessor& drum;
    Sightings sightings;
};
} // namespace

TEST_F (SampleStore, SlotChangesHoldTheSampleLockOnlyToSwap)
{
    // The audio thread only tries the lock and stays silent for a block when it is taken: a slot change that
    // held it while decoding a file, or kept it afterwards, would silence the whole kit meanwhile.
    const auto sightings = std::make_shared<std::vector<bool>>();
    drum.formatManager.registerFormat (new LockProbeFormat (drum, sightings), false);
    const auto probe = scratch.file ("probe.lockprobe");
    writeShortWav (probe, 100, 44100.0); // a real WAV inside, should the store look at the file's header itself

    const std::pair<const char*, std::function<void()>> changes[] = {
        { "loading a file", [&] { EXPECT_TRUE (drum.setSlotFromFile (1, 1, probe)); } },
        { "resetting to the built-in", [&] { drum.resetSlotToDefault (1, 1); } },
        { "clearing", [&] { drum.clearSlot (1, 2); } },
        { "marking as missing", [&] { drum.setSlotMissing (1, 3, "/gone.wav"); } },
    };

    for (const auto& [what, change] : changes)
    {
        change();
        EXPECT_TRUE (sampleLockIsFree (drum)) << what << " left the sample lock held";
    }

    ASSERT_FALSE (sightings->empty()) << "the probe file was never decoded";
    for (const auto freeWhileDecoding : *sightings)
        EXPECT_TRUE (freeWhileDecoding) << "a file was decoded under the sample lock";
}

TEST_F (SampleStore, SizeCheckNeedsNoSampleLock)
{
    // The sample page asks before it loads, while the audio thread may hold the lock for a whole block. A check
    // that waited for the lock would wait here until the stand-in audio thread lets go: it is given seconds, not
    // the test's whole time-out, and the lock is let go either way.
    const auto file = scratch.file ("ok.wav");
    writeShortWav (file, 100, 44100.0);

    juce::WaitableEvent held, release;
    std::thread audio ([&]
    {
        const juce::ScopedLock lock (drum.sampleLock);
        held.signal();
        release.wait();
    });
    held.wait();

    auto check = std::async (std::launch::async, [&] { return drum.sampleFileTooLarge (file, nullptr); });
    const auto answered = check.wait_for (std::chrono::seconds (10)) == std::future_status::ready;
    release.signal();
    audio.join();

    EXPECT_TRUE (answered) << "the size check waited for the sample lock";
    EXPECT_FALSE (check.get());
}

//==============================================================================
TEST_F (SampleStore, SampleIndexChangeSilencesTheLaneAtOnce)
{
    drum.triggerLiveHit (4, 1.0f);
    drum.triggerLiveHit (4, 1.0f);
    ASSERT_TRUE (drum.voiceActive[4] && drum.retriggerTails[4].active);

    drum.setSampleIndex (4, 9);
    EXPECT_EQ (drum.getCurrentSampleIndex (4), 3);
    EXPECT_FALSE (drum.voiceActive[4]);
    EXPECT_FALSE (drum.retriggerTails[4].active);

    drum.triggerLiveHit (4, 1.0f);
    drum.setSampleIndex (4, 3);
    EXPECT_TRUE (drum.voiceActive[4]) << "the same index again changes nothing";

    drum.setSampleIndex (4, -7);
    EXPECT_EQ (drum.getCurrentSampleIndex (4), 0);
    drum.setSampleIndex (8, 2);
    drum.setSampleIndex (-1, 2);
}

TEST_F (SampleStore, StarModeTurnsLitStepsIntoTheFirstSlotInEveryScene)
{
    for (int scene = 0; scene < DrumProcessor::NUM_DRUM_PATTERNS; ++scene)
    {
        drum.patterns[scene][1][0] = 2;
        drum.patterns[scene][1][1] = 3;
        drum.patterns[scene][1][2] = 4;
        drum.patterns[scene][1][3] = -2;
        drum.patterns[scene][1][4] = 0;
        drum.patterns[scene][2][0] = 3;
    }

    drum.setLaneStarMode (1, true);
    drum.setLaneStarMode (1, false);
    drum.patterns[5][1][5] = 4;
    drum.setLaneStarMode (1, true);

    for (int scene = 0; scene < DrumProcessor::NUM_DRUM_PATTERNS; ++scene)
    {
        for (int step = 0; step < 4; ++step)
            EXPECT_EQ (drum.patterns[scene][1][step].load(), 1) << scene << "/" << step;
        EXPECT_EQ (drum.patterns[scene][1][4].load(), 0);
        EXPECT_EQ (drum.patterns[scene][2][0].load(), 3) << "other lanes keep their values";
    }

    EXPECT_EQ (drum.patterns[5][1][5].load(), 1);
    EXPECT_TRUE (drum.starModes[1]);

    // Already on: no rewrite.
    drum.patterns[0][1][7] = 3;
    drum.setLaneStarMode (1, true);
    EXPECT_EQ (drum.patterns[0][1][7].load(), 3);

    // The raw form only stores the flag.
    drum.setLaneStarModeRaw (2, true);
    EXPECT_TRUE (drum.starModes[2]);
    EXPECT_EQ (drum.patterns[0][2][0].load(), 3);
    drum.setLaneStarMode (9, true);
    drum.setLaneStarModeRaw (-1, true);
}

//==============================================================================
TEST_F (SampleStore, PadAndPreviewRequestsCarryTheirSlot)
{
    drum.triggerPad (3, 2);
    EXPECT_TRUE (drum.padVoices[3].request.load());
    EXPECT_EQ (drum.padVoices[3].slot.load(), 2);

    for (const auto& [lane, slot] : kBadLaneSlotPairs)
        drum.triggerPad (lane, slot);
    for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
        EXPECT_EQ (drum.padVoices[lane].request.load(), lane == 3);

    drum.triggerAudition (9, -4); // passed on as it is; the audio thread drops it
    EXPECT_TRUE (drum.auditionRequest.load());
    EXPECT_EQ (drum.auditionLane.load(), 9);
    EXPECT_EQ (drum.auditionSlot.load(), -4);
}

TEST_F (SampleStore, PadAndPreviewVoicesHandOverToTheirTails)
{
    auto& pad = drum.padVoices[2];
    drum.capturePadTail (2);
    EXPECT_FALSE (pad.tail.active);
    EXPECT_FALSE (pad.declick);

    pad.active = true;
    pad.voiceSlot = 3;
    pad.position = 40.0;
    pad.startPosition = 10.0;
    pad.elapsed = 0.2;
    drum.capturePadTail (2);
    EXPECT_TRUE (pad.tail.active);
    EXPECT_EQ (pad.tail.slot, 3);
    EXPECT_EQ (pad.tail.lane, 2);
    EXPECT_DOUBLE_EQ (pad.tail.position, 40.0);
    EXPECT_DOUBLE_EQ (pad.tail.startPosition, 10.0);
    EXPECT_DOUBLE_EQ (pad.tail.elapsed, 0.2);
    EXPECT_FLOAT_EQ (pad.tail.velocity, 1.0f);
    EXPECT_FLOAT_EQ (pad.tail.fadeGain, 1.0f);
    EXPECT_TRUE (pad.declick);
    drum.capturePadTail (8);

    // A preview with a bad slot is no sound to hand over.
    drum.auditionVoiceActive = true;
    drum.auditionVoiceLane = 1;
    drum.auditionVoiceSlot = 7;
    drum.captureAuditionTail();
    EXPECT_FALSE (drum.auditionTail.active);

    drum.auditionVoiceSlot = 1;
    drum.auditionVoicePosition = 77.0;
    drum.captureAuditionTail();
    EXPECT_TRUE (drum.auditionTail.active);
    EXPECT_EQ (drum.auditionTail.lane, 1);
    EXPECT_EQ (drum.auditionTail.slot, 1);
    EXPECT_DOUBLE_EQ (drum.auditionTail.position, 77.0);
    EXPECT_TRUE (drum.auditionVoiceDeclick);

    drum.auditionVoiceActive = false;
    drum.auditionVoiceDeclick = false;
    drum.captureAuditionTail();
    EXPECT_TRUE (drum.auditionVoiceDeclick) << "a new preview over a fading tail fades in";
}
