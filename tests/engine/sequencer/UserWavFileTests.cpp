// User WAV files the framework's reader must never see as they are: damaged structures that kept it reading for
// ever or overflowed its arithmetic, valid encodings it cannot decode, and float samples that are not sound.
// Every file is refused promptly with a true reason, or loads, through each door a file comes in by.

#include "engine/processor/PluginProcessor.h"
#include "engine/sequencer/WavFileCheck.h"
#include "pages/SampleFileLoading.h"
#include "support/CraftedWav.h"
#include "support/Deadline.h"
#include "support/ScopedFreshHome.h"
#include "support/ScratchFolder.h"
#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace CraftedWav;
using Refusal = DrumProcessor::FileRefusal;

constexpr double kDeadlineSeconds = 1.0;

/** The loudest the hostile kick may play with its slot at +12 dB: its samples' limit of 4, four times louder (the
    mix at its defaults adds no gain beyond that). */
constexpr float kHostileKickBound = 16.0f;

/** Sub-chunks of an "adtl" list, after its type. */
juce::MemoryBlock adtl (const Bytes& subChunks) { return Bytes().id ("adtl").append (subChunks.block()).block(); }

/** A "ds64" chunk's body: the RIFF and data sizes as 64-bit numbers, no further table. */
juce::MemoryBlock ds64 (std::uint64_t riffSize, std::uint64_t dataSize)
{
    return Bytes().u64 (riffSize).u64 (dataSize).u64 (0).u32 (0).block();
}

/** What the framework's own writer makes of a short tone in another format. The tone stays above zero: the
    framework's FLAC reader shifts negative samples to the left, which the undefined-behaviour sanitizer reports,
    and that reader is not this test's concern. */
juce::MemoryBlock writtenAs (juce::AudioFormat& format, int bits)
{
    juce::MemoryBlock bytes;
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::MemoryOutputStream (bytes, false), 44100.0, 1, bits, {}, 0));
        if (writer == nullptr)
            return {};

        juce::AudioBuffer<float> tone (1, 500);
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (0, i, 0.4f + 0.3f * std::sin ((float) i * 0.1f));
        writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    }
    return bytes;
}

/** A state that names one file, in the kick's first slot. */
juce::var stateNaming (const juce::File& file)
{
    juce::Array<juce::var> kickSlots;
    kickSlots.add (file.getFullPathName());
    juce::Array<juce::var> lanes;
    lanes.add (kickSlots);

    auto* object = new juce::DynamicObject();
    juce::var state (object);
    object->setProperty ("samplePaths", lanes);
    return state;
}

struct SlotLook
{
    explicit SlotLook (const DrumProcessor::SampleSlot& slot) : name (slot.name), path (slot.sourcePath), generation (slot.audioGeneration) {}
    bool operator== (const SlotLook& o) const { return name == o.name && path == o.path && generation == o.generation; }

    juce::String name, path;
    std::uint64_t generation;
};
} // namespace

