/*
 * Decodes the WAV files embedded as binary resources into per-lane lists of built-in sounds and
 * hands out one shared, read-only copy. shared() holds only a weak reference under a mutex, so the
 * kit is built on first demand, reused while any holder keeps it, and built again after the last
 * holder lets go.
 */
#include "engine/sequencer/BuiltInKit.h"

#include "engine/sequencer/SampleDecoding.h"

#include <BinaryData.h>

#include <algorithm>
#include <mutex>

std::shared_ptr<const BuiltInKit> BuiltInKit::shared()
{
    static std::mutex decoding;
    static std::weak_ptr<const BuiltInKit> current;

    const std::lock_guard<std::mutex> lock (decoding);
    // lock() yields null once the last holder has released the kit; the mutex keeps two callers
    // from building it at once.
    auto kit = current.lock();
    if (kit == nullptr)
    {
        // Built with new rather than make_shared because the constructor is private.
        kit = std::shared_ptr<const BuiltInKit> (new BuiltInKit());
        current = kit;
    }

    return kit;
}

const std::vector<BuiltInSound>& BuiltInKit::soundsOf (int lane) const noexcept
{
    // A lane out of range gets one shared empty list, so callers can always iterate the result.
    static const std::vector<BuiltInSound> none;
    return lane >= 0 && lane < DrumLanes::kNumLanes ? lanes[(size_t) lane] : none;
}

BuiltInKit::BuiltInKit()
{
    struct Resource
    {
        juce::String fileName;
        const char* data;
        int size;
    };

    std::vector<Resource> resources;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String fileName (BinaryData::originalFilenames[i]);
        if (! fileName.endsWithIgnoreCase (".wav"))
            continue;

        int size = 0;
        if (const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size); data != nullptr && size > 0)
            resources.push_back ({ fileName, data, size });
    }

    // Sorting by file name gives each lane its sounds in that order, whatever order the resource
    // list has.
    std::sort (resources.begin(), resources.end(),
               [] (const Resource& a, const Resource& b) { return a.fileName.compare (b.fileName) < 0; });

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (const auto& resource : resources)
    {
        // A file goes to the first lane whose sample prefix begins its name; a file matching none
        // is skipped.
        const auto laneInfo = std::find_if (DrumLanes::kLanes.begin(), DrumLanes::kLanes.end(),
                                             [&] (const DrumLanes::LaneInfo& info) { return resource.fileName.startsWith (info.samplePrefix); });
        if (laneInfo == DrumLanes::kLanes.end())
            continue;

        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (
            std::make_unique<juce::MemoryInputStream> (resource.data, (size_t) resource.size, false)));
        // Unreadable files, rates SampleDecoding rejects and empty decodes are skipped, so a lane
        // holds only sounds with audio.
        if (reader == nullptr || ! SampleDecoding::isUsableRate (reader->sampleRate))
            continue;

        auto audio = SampleDecoding::decodeWhole (*reader);
        if (audio.getNumSamples() == 0)
            continue;

        // A file named "Kick_1.wav" becomes "Kick 1": the extension is cut without regard to case
        // and underscores become spaces.
        const auto name = resource.fileName.upToLastOccurrenceOf (".wav", false, true).replace ("_", " ");
        const auto lane = (size_t) std::distance (DrumLanes::kLanes.begin(), laneInfo);
        lanes[lane].push_back ({ name, SampleAudio (std::move (audio)), reader->sampleRate });
    }
}
