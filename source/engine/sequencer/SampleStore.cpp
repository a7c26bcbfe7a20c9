/*
 * Keeps each lane's sample slots for DrumProcessor: it fills them from the shared built-in kit,
 * replaces them with user files, built-in sounds, nothing or a missing-file marker, and answers
 * queries about them. Every replacement goes through installSlot, which swaps the new audio, name
 * and path into the slot while holding sampleLock, resets the slot's settings and calls
 * advanceAudioGeneration, whose counter getSlotAudioGeneration reports. Auditions and pad hits are
 * only requested here by storing a lane and slot and then a request flag.
 */
#include "engine/sequencer/DrumProcessor.h"

#include "engine/sequencer/SampleDecoding.h"

#include <algorithm>

namespace
{
constexpr int kLongestSlotName = 20;

/** The file name without folders and extension, for a path written on any system. */
juce::String stemOfPath (const juce::String& path)
{
    // The name starts after the last separator of either kind; with none, -1 + 1 gives 0.
    const int nameStart = std::max (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\')) + 1;
    // A dot counts as the extension's start only after nameStart, so "/kits.v2/snare" keeps
    // "snare" and ".hidden" keeps ".hidden".
    const int lastDot = path.lastIndexOfChar ('.');
    return lastDot > nameStart ? path.substring (nameStart, lastDot) : path.substring (nameStart);
}

juce::String shortenedSlotName (const juce::String& stem)
{
    if (stem.length() <= kLongestSlotName)
        return stem;

    // 19 characters plus one ellipsis character make exactly kLongestSlotName: a 25-character stem
    // becomes its first 19 characters followed by "…".
    return stem.substring (0, kLongestSlotName - 1) + juce::String::charToString ((juce::juce_wchar) 0x2026);
}

// Every install resets these settings, so a slot's new sound never inherits the previous sound's
// pitch, volume or envelope.
void resetSettings (DrumProcessor::SampleSlot& slot)
{
    slot.pitch = 0.0f;
    slot.fine = 0.0f;
    slot.volumeDb = 0.0f;
    slot.startMs = 0.0f;
    slot.attackMs = 0.0f;
    slot.lengthPercent = 100.0f;
    slot.decayPercent = 0.0f;
}

} // namespace

juce::String slotNameForFile (const juce::File& file)
{
    return shortenedSlotName (file.getFileNameWithoutExtension());
}

//==============================================================================
void DrumProcessor::loadSamplesFromBinaryData()
{
    builtInKit = BuiltInKit::shared();

    for (int lane = 0; lane < NUM_LANES; ++lane)
    {
        bakedVariants[lane] = builtInKit->soundsOf (lane);
        sampleIndices[lane] = 0;

        // Every slot is emptied first, so slots past the kit's count for this lane are left empty.
        for (auto& slot : slots[lane])
        {
            slot.audio = {};
            slot.name.clear();
            advanceAudioGeneration (slot);
        }

        // The slots refer to the kit's sounds: nothing is copied.
        const int count = std::min ((int) bakedVariants[lane].size(), NUM_SLOTS);

        for (int k = 0; k < count; ++k)
        {
            const auto& variant = bakedVariants[lane][(size_t) k];
            slots[lane][k].audio = variant.audio;
            slots[lane][k].name = variant.name;
            slots[lane][k].sourceSampleRate = variant.sampleRate;
            advanceAudioGeneration (slots[lane][k]);
        }
    }
}

//==============================================================================
int DrumProcessor::getCurrentSampleIndex (int lane) const
{
    return isValidLane (lane) ? sampleIndices[lane].load() : 0;
}

void DrumProcessor::setSampleIndex (int lane, int index)
{
    if (! isValidLane (lane))
        return;

    // An out-of-range index is clamped, e.g. 99 becomes NUM_SLOTS - 1; choosing the current slot
    // changes nothing.
    const int slot = juce::jlimit (0, NUM_SLOTS - 1, index);
    if (slot == sampleIndices[lane])
        return;

    sampleIndices[lane] = slot;
    // The lane's voice and its retrigger tail are stopped, so nothing from the previous slot keeps
    // sounding after the switch.
    voiceActive[lane] = false;
    retriggerTails[lane].active = false;
}

void DrumProcessor::setLaneStarMode (int lane, bool on)
{
    // Setting the mode it already has returns at once, so the steps are not rewritten.
    if (! isValidLane (lane) || starModes[lane] == on)
        return;

    // Steps first: the audio thread must not see the flag while a step still holds a slot above 1.
    if (on)
        for (auto& scene : patterns)
            for (auto& step : scene[lane])
                if (step != 0)
                    step = 1;

    starModes[lane] = on;
}

// Sets the flag alone and leaves every step as it is.
void DrumProcessor::setLaneStarModeRaw (int lane, bool on)
{
    if (isValidLane (lane))
        starModes[lane] = on;
}

int DrumProcessor::getNumBakedVariants (int lane) const
{
    return isValidLane (lane) ? (int) bakedVariants[lane].size() : 0;
}

juce::String DrumProcessor::getSlotDisplayName (int lane, int slot) const
{
    return isValidLane (lane) && isValidSlot (slot) ? slots[lane][slot].name : juce::String();
}

juce::String DrumProcessor::getSlotSourcePath (int lane, int slot) const
{
    return isValidLane (lane) && isValidSlot (slot) ? slots[lane][slot].sourcePath : juce::String();
}

bool DrumProcessor::isSlotMissing (int lane, int slot) const
{
    return isValidLane (lane) && isValidSlot (slot) && slots[lane][slot].missing;
}

std::uint64_t DrumProcessor::getSlotAudioGeneration (int lane, int slot) const
{
    return isValidLane (lane) && isValidSlot (slot) ? slots[lane][slot].audioGeneration : 0;
}

bool DrumProcessor::isSlotEmpty (int lane, int slot) const
{
    if (! isValidLane (lane) || ! isValidSlot (slot))
        return true;

    const auto& audio = slots[lane][slot].audio;
    // A buffer with channels but no frames counts as empty too.
    return audio.getNumChannels() == 0 || audio.getNumSamples() == 0;
}

//==============================================================================
void DrumProcessor::installSlot (int lane, int slot, SampleAudio& audio, juce::String& name,
                                 juce::String& sourcePath, double sampleRate, bool missing)
{
    // Lane and slot are not checked here; every caller checks them first.
    auto& target = slots[lane][slot];

    {
        // The slot's audio, texts, rate, missing flag, settings and generation all change while
        // sampleLock is held.
        const juce::ScopedLock lock (sampleLock);
        std::swap (target.audio, audio);
        target.name.swapWith (name);
        target.sourcePath.swapWith (sourcePath);
        target.sourceSampleRate = sampleRate;
        target.missing = missing;
        resetSettings (target);
        advanceAudioGeneration (target);
    }

    // The caller's variables now hold the slot's previous audio and texts, let go once they leave scope: after the
    // lock, on this thread. A user's sample is freed there; a built-in sound stays with the kit.
}

void DrumProcessor::setSlotFromBaked (int lane, int slot, int variant)
{
    // The variant must be one the lane's kit has, from 0 to getNumBakedVariants - 1.
    if (! isValidLane (lane) || ! isValidSlot (slot) || variant < 0 || variant >= getNumBakedVariants (lane))
        return;

    // The slot shares the kit's buffer: only a reference is taken.
    const auto& source = bakedVariants[lane][(size_t) variant];
    auto audio = source.audio;
    juce::String name (source.name);
    juce::String path;
    installSlot (lane, slot, audio, name, path, source.sampleRate, false);
}

bool DrumProcessor::sampleFileTooLarge (const juce::File& file, int* sizeMb)
{
    // Reading without decoding only judges the file; any refusal other than tooLarge, or none,
    // gives false.
    const auto read = UserSampleFile::read (formatManager, file, false);
    if (read.refusal.reason != FileRefusal::tooLarge)
        return false;

    if (sizeMb != nullptr)
        *sizeMb = read.refusal.sizeMb;
    return true;
}

bool DrumProcessor::setSlotFromFile (int lane, int slot, const juce::File& file, LoadRefusal* refusal)
{
    // The refusal is cleared first, so for a bad lane or slot the caller gets false with reason
    // none.
    if (refusal != nullptr)
        *refusal = {};

    if (! isValidLane (lane) || ! isValidSlot (slot))
        return false;

    auto read = UserSampleFile::read (formatManager, file, true);
    if (read.refusal.reason != FileRefusal::none)
    {
        if (refusal != nullptr)
            *refusal = read.refusal;
        return false;
    }

    SampleAudio audio (std::move (read.audio)); // a user's sample gets a buffer of its own
    auto name = slotNameForFile (file);
    auto path = file.getFullPathName();
    // The slot's rate comes from the reader that decoded the file.
    installSlot (lane, slot, audio, name, path, read.sampleRate, false);
    return true;
}

juce::File DrumProcessor::fileForStoredPath (const juce::String& path)
{
    // juce::File would quietly resolve a relative path against the working directory.
    if (path.isEmpty() || path.startsWithChar ('~') || ! juce::File::isAbsolutePath (path))
        return {};

    // Only a non-empty absolute path that does not start with '~' reaches here.
    return juce::File (path);
}

void DrumProcessor::clearSlot (int lane, int slot)
{
    if (! isValidLane (lane) || ! isValidSlot (slot))
        return;

    SampleAudio audio;
    juce::String name, path;
    // Clearing keeps the slot's previous source rate.
    installSlot (lane, slot, audio, name, path, slots[lane][slot].sourceSampleRate, false);
}

void DrumProcessor::resetSlotToDefault (int lane, int slot)
{
    if (! isValidLane (lane) || ! isValidSlot (slot))
        return;

    // Slot k goes back to the kit's sound k where the kit has one: with three sounds on the lane,
    // slot 4 is cleared.
    if (getNumBakedVariants (lane) > slot)
        setSlotFromBaked (lane, slot, slot);
    else
        clearSlot (lane, slot);
}

void DrumProcessor::setSlotMissing (int lane, int slot, const juce::String& path)
{
    if (! isValidLane (lane) || ! isValidSlot (slot))
        return;

    SampleAudio audio;
    // The name comes from the stored path's stem, since there is no file to read; the path is kept
    // and the slot is marked missing.
    auto name = shortenedSlotName (stemOfPath (path));
    auto storedPath = path;
    installSlot (lane, slot, audio, name, storedPath, slots[lane][slot].sourceSampleRate, true);
}

//==============================================================================
void DrumProcessor::triggerAudition (int lane, int slot)
{
    auditionLane.exchange (lane);
    auditionSlot.exchange (slot);
    // The request is set last, after the lane and slot it refers to have been stored; lane and
    // slot are not checked here.
    auditionRequest.exchange (true);
}

void DrumProcessor::triggerPad (int lane, int slot)
{
    if (! isValidLane (lane) || ! isValidSlot (slot))
        return;

    padVoices[lane].slot.exchange (slot);
    // As with auditions, the slot is stored before the request flag.
    padVoices[lane].request.exchange (true);
}