TEST (UserWavFiles, DamagedOrUnreadableKindsAreRefusedPromptlyWithTheirTrueReason)
{
    ScopedFreshHome home;
    ScratchFolder scratch ("user-wav");

    // Sub-chunks too short for the cue identifier they must hold, each of which made the reader read the rest of
    // the file again.
    Bytes shortLabels;
    for (int i = 0; i < 30000; ++i)
        shortLabels.id ("labl").u32 (0);

    const auto withFormat = [] (const juce::MemoryBlock& fmt, juce::MemoryBlock data = pcm16 (1, 100))
    {
        return file ({ { "fmt ", fmt }, { "data", std::move (data) } });
    };
    const auto unknownGuid = Bytes().u32 (0x12345678).u16 (0x9abc).u16 (0xdef0).u32 (0x01020304).u32 (0x05060708);
    const auto ambisonicPcm = Bytes().u32 (1).u16 (0x0721).u16 (0x11d3).u8 (0x86).u8 (0x44).u8 (0xc8).u8 (0xc1).u8 (0xca).zeros (3);

    // Three bytes after the last chunk, inside the size the RIFF header claims: no chunk header fits in them.
    auto strayBytes = Bytes().append (goodPcm16With()).text ("xyz").block();
    const auto riffSize = (std::uint32_t) strayBytes.getSize() - 8;
    strayBytes.copyFrom (&riffSize, 4, 4);

    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        Refusal why;       // none: the file loads
        juce::String kind = {}; // for an unsupported file
    } cases[] = {
        // Broken structures: damaged or cut short.
        { "a LIST/adtl chunk running past the end of the file",
          goodPcm16With ({ { "LIST", adtl (Bytes().id ("labl").u32 (8).u32 (1).text ("kick")), 1000 } }, 80), Refusal::damaged },
        { "an adtl list ending in a cut sub-chunk header, its pad byte missing at the end of the file",
          goodPcm16With ({ { "LIST", Bytes().append (adtl (Bytes().id ("labl").u32 (8).u32 (1).text ("kick"))).text ("x").block(), -1, false } }),
          Refusal::damaged },
        { "an adtl labl size of 2^31", goodPcm16With ({ { "LIST", adtl (Bytes().id ("labl").u32 (0x80000000u).u32 (1).text ("kick")) } }),
          Refusal::damaged },
        { "a bext chunk size of 2^31", goodPcm16With ({ { "bext", Bytes().zeros (602).block(), 0x80000000LL } }), Refusal::damaged },
        { "labl sub-chunks too short for their cue identifier", goodPcm16With ({ { "LIST", adtl (shortLabels) } }), Refusal::damaged },
        { "a second format chunk, of 2,881 channels",
          file ({ { "fmt ", format (1, 1, 44100, 16) }, { "fmt ", format (1, 2881, 44100, 16) }, { "data", pcm16 (2881, 2) } }), Refusal::damaged },
        { "a format chunk shorter than its fields", withFormat (Bytes().u16 (1).u16 (1).u32 (44100).u32 (88200).u16 (2).block()), Refusal::damaged },
        { "a rate that reads as -1 under a sample wider than 64 bits",
          withFormat (Bytes().u16 (1).u16 (1).u32 (0xffffffffu).u32 (0x80000000u).u16 (2).u16 (100).block()), Refusal::damaged },
        { "a data chunk running past the end of the file", file ({ { "fmt ", format (1, 1, 44100, 16) }, { "data", pcm16 (1, 10), 2000 } }),
          Refusal::damaged },
        { "an RF64 data size running past the end of the file",
          file ({ { "ds64", ds64 (1ull << 40, 2000) }, { "fmt ", format (1, 1, 44100, 16) }, { "data", pcm16 (1, 100), 0xffffffffLL } },
                "RF64", 0xffffffffLL),
          Refusal::damaged },
        { "an RF64 data size that overflows the reader's sum of position and size",
          file ({ { "ds64", ds64 (1ull << 40, 0x7fffffffffffffffull) }, { "fmt ", format (1, 1, 44100, 16) }, { "data", pcm16 (1, 100), 0xffffffffLL } },
                "RF64", 0xffffffffLL),
          Refusal::damaged },
        { "an RF64 file without its ds64 chunk", file ({ { "fmt ", format (1, 1, 44100, 16) }, { "data", pcm16 (1, 100) } }, "RF64", 0xffffffffLL),
          Refusal::damaged },
        { "an extensible format chunk cut to 18 bytes", withFormat (Bytes().append (format (0xfffe, 1, 44100, 16)).u16 (0).block()), Refusal::damaged },
        { "no channels", withFormat (format (1, 0, 44100, 16)), Refusal::damaged },
        { "samples of 0 bits", withFormat (format (1, 1, 44100, 0)), Refusal::damaged },

        // Valid files of kinds the decoder does not take.
        { "64-bit float", withFormat (format (3, 1, 44100, 64)), Refusal::unsupported, "64-bit float" },
        { "extensible 64-bit float", withFormat (extensibleFormat (2, 48000, 64, taggedSubFormat (3)), pcm16 (8, 50)), Refusal::unsupported, "64-bit float" },
        { "24-bit float", withFormat (format (3, 1, 44100, 24)), Refusal::unsupported, "24-bit float" },
        { "12-bit PCM", withFormat (Bytes().u16 (1).u16 (1).u32 (44100).u32 (88200).u16 (2).u16 (12).block()), Refusal::unsupported, "12-bit PCM" },
        { "64-bit PCM", withFormat (format (1, 1, 44100, 64)), Refusal::unsupported, "64-bit PCM" },
        { "A-law", withFormat (format (6, 1, 8000, 8)), Refusal::unsupported, "A-law" },
        { "mu-law", withFormat (format (7, 1, 8000, 8)), Refusal::unsupported, "mu-law" },
        { "extensible A-law", withFormat (extensibleFormat (1, 8000, 8, taggedSubFormat (6))), Refusal::unsupported, "A-law" },
        { "Microsoft ADPCM", withFormat (Bytes().append (format (2, 1, 22050, 4)).u16 (0).block()), Refusal::unsupported, "Microsoft ADPCM" },
        { "IMA ADPCM", withFormat (Bytes().append (format (0x11, 1, 22050, 4)).u16 (2).u16 (505).block()), Refusal::unsupported, "IMA ADPCM" },
        { "MP3", withFormat (format (0x55, 2, 44100, 0)), Refusal::unsupported, "MP3" },
        { "an unregistered format tag", withFormat (format (0x1234, 1, 44100, 16)), Refusal::unsupported, "format tag 0x1234" },
        { "an unknown extensible sub-format", withFormat (extensibleFormat (1, 44100, 16, unknownGuid)), Refusal::unsupported,
          "an unknown extensible sub-format" },
        { "BW64", file ({ { "ds64", ds64 (1000, 200) }, { "fmt ", format (1, 1, 44100, 16) }, { "data", pcm16 (1, 100) } }, "BW64"),
          Refusal::unsupported, "BW64" },
        { "2,881 channels of 16 bits", withFormat (format (1, 2881, 44100, 16), pcm16 (2881, 2)), Refusal::unsupported, "2881 channels, at most 64" },
        { "65 channels", withFormat (format (1, 65, 44100, 16), pcm16 (65, 10)), Refusal::unsupported, "65 channels, at most 64" },
        { "65,535 channels in an extensible header", withFormat (extensibleFormat (65535, 44100, 16, taggedSubFormat (1))), Refusal::unsupported,
          "65535 channels, at most 64" },
        { "the all-speakers channel mask", withFormat (extensibleFormat (2, 44100, 16, taggedSubFormat (1), 0x80000000u), pcm16 (2, 10)),
          Refusal::unsupported, "the all-speakers channel mask" },

        // Files that load, as they always did.
        { "16-bit PCM among INFO, adtl, cue, smpl, bext, acid and odd-sized chunks",
          goodPcm16With ({ { "LIST", Bytes().id ("INFO").id ("INAM").u32 (5).text ("kick").u8 (0).u8 (0).block() },
                           { "LIST", adtl (Bytes().id ("labl").u32 (8).u32 (1).text ("kick").id ("note").u32 (5).u32 (1).text ("x").u8 (0)
                                               .id ("ltxt").u32 (20).u32 (1).u32 (10).zeros (12)) },
                           { "cue ", Bytes().u32 (1).zeros (24).block() }, { "smpl", Bytes().zeros (36).block() },
                           { "bext", Bytes().zeros (602).block() }, { "acid", Bytes().zeros (24).block() }, { "JUNK", Bytes().text ("odd").block() } }),
          Refusal::none },
        { "8-bit PCM", withFormat (format (1, 1, 44100, 8)), Refusal::none },
        { "24-bit PCM", withFormat (format (1, 2, 44100, 24), pcm16 (3, 100)), Refusal::none },
        { "32-bit PCM", withFormat (format (1, 1, 44100, 32), pcm16 (2, 100)), Refusal::none },
        { "32-bit float", withFormat (format (3, 1, 44100, 32), floats ({ 0.5f, -0.5f, 0.25f })), Refusal::none },
        { "extensible 24-bit PCM", withFormat (extensibleFormat (2, 48000, 24, taggedSubFormat (1), 0x3), pcm16 (3, 60)), Refusal::none },
        { "ambisonic extensible PCM", withFormat (extensibleFormat (4, 48000, 16, ambisonicPcm), pcm16 (4, 60)), Refusal::none },
        { "64 channels of 32-bit float, the most a sample may have", withFormat (format (3, 64, 44100, 32), pcm16 (128, 10)), Refusal::none },
        { "an odd-sized data chunk whose pad byte is missing at the end",
          file ({ { "fmt ", format (1, 1, 44100, 8) }, { "data", Bytes().zeros (101).block(), -1, false } }), Refusal::none },
        { "a RIFF size past the end, as a recording cut off leaves it", file ({ { "fmt ", format (1, 1, 44100, 16) }, { "data", pcm16 (1, 100) } },
                                                                          "RIFF", 0xffffffffLL),
          Refusal::none },
        { "RF64 with its ds64 chunk", file ({ { "ds64", ds64 (1ull << 40, 200) }, { "fmt ", format (1, 1, 44100, 16) }, { "data", pcm16 (1, 100), 0xffffffffLL } },
                                            "RF64", 0xffffffffLL),
          Refusal::none },
        { "three stray bytes after the last chunk", strayBytes, Refusal::none },
    };

    TinkerbeatAudioProcessor processor;
    auto& drums = processor.drumProcessor;
    int index = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = scratch.file ("case " + juce::String (index++) + ".wav");
        ASSERT_TRUE (write (file, c.bytes));
        const auto refused = c.why != Refusal::none;

        finishWithin (kDeadlineSeconds, std::string (c.what) + ": the size check", [&]
        {
            int sizeMb = -1;
            EXPECT_FALSE (drums.sampleFileTooLarge (file, &sizeMb));
            EXPECT_EQ (sizeMb, -1);
        });

        drums.resetSlotToDefault (2, 3);
        const SlotLook before (drums.slots[2][3]);
        auto refusal = Refusal::none;
        juce::String kind ("left over");

        finishWithin (kDeadlineSeconds, std::string (c.what) + ": a load", [&]
        {
            EXPECT_EQ (drums.setSlotFromFile (2, 3, file, &refusal, &kind), ! refused);
        });

        EXPECT_EQ (refusal, c.why);
        EXPECT_EQ (kind, c.kind);

        if (refused)
        {
            EXPECT_TRUE (SlotLook (drums.slots[2][3]) == before) << "a refused file leaves the slot as it was";
            const auto reason = c.why == Refusal::damaged ? juce::String (" is damaged or cut short")
                                                          : " is a kind of WAV file this app does not read (" + c.kind + ")";
            EXPECT_EQ (SampleFileLoading::notLoadableMessage (file, refusal, kind), "Could not load sample: " + file.getFileName() + reason);
        }
        else
        {
            EXPECT_EQ (drums.getSlotSourcePath (2, 3), file.getFullPathName());
            EXPECT_FALSE (drums.isSlotEmpty (2, 3));
        }

        finishWithin (kDeadlineSeconds, std::string (c.what) + ": a state restore", [&]
        {
            processor.applyPresetState (stateNaming (file));
        });

        EXPECT_EQ (drums.isSlotMissing (0, 0), refused) << "a refused file is marked as a missing one is";
        EXPECT_EQ (drums.isSlotEmpty (0, 0), refused);
        EXPECT_EQ (drums.getSlotSourcePath (0, 0), file.getFullPathName());
        EXPECT_EQ (processor.missingSamples, refused ? juce::StringArray (file.getFileName()) : juce::StringArray());
    }
}

