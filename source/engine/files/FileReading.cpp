#include "engine/files/FileReading.h"

#include <algorithm>

namespace FileReading
{
namespace
{
/** Bytes asked of the stream at a time: a file the size of the limit takes a few calls, a short one one. */
constexpr std::int64_t kReadStep = 8 * 1024 * 1024;
} // namespace

Contents readOnce (juce::InputStream& in, std::int64_t limit, std::int64_t headBytes)
{
    Contents contents;
    contents.opened = true;

    // One byte past the limit tells a file that grew past it while it was read from one that fills it exactly.
    const auto reported = in.getTotalLength() - std::max<std::int64_t> (0, in.getPosition());
    const bool headOnly = reported > limit;
    const auto wanted = headOnly ? headBytes : limit + 1;

    auto& bytes = contents.bytes;
    bytes.setSize ((size_t) juce::jlimit<std::int64_t> (0, wanted, reported));
    std::int64_t got = 0;

    while (got < wanted)
    {
        if (got == (std::int64_t) bytes.getSize())
            bytes.setSize ((size_t) std::min (wanted, std::max<std::int64_t> (got * 2, kReadStep)));

        const auto step = (int) std::min<std::int64_t> (kReadStep, (std::int64_t) bytes.getSize() - got);
        const auto n = in.read (static_cast<char*> (bytes.getData()) + got, step);
        if (n <= 0)
            break;
        got += n;
    }

    contents.whole = ! headOnly && got <= limit;
    bytes.setSize ((size_t) (contents.whole ? got : std::min (got, headBytes)));
    return contents;
}

Contents readOnce (const juce::File& file, std::int64_t limit, std::int64_t headBytes)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};

    return readOnce (in, limit, headBytes);
}
} // namespace FileReading
