#include "engine/files/FileReading.h"

#include <algorithm>
#include <cstring>

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace FileReading
{
namespace
{
/** Bytes asked of the stream at a time: a file the size of the limit takes a few calls, a short one one. */
constexpr std::int64_t kReadStep = 8 * 1024 * 1024;

#if ! JUCE_WINDOWS
/** A regular file already open, read through its descriptor, which it closes. */
class OpenedFileStream final : public juce::InputStream
{
public:
    OpenedFileStream (int descriptorToOwn, std::int64_t size) : descriptor (descriptorToOwn), length (size) {}
    ~OpenedFileStream() override { ::close (descriptor); }

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        if (::lseek (descriptor, (off_t) newPosition, SEEK_SET) < 0)
            return false;
        position = newPosition;
        return true;
    }

    int read (void* destination, int maxBytes) override
    {
        for (;;)
        {
            const auto got = ::read (descriptor, destination, (size_t) std::max (0, maxBytes));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return 0;
            position += got;
            return (int) got;
        }
    }

private:
    const int descriptor;
    const std::int64_t length;
    std::int64_t position = 0;

    JUCE_DECLARE_NON_COPYABLE (OpenedFileStream)
};
#endif
} // namespace

std::unique_ptr<juce::InputStream> openRegularFile (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return nullptr;

   #if JUCE_WINDOWS
    if (! file.existsAsFile())
        return nullptr;
    auto in = std::make_unique<juce::FileInputStream> (file);
    return in->openedOk() ? std::move (in) : nullptr;
   #else
    // One look at the path: the open. Without O_NONBLOCK, opening a named pipe waits for a writer for good.
    const int descriptor = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;

    struct stat info {};
    if (::fstat (descriptor, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (descriptor);
        return nullptr;
    }

    // A regular file reads the same either way; its reads simply wait for the disk as usual.
    if (const int flags = ::fcntl (descriptor, F_GETFL); flags >= 0)
        ::fcntl (descriptor, F_SETFL, flags & ~O_NONBLOCK);

    return std::make_unique<OpenedFileStream> (descriptor, (std::int64_t) info.st_size);
   #endif
}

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
        {
            // All it reported is read: room for more is made only when more comes (a file that grew meanwhile), so
            // that reading a short file never takes more memory than the file.
            char more[4096];
            const auto extra = in.read (more, (int) std::min<std::int64_t> ((std::int64_t) sizeof (more), wanted - got));
            if (extra <= 0)
                break;

            bytes.setSize ((size_t) std::min (wanted, std::max<std::int64_t> (got * 2, kReadStep)));
            std::memcpy (static_cast<char*> (bytes.getData()) + got, more, (size_t) extra);
            got += extra;
            continue;
        }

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
    const auto in = openRegularFile (file);
    if (in == nullptr)
        return {};

    return readOnce (*in, limit, headBytes);
}
} // namespace FileReading