TEST (UserWavFiles, OtherFormatsStillReachTheirReaders)
{
    ScratchFolder scratch ("user-formats");
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;

    const struct { const char* name; juce::MemoryBlock bytes; } cases[] = {
        { "tone.aiff", writtenAs (aiff, 16) },
        { "tone.flac", writtenAs (flac, 16) },
    };

    TinkerbeatAudioProcessor processor;
    for (const auto& c : cases)
    {
        const auto file = scratch.file (c.name);
        ASSERT_GT (c.bytes.getSize(), 0u) << c.name;
        ASSERT_TRUE (write (file, c.bytes));
        auto refusal = Refusal::damaged;
        EXPECT_TRUE (processor.drumProcessor.setSlotFromFile (1, 1, file, &refusal)) << c.name;
        EXPECT_EQ (refusal, Refusal::none) << c.name;
        EXPECT_EQ (processor.drumProcessor.slots[1][1].audio.getNumSamples(), 500) << c.name;
    }
}

TEST (UserWavFiles, MetadataOfTwoGibibytesInALargerFileIsRefusedBeforeTheReaderOverflows)
{
    // A file larger than 2 GiB, of which only the header is stored: the rest reads as zeros.
    struct LargeFile : juce::InputStream
    {
        explicit LargeFile (juce::MemoryBlock start) : head (std::move (start)) {}
        juce::int64 getTotalLength() override { return 3LL << 30; }
        bool isExhausted() override { return position >= getTotalLength(); }
        juce::int64 getPosition() override { return position; }
        bool setPosition (juce::int64 p) override { position = juce::jlimit ((juce::int64) 0, getTotalLength(), p); return true; }
        int read (void* destination, int count) override
        {
            const auto n = (int) std::min<juce::int64> (count, getTotalLength() - position);
            auto* out = static_cast<char*> (destination);
            for (int i = 0; i < n; ++i)
                out[i] = position + i < (juce::int64) head.getSize() ? static_cast<const char*> (head.getData())[position + i] : 0;
            position += n;
            return n;
        }

        juce::MemoryBlock head;
        juce::int64 position = 0;
    };

    const struct { const char* id; std::uint32_t size; WavFileCheck::Verdict verdict; } cases[] = {
        { "bext", 0x80000000u, WavFileCheck::Verdict::unsupported },
        { "LIST", 0x80000000u, WavFileCheck::Verdict::unsupported },
        { "smpl", 0x7fffffffu, WavFileCheck::Verdict::readable },
        { "JUNK", 0x80000000u, WavFileCheck::Verdict::readable }, // skipped, never read
    };

    for (const auto& c : cases)
    {
        LargeFile stream (goodPcm16With ({ { c.id, {}, (std::int64_t) c.size } }));
        const auto result = WavFileCheck::check (stream);
        EXPECT_EQ (result.verdict, c.verdict) << c.id;
        EXPECT_EQ (result.kind, c.verdict == WavFileCheck::Verdict::unsupported ? "metadata of 2 GiB or more" : "") << c.id;
    }
}

