// User WAV files the framework's reader must never see as they are: damaged structures that kept it reading for
// ever or overflowed its arithmetic, valid encodings it cannot decode, and float samples that are not sound; and
// the files other programs write and read that must load as they load them. Every file is refused promptly with a
// true reason, or loads with the frames other programs play, through each door a file comes in by.

#include "engine/files/FileReading.h"
#include "engine/processor/PluginProcessor.h"
#include "engine/sequencer/UserSampleFile.h"
#include "pages/SampleFileLoading.h"
#include "support/CraftedWav.h"
#include "support/Deadline.h"
#include "support/ScopedFreshHome.h"
#include "support/ScratchFolder.h"
#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
 #include <unistd.h>
#endif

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

/** A plain 16-bit mono file at 44.1 kHz whose given chunks come between its format and its 100 frames of audio. */
juce::MemoryBlock pcm16After (std::vector<Chunk> before)
{
    std::vector<Chunk> chunks { { "fmt ", format (1, 1, 44100, 16) } };
    chunks.insert (chunks.end(), before.begin(), before.end());
    chunks.push_back ({ "data", pcm16 (1, 100) });
    return file (chunks);
}

/** A header as a writer to a pipe leaves it when it cannot go back to it: the "length unknown" data size, 0x7FFFF000
    cut to whole frames of `frameBytes`, under a RIFF size that counts it with the header and its pad byte (plus
    `riffOff`); the audio that was written follows, to the end of the file. */
juce::MemoryBlock lengthUnknown (std::vector<Chunk> beforeData, const juce::MemoryBlock& audio, std::int64_t frameBytes,
                                 std::int64_t riffOff = 0)
{
    constexpr std::int64_t unknown = 0x7ffff000;
    const auto dataSize = unknown - unknown % frameBytes;
    std::int64_t header = 4 + 8; // "WAVE" and the data chunk's header
    for (const auto& chunk : beforeData)
        header += 8 + (std::int64_t) chunk.body.getSize() + (std::int64_t) (chunk.body.getSize() & 1);

    beforeData.push_back ({ "data", audio, dataSize, false });
    return file (beforeData, "RIFF", dataSize + header + (dataSize & 1) + riffOff);
}

/** The value the last sample of `pcm16 (channels, frames)` decodes to, on its last channel. */
float lastRampSample (int channels, int frames)
{
    return (float) (((frames * channels - 1) % 200) * 40) / 32768.0f;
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

/** The message a page shows for a refused load. */
juce::String refusalMessage (const juce::File& file, const DrumProcessor::LoadRefusal& refusal)
{
    if (refusal.reason == Refusal::tooLarge && refusal.sizeMb > 0)
        return SampleFileLoading::tooLargeMessage (file, refusal.sizeMb);
    return SampleFileLoading::notLoadableMessage (file, refusal.reason, refusal.unsupportedKind);
}
} // namespace

