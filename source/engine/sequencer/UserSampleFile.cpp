#include "engine/sequencer/UserSampleFile.h"

#include "engine/files/FileReading.h"
#include "engine/files/WavFileCheck.h"

#include <limits>
#include <vector>

namespace UserSampleFile
{
namespace
{
/** As the framework opens a file, each format that takes its extension in turn, but over bytes in memory. */
std::unique_ptr<juce::AudioFormatReader> openReader (juce::AudioFormatManager& formats, const juce::File& file,
                                                     const juce::MemoryBlock& bytes, std::int64_t count)
{
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat (i);
        if (! format->canHandleFile (file))
            continue;

        if (auto* reader = format->createReaderFor (new juce::MemoryInputStream (bytes.getData(), (size_t) count, false), true))
            return std::unique_ptr<juce::AudioFormatReader> (reader);
    }

    return nullptr;
}

/** The bytes the reader is given: `count` of them, with the chunks it would parse as XML renamed "JUNK", which every
    reader skips as it skips those: the walk through the chunks stays the same, and no metadata of theirs is used. */
juce::MemoryBlock withoutXmlChunks (const juce::MemoryBlock& bytes, std::int64_t count, const std::vector<std::int64_t>& xmlChunks)
{
    juce::MemoryBlock renamed (bytes.getData(), (size_t) count);
    for (const auto position : xmlChunks)
        renamed.copyFrom ("JUNK", (int) position, 4);
    return renamed;
}

/** For AIFF, whose reader this app does not check beforehand: the bytes must hold the data its header claims. */
bool holdsClaimedData (const juce::AudioFormatReader& reader, std::int64_t byteCount)
{
    const auto bytesPerFrame = (std::int64_t) reader.numChannels * (std::int64_t) (reader.bitsPerSample / 8);
    if (bytesPerFrame <= 0)
        return false;

    if (reader.lengthInSamples > std::numeric_limits<std::int64_t>::max() / bytesPerFrame)
        return false;

    return byteCount >= reader.lengthInSamples * bytesPerFrame;
}

int wholeMebibytes (std::int64_t bytes)
{
    constexpr std::int64_t mebibyte = 1024 * 1024;
    return (int) std::min<std::int64_t> (bytes / mebibyte + (bytes % mebibyte != 0 ? 1 : 0), std::numeric_limits<int>::max());
}

Read judge (juce::AudioFormatManager& formats, const FileReading::Contents& contents, const juce::File& file, bool decode)
{
    Read result;
    const auto refuse = [&result] (Refusal why, int sizeMb = 0)
    {
        result.refusal.reason = why;
        result.refusal.sizeMb = sizeMb;
        return std::move (result);
    };

    if (! contents.opened)
        return refuse (Refusal::unreadable);

    const auto& bytes = contents.bytes;
    if (contents.whole && bytes.isEmpty())
        return refuse (Refusal::empty);

    // Of a file too large to be read whole, only the size of its audio is told, where its head tells it.
    const auto refuseUnlessWhole = [&] (Refusal why) { return refuse (contents.whole ? why : Refusal::tooLarge); };

    const auto check = WavFileCheck::check (bytes.getData(), bytes.getSize());
    if (check.verdict == WavFileCheck::Verdict::unsupported)
    {
        result.refusal.unsupportedKind = check.kind;
        return refuse (Refusal::unsupported);
    }

    if (check.verdict == WavFileCheck::Verdict::damaged)
        return refuseUnlessWhole (Refusal::damaged);

    const bool checkedWav = check.verdict == WavFileCheck::Verdict::readable;
    const auto readerBytes = checkedWav ? check.readerBytes : (std::int64_t) bytes.getSize();
    const auto renamed = check.xmlChunks.empty() ? juce::MemoryBlock() : withoutXmlChunks (bytes, readerBytes, check.xmlChunks);
    const auto& given = check.xmlChunks.empty() ? bytes : renamed;
    auto reader = openReader (formats, file, given, readerBytes);
    if (reader == nullptr)
        return checkedWav ? refuseUnlessWhole (Refusal::damaged) : refuse (Refusal::notWav);

    // Our check has judged the bytes of a WAV file; another reader (a probe, a WAV file under another extension)
    // judges its own.
    const bool wav = checkedWav && reader->getFormatName() == juce::WavAudioFormat().getFormatName();
    if (wav && check.framesToEnd >= 0)
        reader->lengthInSamples = check.framesToEnd;

    if (! SampleDecoding::isUsableRate (reader->sampleRate))
        return refuseUnlessWhole (Refusal::damaged);

    if (reader->numChannels == 0 || reader->lengthInSamples <= 0)
        return refuseUnlessWhole (Refusal::empty);

    // A file read whole is judged on the bytes it holds before the size it claims: one whose header claims more
    // audio than follows is cut short, however large that claim.
    const bool aiff = reader->getFormatName() == juce::AiffAudioFormat().getFormatName();
    if (contents.whole && ((wav && check.audioCutShort) || (aiff && ! holdsClaimedData (*reader, (std::int64_t) bytes.getSize()))))
        return refuse (Refusal::damaged);

    const auto decodedBytes = SampleDecoding::decodedBytes ((int) reader->numChannels, reader->lengthInSamples);
    if (decodedBytes > SampleDecoding::kMaxBytes)
        return refuse (Refusal::tooLarge, wholeMebibytes (decodedBytes));

    if (! contents.whole)
        return refuse (Refusal::tooLarge);

    if (decode)
    {
        result.audio = SampleDecoding::decodeWhole (*reader);
        if (result.audio.getNumSamples() == 0)
            return refuse (Refusal::damaged);
        result.sampleRate = reader->sampleRate;
    }

    return result;
}
} // namespace

Read read (juce::AudioFormatManager& formats, juce::InputStream& in, const juce::File& file, bool decode)
{
    return judge (formats, FileReading::readOnce (in, kMaxFileBytes, kHeadBytes), file, decode);
}

Read read (juce::AudioFormatManager& formats, const juce::File& file, bool decode)
{
    // What is at the path when it is opened is judged: a named pipe or device there is closed unread.
    return judge (formats, FileReading::readOnce (file, kMaxFileBytes, kHeadBytes), file, decode);
}
} // namespace UserSampleFile