TEST (UserWavFiles, FloatSamplesThatAreNotSoundDecodeAsSilenceOrTheLimit)
{
    ScratchFolder scratch ("float-wav");
    const auto inf = std::numeric_limits<float>::infinity();
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto tiny = std::numeric_limits<float>::denorm_min();

    const struct { float stored, decoded; } samples[] = {
        { 0.25f, 0.25f }, { nan, 0.0f }, { -nan, 0.0f }, { inf, 0.0f }, { -inf, 0.0f },
        { 3.4e38f, 4.0f }, { -3.4e38f, -4.0f }, { 1.19e38f, 4.0f }, { 4.5f, 4.0f },
        { 4.0f, 4.0f }, { 1.5f, 1.5f }, { -2.5f, -2.5f }, { tiny, tiny }, { -0.0f, -0.0f },
    };

    Bytes data;
    for (const auto& s : samples)
        data.f32 (s.stored);
    const auto wav = scratch.file ("wild floats.wav");
    ASSERT_TRUE (write (wav, file ({ { "fmt ", format (3, 1, 44100, 32) }, { "data", data.block() } })));

    TinkerbeatAudioProcessor processor;
    auto& drums = processor.drumProcessor;
    ASSERT_TRUE (drums.setSlotFromFile (0, 0, wav));

    const auto& audio = drums.slots[0][0].audio;
    ASSERT_EQ (audio.getNumSamples(), (int) std::size (samples));
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const auto decoded = audio.getSample (0, i);
        EXPECT_EQ (std::memcmp (&decoded, &samples[i].decoded, 4), 0) << "sample " << i << " decoded as " << decoded;
    }
}

TEST (UserWavFiles, FloatFileOfNanAndHugeSamplesPlaysFiniteAndBounded)
{
    ScratchFolder scratch ("float-kick");
    const auto wav = scratch.file ("wild kick.wav");
    ASSERT_TRUE (write (wav, hostileFloatKick()));

    EngineHarness harness;
    ASSERT_TRUE (harness.processor.drumProcessor.setSlotFromFile (0, 0, wav));
    harness.processor.drumProcessor.slots[0][0].volumeDb = 12.0f;
    harness.prepare();
    harness.render (2 * 44100 / 512);

    const auto& out = harness.output;
    float peak = 0.0f;
    for (int channel = 0; channel < out.getNumChannels(); ++channel)
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            const auto value = out.getSample (channel, i);
            ASSERT_TRUE (std::isfinite (value)) << "channel " << channel << ", sample " << i;
            peak = std::max (peak, std::abs (value));
        }

    EXPECT_GT (peak, 0.1f) << "the kick is heard";
    EXPECT_LE (peak, kHostileKickBound);
}