TEST (UserWavFiles, EachShapeIsRefusedPromptlyWithItsTrueReasonOrLoadsTheFramesOtherProgramsPlay)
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
    const auto labelledKick = adtl (Bytes().id ("labl").u32 (8).u32 (1).text ("kick"));
    const auto infoList = Bytes().id ("INFO").id ("INAM").u32 (5).text ("kick").u8 (0).u8 (0).block();

    // Three bytes after the last chunk, inside the size the RIFF header claims: no chunk header fits in them.
    auto strayBytes = Bytes().append (goodPcm16With()).text ("xyz").block();
    const auto riffSize = (std::uint32_t) strayBytes.getSize() - 8;
    strayBytes.copyFrom (&riffSize, 4, 4);

    // Written to a pipe: the sizes are left unset, and the audio (here 9,200 bytes, 2,300 stereo frames, and a byte
    // of a frame cut off) runs to the end of the file.
    const auto streamed = file ({ { "fmt ", format (1, 2, 44100, 16) },
                                  { "data", Bytes().append (pcm16 (2, 2300)).u8 (7).block(), 0xffffffffLL, false } },
                                "RIFF", 0xffffffffLL);
    // Another writer to a pipe: "length unknown" sizes. 96 KB of 16-bit mono; 24-bit stereo in an extensible header
    // with a fact chunk; five channels of 24 bits, whose odd data size has its pad byte in the RIFF size.
    const auto unknownMono = lengthUnknown ({ { "fmt ", format (1, 1, 44100, 16) } }, pcm16 (1, 48000), 2);
    const auto unknownStereo24 = lengthUnknown ({ { "fmt ", extensibleFormat (2, 48000, 24, taggedSubFormat (1), 0x3) },
                                                  { "fact", Bytes().u32 (0x15555400).block() } },
                                                pcm16 (3, 700), 6);
    const auto unknownFiveChannels = lengthUnknown ({ { "fmt ", extensibleFormat (5, 48000, 24, taggedSubFormat (1)) } },
                                                    Bytes().zeros (15 * 101 + 7).block(), 15);
    // A recorder stopped before it could finish its header: a data size of 0, a RIFF size of the header alone.
    const auto unfinished = file ({ { "fmt ", format (1, 1, 44100, 16) }, { "data", pcm16 (1, 3000), 0 } }, "RIFF", 36);

    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        Refusal why;                      // none: the file loads
        juce::String kind = {};           // for an unsupported file
        int frames = 0;                   // for a file that loads: the frames its slot plays
        int sizeMb = 0;                   // for a file too large: the size its message says
        std::optional<float> last = {};   // for a file that loads: its last sample, where it matters
    } cases[] = {
        // Broken structures before the audio: damaged or cut short.
        { "a LIST/adtl chunk before the audio, running past the end of the file",
          pcm16After ({ { "LIST", labelledKick, 1000 } }), Refusal::damaged },
        { "an adtl labl size of 2^31 before the audio", pcm16After ({ { "LIST", adtl (Bytes().id ("labl").u32 (0x80000000u).u32 (1).text ("kick")) } }),
          Refusal::damaged },
        { "a bext chunk size of 2^31 before the audio", pcm16After ({ { "bext", Bytes().zeros (602).block(), 0x80000000LL } }), Refusal::damaged },
        { "labl sub-chunks too short for their cue identifier, before the audio", pcm16After ({ { "LIST", adtl (shortLabels) } }), Refusal::damaged },
        { "an unknown chunk before the audio, running past the end of the file", pcm16After ({ { "JUNK", Bytes().zeros (10).block(), 5000 } }),
          Refusal::damaged },
        { "a second format chunk, of 2,881 channels",
          file ({ { "fmt ", format (1, 1, 44100, 16) }, { "fmt ", format (1, 2881, 44100, 16) }, { "data", pcm16 (2881, 2) } }), Refusal::damaged },
        { "a format chunk shorter than its fields", withFormat (Bytes().u16 (1).u16 (1).u32 (44100).u32 (88200).u16 (2).block()), Refusal::damaged },
        { "a rate that reads as -1 under a sample wider than 64 bits",
          withFormat (Bytes().u16 (1).u16 (1).u32 (0xffffffffu).u32 (0x80000000u).u16 (2).u16 (100).block()), Refusal::damaged },
        { "a data size that is set and runs past the end of the file", file ({ { "fmt ", format (1, 1, 44100, 16) }, { "data", pcm16 (1, 10), 2000 } }),
          Refusal::damaged },
        { "a 44 KB file whose data size says 1 GiB, which would decode past the limit",
          file ({ { "fmt ", format (1, 1, 44100, 16) }, { "data", pcm16 (1, 22000), 1LL << 30 } }), Refusal::damaged },
        { "a data size of 0xFFFFFFFF under a RIFF size that is set", file ({ { "fmt ", format (1, 1, 44100, 16) }, { "data", pcm16 (1, 100), 0xffffffffLL } }),
          Refusal::damaged },
        { "the \"length unknown\" data size under a RIFF size that does not count it with the header",
          lengthUnknown ({ { "fmt ", format (1, 1, 44100, 16) } }, pcm16 (1, 100), 2, 2), Refusal::damaged },
        { "the \"length unknown\" data size not cut to whole frames",
          lengthUnknown ({ { "fmt ", format (1, 2, 44100, 24) } }, pcm16 (3, 100), 2), Refusal::damaged },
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

        // Sizes the header leaves unset are the audio to the end of the file; only those three forms of them.
        { "a streamed file of 9 KB, its RIFF and data sizes 0xFFFFFFFF", streamed, Refusal::none, {}, 2300, 0, lastRampSample (2, 2300) },
        { "a data size of 0 under a RIFF size of the header alone, the audio after it", unfinished, Refusal::none, {}, 3000, 0,
          lastRampSample (1, 3000) },
        { "96 KB of 16-bit mono under \"length unknown\" sizes", unknownMono, Refusal::none, {}, 48000, 0, lastRampSample (1, 48000) },
        { "24-bit stereo with a fact chunk under \"length unknown\" sizes", unknownStereo24, Refusal::none, {}, 700 },
        { "five channels of 24 bits under \"length unknown\" sizes, an odd data size padded in the RIFF size", unknownFiveChannels,
          Refusal::none, {}, 101 },
        { "a data size of 0 under a RIFF size that counts the audio after it", file ({ { "fmt ", format (1, 1, 44100, 16) }, { "data", pcm16 (1, 100), 0 } }),
          Refusal::empty },

        // Whole audio followed by metadata the reader could not read safely: the audio loads, the rest is left out.
        { "a LIST/INFO chunk after the audio, running past the end of the file", goodPcm16With ({ { "LIST", infoList, 400 } }), Refusal::none, {}, 100 },
        { "a bext chunk after the audio, running past the end of the file", goodPcm16With ({ { "bext", Bytes().zeros (100).block(), 602 } }),
          Refusal::none, {}, 100 },
        { "an smpl chunk after the audio, running past the end of the file", goodPcm16With ({ { "smpl", Bytes().zeros (20).block(), 60 } }),
          Refusal::none, {}, 100 },
        { "a LIST/adtl chunk after the audio, running past the end of the file", goodPcm16With ({ { "LIST", labelledKick, 1000 } }, 80),
          Refusal::none, {}, 80, 0, lastRampSample (1, 80) },
        { "an adtl list after the audio ending in a cut sub-chunk header, its pad byte missing at the end of the file",
          goodPcm16With ({ { "LIST", Bytes().append (labelledKick).text ("x").block(), -1, false } }), Refusal::none, {}, 100 },
        { "an adtl labl size of 2^31 after the audio", goodPcm16With ({ { "LIST", adtl (Bytes().id ("labl").u32 (0x80000000u).u32 (1).text ("kick")) } }),
          Refusal::none, {}, 100 },
        { "a bext chunk size of 2^31 after the audio", goodPcm16With ({ { "bext", Bytes().zeros (602).block(), 0x80000000LL } }), Refusal::none, {}, 100 },
        { "labl sub-chunks too short for their cue identifier, after the audio", goodPcm16With ({ { "LIST", adtl (shortLabels) } }),
          Refusal::none, {}, 100 },

        // XML metadata whose text ends within a multi-byte character, which the framework's XML parser reads past:
        // the audio loads, before the chunk or after it, whatever the chunk's size.
        { "an axml chunk before the audio, its text ending within a character", pcm16After ({ { "axml", Bytes().text ("<a>").u8 (0xfd).block() } }),
          Refusal::none, {}, 100 },
        { "an iXML chunk of odd size before the audio, its text ending within a character",
          pcm16After ({ { "iXML", Bytes().text ("<a>x").u8 (0xfd).block() } }), Refusal::none, {}, 100 },
        { "an axml chunk after the audio, a character's lead byte then its end", goodPcm16With ({ { "axml", Bytes().u8 (0xbc).text ("i").u8 (0xfd).u8 (0).block() } }),
          Refusal::none, {}, 100 },
        { "an empty axml chunk and a well-formed iXML chunk before the audio",
          pcm16After ({ { "axml", {} }, { "iXML", Bytes().text ("<BWFXML><NOTE>kick</NOTE></BWFXML>").block() } }), Refusal::none, {}, 100 },

        // Files that load, as they always did.
        { "16-bit PCM among INFO, adtl, cue, smpl, bext, acid and odd-sized chunks",
          goodPcm16With ({ { "LIST", infoList },
                           { "LIST", adtl (Bytes().id ("labl").u32 (8).u32 (1).text ("kick").id ("note").u32 (5).u32 (1).text ("x").u8 (0)
                                               .id ("ltxt").u32 (20).u32 (1).u32 (10).zeros (12)) },
                           { "cue ", Bytes().u32 (1).zeros (24).block() }, { "smpl", Bytes().zeros (36).block() },
                           { "bext", Bytes().zeros (602).block() }, { "acid", Bytes().zeros (24).block() }, { "JUNK", Bytes().text ("odd").block() } }),
          Refusal::none, {}, 100 },
        { "8-bit PCM", withFormat (format (1, 1, 44100, 8)), Refusal::none, {}, 200 },
        { "24-bit PCM", withFormat (format (1, 2, 44100, 24), pcm16 (3, 100)), Refusal::none, {}, 100 },
        { "32-bit PCM", withFormat (format (1, 1, 44100, 32), pcm16 (2, 100)), Refusal::none, {}, 100 },
        { "32-bit float", withFormat (format (3, 1, 44100, 32), floats ({ 0.5f, -0.5f, 0.25f })), Refusal::none, {}, 3, 0, 0.25f },
        { "extensible 24-bit PCM", withFormat (extensibleFormat (2, 48000, 24, taggedSubFormat (1), 0x3), pcm16 (3, 60)), Refusal::none, {}, 60 },
        { "extensible PCM with every speaker's bit in its mask", withFormat (extensibleFormat (2, 44100, 16, taggedSubFormat (1), 0xffffffffu), pcm16 (2, 50)),
          Refusal::none, {}, 50 },
        { "extensible PCM with the top bit and two speakers in its mask",
          withFormat (extensibleFormat (2, 44100, 16, taggedSubFormat (1), 0x80000003u), pcm16 (2, 50)), Refusal::none, {}, 50 },
        { "ambisonic extensible PCM", withFormat (extensibleFormat (4, 48000, 16, ambisonicPcm), pcm16 (4, 60)), Refusal::none, {}, 60 },
        { "64 channels of 32-bit float, the most a sample may have", withFormat (format (3, 64, 44100, 32), pcm16 (128, 10)), Refusal::none, {}, 10 },
        { "an odd-sized data chunk whose pad byte is missing at the end",
          file ({ { "fmt ", format (1, 1, 44100, 8) }, { "data", Bytes().zeros (101).block(), -1, false } }), Refusal::none, {}, 101 },
        { "a RIFF size past the end, as a recording cut off leaves it", file ({ { "fmt ", format (1, 1, 44100, 16) }, { "data", pcm16 (1, 100) } },
                                                                          "RIFF", 0xffffffffLL),
          Refusal::none, {}, 100 },
        { "RF64 with its ds64 chunk", file ({ { "ds64", ds64 (1ull << 40, 200) }, { "fmt ", format (1, 1, 44100, 16) }, { "data", pcm16 (1, 100), 0xffffffffLL } },
                                            "RF64", 0xffffffffLL),
          Refusal::none, {}, 100 },
        { "three stray bytes after the last chunk", strayBytes, Refusal::none, {}, 100 },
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
            EXPECT_EQ (drums.sampleFileTooLarge (file, &sizeMb), c.why == Refusal::tooLarge);
            EXPECT_EQ (sizeMb, c.why == Refusal::tooLarge ? c.sizeMb : -1);
        });

        drums.resetSlotToDefault (2, 3);
        const SlotLook before (drums.slots[2][3]);
        DrumProcessor::LoadRefusal refusal;
        refusal.unsupportedKind = "left over";

        finishWithin (kDeadlineSeconds, std::string (c.what) + ": a load", [&]
        {
            EXPECT_EQ (drums.setSlotFromFile (2, 3, file, &refusal), ! refused);
        });

        EXPECT_EQ (refusal.reason, c.why);
        EXPECT_EQ (refusal.unsupportedKind, c.kind);
        EXPECT_EQ (refusal.sizeMb, c.sizeMb);

        if (refused)
        {
            EXPECT_TRUE (SlotLook (drums.slots[2][3]) == before) << "a refused file leaves the slot as it was";
            const auto name = file.getFileName();
            const auto message = c.why == Refusal::damaged       ? "Could not load sample: " + name + " is damaged or cut short"
                               : c.why == Refusal::unsupported ? "Could not load sample: " + name + " is a kind of WAV file this app does not read (" + c.kind + ")"
                               : c.why == Refusal::empty       ? "Could not load sample: " + name + " is empty"
                                                               : "Sample too large: " + name + " needs " + juce::String (c.sizeMb) + " MB decoded (limit 50 MB)";
            EXPECT_EQ (refusalMessage (file, refusal), message);
        }
        else
        {
            const auto& audio = drums.slots[2][3].audio;
            EXPECT_EQ (drums.getSlotSourcePath (2, 3), file.getFullPathName());
            EXPECT_EQ (audio.getNumSamples(), c.frames) << "the frames the slot plays";
            if (c.last.has_value() && audio.getNumSamples() > 0)
            {
                EXPECT_FLOAT_EQ (audio.getSample (audio.getNumChannels() - 1, audio.getNumSamples() - 1), *c.last) << "the file's last frame plays";
            }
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

TEST (UserWavFiles, StreamIsJudgedPromptlyOnWhatItDeliversWhateverLengthItReported)
{
    // A file that changes while it loads (a program writing it again) reports one length and then delivers less, or
    // more: the read ends where the bytes end, and the check and the reader judge those same bytes.
    struct ChangingFile : juce::InputStream
    {
        ChangingFile (juce::MemoryBlock delivered, juce::int64 reported) : bytes (std::move (delivered)), length (reported) {}
        juce::int64 getTotalLength() override { return length; }
        bool isExhausted() override { return position >= (juce::int64) bytes.getSize(); }
        juce::int64 getPosition() override { return position; }
        bool setPosition (juce::int64 p) override { position = juce::jlimit ((juce::int64) 0, (juce::int64) bytes.getSize(), p); return true; }
        int read (void* destination, int count) override
        {
            const auto n = (int) juce::jlimit ((juce::int64) 0, (juce::int64) count, (juce::int64) bytes.getSize() - position);
            if (n > 0)
                std::memcpy (destination, static_cast<const char*> (bytes.getData()) + position, (size_t) n);
            position += n;
            return n;
        }

        juce::MemoryBlock bytes;
        juce::int64 length, position = 0;
    };

    // Cut within an adtl list, whose walk once stood still where a read gave nothing.
    const auto whole = goodPcm16With ({ { "LIST", adtl (Bytes().id ("labl").u32 (8).u32 (1).text ("kick").id ("note").u32 (8).u32 (2).text ("snar")) } });
    const auto cutInList = juce::MemoryBlock (whole.getData(), whole.getSize() - 6);
    const auto cutInAudio = juce::MemoryBlock (whole.getData(), 44 + 120);

    const auto reportedMore = (juce::int64) whole.getSize() + 100000;
    const struct { const char* what; juce::MemoryBlock delivered; juce::int64 reported; Refusal why; int frames; } cases[] = {
        { "all of it", whole, reportedMore, Refusal::none, 100 },
        { "cut inside the list after the audio", cutInList, reportedMore, Refusal::none, 100 },
        { "cut inside the audio", cutInAudio, reportedMore, Refusal::damaged, 0 },
        { "nothing", {}, reportedMore, Refusal::empty, 0 },
        { "all of it, having reported its header alone", whole, 44, Refusal::none, 100 },
        { "all of it, having reported nothing", whole, 0, Refusal::none, 100 },
    };

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ChangingFile stream (c.delivered, c.reported);
        UserSampleFile::Read read;
        finishWithin (kDeadlineSeconds, c.what, [&] { read = UserSampleFile::read (formats, stream, juce::File ("/samples/kick.wav"), true); });
        EXPECT_EQ (read.refusal.reason, c.why);
        EXPECT_EQ (read.audio.getNumSamples(), c.frames);
    }
}

#if ! JUCE_WINDOWS
TEST (UserWavFiles, FileLargerThanTheReadLimitIsRefusedAsTooLargeFromItsHead)
{
    // Files of 3 GiB of which only the head is written; the rest of each is a hole that reads as zeros.
    ScratchFolder scratch ("large-wav");
    constexpr juce::int64 fileSize = 3LL << 30;
    const auto sparse = [&] (const char* name, const juce::MemoryBlock& head)
    {
        const auto file = scratch.file (name);
        EXPECT_TRUE (write (file, head));
        EXPECT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) fileSize), 0);
        return file;
    };

    // Stereo 16-bit audio filling the file: (3 GiB - 44) / 4 frames, 8 bytes each as floats.
    const auto longRecording = sparse ("long recording.wav", file ({ { "fmt ", format (1, 2, 44100, 16) }, { "data", {}, fileSize - 44 } }));
    const auto audioMb = (int) (((fileSize - 44) / 4 * 8 + (1 << 20) - 1) >> 20);
    // A short sound followed by 2 GiB of metadata, which the reader would take into an int.
    const auto hugeMetadata = sparse ("huge metadata.wav", goodPcm16With ({ { "bext", {}, 0x80000000LL } }));

    const struct { juce::File file; int sizeMb; juce::String message; } cases[] = {
        { longRecording, audioMb, "Sample too large: long recording.wav needs " + juce::String (audioMb) + " MB decoded (limit 50 MB)" },
        { hugeMetadata, 0, "Could not load sample: huge metadata.wav is too large" },
    };

    TinkerbeatAudioProcessor processor;
    auto& drums = processor.drumProcessor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        DrumProcessor::LoadRefusal refusal;
        finishWithin (kDeadlineSeconds, "a load", [&] { EXPECT_FALSE (drums.setSlotFromFile (0, 0, c.file, &refusal)); });
        EXPECT_EQ (refusal.reason, Refusal::tooLarge);
        EXPECT_EQ (refusal.sizeMb, c.sizeMb);
        EXPECT_EQ (refusalMessage (c.file, refusal), c.message);
    }
}
#endif

#if ! JUCE_WINDOWS
TEST (UserWavFiles, NamedPipeMetAtTheOpenIsClosedUnreadWithoutWaitingForAWriter)
{
    // The open is the one look at the path: a file swapped for a named pipe after any earlier look is met there, and
    // an open that waited for the pipe's writer would hold the message thread for good.
    ScratchFolder scratch ("pipe-wav");
    const auto pipe = scratch.file ("kick.wav");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    finishWithin (kDeadlineSeconds, "reading a named pipe", [&]
    {
        EXPECT_EQ (FileReading::openRegularFile (pipe), nullptr);
        EXPECT_FALSE (FileReading::readOnce (pipe, UserSampleFile::kMaxFileBytes, UserSampleFile::kHeadBytes).opened);
        EXPECT_EQ (UserSampleFile::read (formats, pipe, true).refusal.reason, Refusal::unreadable);
    });

    // A regular file is read through the same open, whole.
    const auto kick = scratch.file ("real kick.wav");
    ASSERT_TRUE (write (kick, goodPcm16With()));
    const auto opened = FileReading::openRegularFile (kick);
    ASSERT_NE (opened, nullptr);
    EXPECT_EQ (opened->getTotalLength(), kick.getSize());
    const auto read = FileReading::readOnce (kick, UserSampleFile::kMaxFileBytes, UserSampleFile::kHeadBytes);
    EXPECT_TRUE (read.opened && read.whole);
    EXPECT_EQ (read.bytes, goodPcm16With());
}
#endif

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
        DrumProcessor::LoadRefusal refusal;
        refusal.reason = Refusal::damaged;
        EXPECT_TRUE (processor.drumProcessor.setSlotFromFile (1, 1, file, &refusal)) << c.name;
        EXPECT_EQ (refusal.reason, Refusal::none) << c.name;
        EXPECT_EQ (processor.drumProcessor.slots[1][1].audio.getNumSamples(), 500) << c.name;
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
