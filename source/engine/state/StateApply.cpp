// Reading the preset state object, and restoring the host state built on it.
//
// Every key is optional and every value may be damaged: a missing or malformed value falls back to a default
// or leaves the current setting, a number that is not finite counts as missing, and every index and value is
// clamped before it reaches the engine. Only a top level that is not an object changes nothing at all.

#include "engine/processor/ParameterLookup.h"
#include "engine/processor/PluginProcessor.h"
#include "engine/state/SafeJson.h"
#include "engine/state/StateKeys.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace
{
// Each dimension of the engine's grids bounds the loops and index clamps below, so a file with
// more scenes, lanes, steps or slots than these has its extra entries ignored.
constexpr int kScenes = DrumProcessor::NUM_DRUM_PATTERNS;
constexpr int kLanes = DrumProcessor::NUM_LANES;
constexpr int kSteps = DrumProcessor::NUM_STEPS;
constexpr int kSlots = DrumProcessor::NUM_SLOTS;

using Tree = juce::AudioProcessorValueTreeState;

// Gives a void var when `object` is not an object or lacks the key, so lookups on damaged data
// never fail and the void then reads as missing further down.
juce::var property (const juce::var& object, const char* key)
{
    if (auto* dynamicObject = object.getDynamicObject())
        return dynamicObject->getProperty (key);
    return {};
}

// Tells an absent key apart from one that is present, which `property` alone cannot do because
// both can yield a void var.
bool hasProperty (const juce::var& object, const char* key)
{
    auto* dynamicObject = object.getDynamicObject();
    return dynamicObject != nullptr && dynamicObject->hasProperty (key);
}

// A single static void var, so that `element` and `readSamples` can return or bind a reference for
// an out-of-range index without referring to a temporary.
const juce::var& noValue()
{
    static const juce::var none;
    return none;
}

/** Element `index` of an array, or void. */
const juce::var& element (const juce::Array<juce::var>& array, int index)
{
    // Negative or too-large indices give the shared void value instead of reaching past the array.
    return index >= 0 && index < array.size() ? array.getReference (index) : noValue();
}

// Caps a loop at the engine's capacity; for example, 20 lanes in a file with a limit of 16 are
// read as 16.
int boundedSize (const juce::Array<juce::var>& array, int limit) { return juce::jmin (array.size(), limit); }

/** Sets a parameter so that the host learns the new value. No change gesture: a host in touch or latch mode
    records automation for a gesture, and a restore or preset load is not the user's hand on a control. */
void setForHost (juce::RangedAudioParameter& parameter, float normalised)
{
    // A NaN or infinite value leaves the parameter as it is rather than being clamped to an edge.
    if (! std::isfinite (normalised))
        return;

    normalised = juce::jlimit (0.0f, 1.0f, normalised);
    // Skipping an unchanged value avoids a needless host notification for every parameter that a
    // restore leaves the same.
    if (parameter.getValue() == normalised)
        return;

    parameter.setValueNotifyingHost (normalised);
}

void setDefaultForHost (Tree& tree, const juce::String& id)
{
    // Uses the parameter's own default, already normalised, so each reset goes through the same
    // finite check and change test as any other value.
    auto& parameter = ParameterLookup::parameter (tree, id);
    setForHost (parameter, parameter.getDefaultValue());
}

/** The normalised value of a JSON value for a parameter: a bool for bool parameters, an integer (truncated)
    for int and choice parameters, a number for float parameters, each clamped to the parameter's range. */
std::optional<float> normalisedFromJson (const juce::RangedAudioParameter& parameter, const juce::var& value)
{
    // A void value, an object, an array or non-numeric text gives nothing here, so the parameter
    // keeps its current value.
    const auto number = SafeJson::numberFrom (value);
    if (! number)
        return std::nullopt;

    // Any non-zero number switches a bool parameter on; for example, 0.5 gives 1.
    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
        return *number != 0.0 ? 1.0f : 0.0f;

    const auto& range = parameter.getNormalisableRange();

    if (dynamic_cast<const juce::AudioParameterInt*> (&parameter) != nullptr
        || dynamic_cast<const juce::AudioParameterChoice*> (&parameter) != nullptr)
    {
        // Whole-number parameters are clamped to the rounded range and then truncated; with a
        // range of 0..3, 2.9 gives 2 and -1 gives 0.
        const auto whole = SafeJson::clampToInt (*number, juce::roundToInt (range.start), juce::roundToInt (range.end));
        return parameter.convertTo0to1 ((float) whole);
    }

    // The clamp is done in double before narrowing, so a number far beyond float range cannot
    // become infinite when it is converted.
    const auto clamped = juce::jlimit ((double) range.start, (double) range.end, *number);
    return parameter.convertTo0to1 ((float) clamped);
}

bool isNeverRestored (const juce::String& id)
{
    // Listed ids and every lane's audio output are skipped; `setStateInformation` sets the outputs
    // itself from a separate key.
    for (const auto* skipped : StateKeys::kNeverRestoredParameters)
        if (id == skipped)
            return true;

    return id.endsWith (LaneSuffix::audioOut);
}

// Effect parameters go back to their defaults first, so a preset that omits them does not inherit
// the values that were in place before it.
void resetEffectParameters (Tree& tree)
{
    for (const auto* id : StateKeys::kResetGlobalEffectParameters)
        setDefaultForHost (tree, id);

    for (const auto& lane : DrumLanes::kLanes)
        for (const auto* suffix : StateKeys::kResetLaneEffectSuffixes)
            setDefaultForHost (tree, DrumLanes::paramId (lane, suffix));
}

void applyParameters (Tree& tree, const juce::var& params)
{
    auto* object = params.getDynamicObject();
    if (object == nullptr)
        return;

    // Entries are visited in the order the object holds them, and ids that match no parameter are
    // ignored.
    for (const auto& entry : object->getProperties())
    {
        const auto id = entry.name.toString();
        if (isNeverRestored (id))
            continue;

        if (auto* parameter = tree.getParameter (id))
            if (const auto normalised = normalisedFromJson (*parameter, entry.value))
                setForHost (*parameter, *normalised);
    }
}

/** The first `maxCount` comma-separated numbers of a text value, and how many tokens it has (counted up to
    one more than `maxCount`). An empty text has no tokens; a token without a finite number is missing. */
struct NumberList
{
    // Fixed at `kSteps` entries; `readNumberList` never asks for more than that, whatever
    // `maxCount` it is given.
    std::array<std::optional<double>, kSteps> values {};
    int count = 0;
};

// For "1,,x,3" with maxCount 4 the result is {1, none, none, 3} with count 4; for "1,2,3,4,5,6" it
// holds 1 to 4 and stops at count 5, one more than maxCount, which shows the text was longer.
NumberList readNumberList (const juce::var& value, int maxCount)
{
    NumberList list;
    maxCount = juce::jmin (maxCount, (int) list.values.size());

    if (! value.isString())
        return list;

    const auto text = value.toString();
    // The end is taken from the UTF-8 byte count, and both the comma search and the number reading
    // are bounded by it, so nothing relies on a terminating zero.
    const auto* position = text.toRawUTF8();
    const auto* const end = position + text.getNumBytesAsUTF8();

    if (position == end)
        return list;

    for (;;)
    {
        const auto* comma = static_cast<const char*> (std::memchr (position, ',', (size_t) (end - position)));
        const auto* tokenEnd = comma != nullptr ? comma : end;

        // Only tokens within `maxCount` are stored, but one more token is still counted.
        if (list.count < maxCount)
            list.values[(size_t) list.count] = SafeJson::numberFromText (position, (size_t) (tokenEnd - position));

        ++list.count;
        // A text without a trailing comma ends at its last token; a trailing comma yields one
        // more, empty token, which reads as missing.
        if (comma == nullptr || list.count > maxCount)
            return list;

        position = comma + 1;
    }
}

// Every cell starts as no hit with velocity 1, so scenes and lanes that the file leaves out end up
// empty instead of keeping old content.
void clearPatterns (DrumProcessor& drums)
{
    for (int scene = 0; scene < kScenes; ++scene)
        for (int lane = 0; lane < kLanes; ++lane)
            for (int step = 0; step < kSteps; ++step)
            {
                drums.patterns[scene][lane][step] = 0;
                drums.velocities[scene][lane][step] = 1.0f;
            }
}

/** Walks scenes and lanes of a [scene][lane] array of texts and hands each lane's numbers over. */
template <typename Store>
void readSceneLaneTexts (const juce::var& value, Store&& store)
{
    // A non-array value leaves the cleared grid as it is, and so does each scene entry that is not
    // itself an array.
    const auto* scenes = value.getArray();
    if (scenes == nullptr)
        return;

    for (int scene = 0; scene < boundedSize (*scenes, kScenes); ++scene)
    {
        const auto* lanes = element (*scenes, scene).getArray();
        if (lanes == nullptr)
            continue;

        for (int lane = 0; lane < boundedSize (*lanes, kLanes); ++lane)
            store (scene, lane, readNumberList (element (*lanes, lane), kSteps));
    }
}

void readPatterns (DrumProcessor& drums, const juce::var& value)
{
    readSceneLaneTexts (value, [&] (int scene, int lane, const NumberList& list)
    {
        for (int step = 0; step < kSteps; ++step)
        {
            const auto& token = list.values[(size_t) step];
            // A missing token clears the step; a present one is clamped to int range so that a
            // huge number cannot overflow the conversion.
            drums.patterns[scene][lane][step] = token ? SafeJson::clampToInt (*token, std::numeric_limits<int>::min(),
                                                                              std::numeric_limits<int>::max())
                                                      : 0;
        }
    });
}

void readVelocities (DrumProcessor& drums, const juce::var& value)
{
    // Velocities are clamped to float range before narrowing; a missing token gives 1, the same
    // value `clearPatterns` uses.
    constexpr auto largest = (double) std::numeric_limits<float>::max();

    readSceneLaneTexts (value, [&] (int scene, int lane, const NumberList& list)
    {
        for (int step = 0; step < kSteps; ++step)
        {
            const auto& token = list.values[(size_t) step];
            drums.velocities[scene][lane][step] = token ? (float) juce::jlimit (-largest, largest, *token) : 1.0f;
        }
    });
}

/** Fills a [scene][lane] grid from a per-scene array, or from a legacy per-lane array for all scenes. */
void readLaneGrid (RelaxedAtomic<int> (&grid)[kScenes][kLanes], const juce::var& state, const char* perSceneKey,
                   const char* legacyKey, int low, int high)
{
    // When the per-scene key holds an array, the legacy key is never consulted, even if that array
    // is empty.
    const auto perScene = property (state, perSceneKey);

    if (const auto* scenes = perScene.getArray())
    {
        for (int scene = 0; scene < boundedSize (*scenes, kScenes); ++scene)
            if (const auto* lanes = element (*scenes, scene).getArray())
                for (int lane = 0; lane < boundedSize (*lanes, kLanes); ++lane)
                    if (const auto number = SafeJson::numberFrom (element (*lanes, lane)))
                        grid[scene][lane] = SafeJson::clampToInt (*number, low, high);
        return;
    }

    const auto legacy = property (state, legacyKey);
    // The legacy form has one number per lane, and that number is copied into every scene.
    if (const auto* lanes = legacy.getArray())
        for (int lane = 0; lane < boundedSize (*lanes, kLanes); ++lane)
            if (const auto number = SafeJson::numberFrom (element (*lanes, lane)))
                for (int scene = 0; scene < kScenes; ++scene)
                    grid[scene][lane] = SafeJson::clampToInt (*number, low, high);
}

void readLaneGeometry (DrumProcessor& drums, const juce::var& state)
{
    for (int scene = 0; scene < kScenes; ++scene)
        for (int lane = 0; lane < kLanes; ++lane)
        {
            // Every scene and lane starts at 16 steps and a length of 16, so values the file
            // leaves out fall back to these.
            drums.laneStepsPerScene[scene][lane] = 16;
            drums.laneLengthsPerScene[scene][lane] = 16;
        }

    readLaneGrid (drums.laneStepsPerScene, state, StateKeys::laneStepsPerScene, StateKeys::legacyLaneSteps, 2, 32);
    // Lengths are clamped to 3..16 here, before the step cap below uses them.
    readLaneGrid (drums.laneLengthsPerScene, state, StateKeys::laneLengthsPerScene, StateKeys::legacyLaneLengths, 3, 16);

    // A lane never has more steps than twice its loop length.
    for (int scene = 0; scene < kScenes; ++scene)
        for (int lane = 0; lane < kLanes; ++lane)
            drums.laneStepsPerScene[scene][lane] = juce::jmin ((int) drums.laneStepsPerScene[scene][lane], kSteps,
                                                               2 * drums.laneLengthsPerScene[scene][lane]);
}

// The switch changes only when the key holds something that reads as a number, and any non-zero
// number turns it on.
void readSwitch (std::atomic<bool>& target, const juce::var& state, const char* key)
{
    if (! hasProperty (state, key))
        return;

    if (const auto number = SafeJson::numberFrom (property (state, key)))
        target.store (*number != 0.0);
}

template <typename Apply>
void forEachLaneNumber (const juce::var& value, Apply&& apply)
{
    // Lanes whose entry is not a number are skipped and keep their current setting.
    if (const auto* lanes = value.getArray())
        for (int lane = 0; lane < boundedSize (*lanes, kLanes); ++lane)
            if (const auto number = SafeJson::numberFrom (element (*lanes, lane)))
                apply (lane, *number);
}

/** The file name of a stored path, whichever system wrote it. */
juce::String fileNameOfPath (const juce::String& path)
{
    // Takes whatever follows the last slash of either kind; "C:\kits\kick.wav" gives "kick.wav",
    // and a path with no separator is returned whole, since -1 + 1 is 0.
    return path.substring (juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\')) + 1);
}

/** The file a stored sample path names, or its namesake in the presets' "Samples" folder when the path no
    longer leads to a file. A relative path never leads to a file. */
juce::File locateSample (const juce::String& storedPath)
{
    const auto file = DrumProcessor::fileForStoredPath (storedPath);
    if (file != juce::File() && file.existsAsFile())
        return file;

    const auto name = fileNameOfPath (storedPath);
    // An empty name (from a path that ends in a separator), "." or ".." is refused, so that the
    // lookup cannot name the Samples folder itself or its parent.
    if (name.isEmpty() || name == "." || name == "..")
        return {};

    const auto namesake = PresetManager::getSamplesDirectory().getChildFile (name);
    return namesake.existsAsFile() ? namesake : juce::File();
}

void readSamples (DrumProcessor& drums, juce::StringArray& missing, const juce::var& value)
{
    // The missing list is rebuilt on each restore, and every lane and slot is visited even when
    // the file has no array, so slots absent from the file go back to their defaults.
    missing.clear();
    const auto* lanes = value.getArray();

    for (int lane = 0; lane < kLanes; ++lane)
    {
        const auto* slots = lanes != nullptr ? element (*lanes, lane).getArray() : nullptr;

        for (int slot = 0; slot < kSlots; ++slot)
        {
            const auto& entry = slots != nullptr ? element (*slots, slot) : noValue();
            const auto path = entry.isString() ? entry.toString() : juce::String();

            if (path.isEmpty())
            {
                drums.resetSlotToDefault (lane, slot);
                continue;
            }

            const auto file = locateSample (path);
            // When the file cannot be found or cannot be loaded, the slot keeps the stored path
            // and is marked missing.
            if (file != juce::File() && drums.setSlotFromFile (lane, slot, file))
                continue;

            drums.setSlotMissing (lane, slot, path);
            const auto name = fileNameOfPath (path);
            // The list holds each missing file name once, and falls back to the whole path when it
            // has no name part.
            missing.addIfNotAlreadyThere (name.isNotEmpty() ? name : path);
        }
    }
}

void readSampleSettings (DrumProcessor& drums, const juce::var& value)
{
    struct Setting
    {
        // A member pointer, so that one loop can write each field of a slot; entry k of the table
        // matches the k-th number in the slot's text.
        RelaxedAtomic<float> DrumProcessor::SampleSlot::*field;
        double low, high;
    };

    static constexpr std::array<Setting, 7> settings { {
        { &DrumProcessor::SampleSlot::pitch, -24.0, 24.0 },
        { &DrumProcessor::SampleSlot::fine, -100.0, 100.0 },
        { &DrumProcessor::SampleSlot::volumeDb, -12.0, 12.0 },
        { &DrumProcessor::SampleSlot::startMs, 0.0, 500.0 },
        { &DrumProcessor::SampleSlot::attackMs, 0.0, 500.0 },
        { &DrumProcessor::SampleSlot::lengthPercent, 0.0, 100.0 },
        { &DrumProcessor::SampleSlot::decayPercent, 0.0, 100.0 },
    } };

    const auto* lanes = value.getArray();
    if (lanes == nullptr)
        return;

    for (int lane = 0; lane < boundedSize (*lanes, kLanes); ++lane)
    {
        const auto* slots = element (*lanes, lane).getArray();
        if (slots == nullptr)
            continue;

        for (int slot = 0; slot < boundedSize (*slots, kSlots); ++slot)
        {
            // A list of more than seven tokens passes this check and its first seven are used,
            // while a token that is missing within it leaves that field as it is.
            const auto list = readNumberList (element (*slots, slot), (int) settings.size());
            if (list.count < (int) settings.size())
                continue; // too short to be trusted: the slot keeps its defaults

            auto& target = drums.slots[lane][slot];
            for (size_t k = 0; k < settings.size(); ++k)
                if (const auto& number = list.values[k])
                    target.*(settings[k].field) = (float) juce::jlimit (settings[k].low, settings[k].high, *number);
        }
    }
}

std::pair<int, int> chainEntry (const juce::var& entry)
{
    // A missing scene reads as 0 and missing bars as 1; for example, {scene: 12.7, bars: 0} gives
    // scene 12 (or the last scene if there are fewer) and 1 bar.
    const auto scene = SafeJson::numberFrom (property (entry, StateKeys::chainScene)).value_or (0.0);
    const auto bars = SafeJson::numberFrom (property (entry, StateKeys::chainBars)).value_or (1.0);
    return { SafeJson::clampToInt (scene, 0, kScenes - 1), SafeJson::clampToInt (bars, 1, 8) };
}

void readChain (DrumProcessor& drums, const juce::var& value)
{
    // Only an array replaces the chain; any other value leaves the current chain as it is, while
    // an empty array clears it.
    const auto* entries = value.getArray();
    if (entries == nullptr)
        return;

    drums.clearChain();

    // The first entry is set in place at slot 0, and later entries are inserted at their own
    // index; entries that are not objects are skipped.
    if (const auto& first = element (*entries, 0); first.getDynamicObject() != nullptr)
    {
        const auto [scene, bars] = chainEntry (first);
        drums.setChainSlot (0, scene, bars);
    }

    for (int i = 1; i < boundedSize (*entries, DrumProcessor::MAX_CHAIN_SLOTS); ++i)
    {
        if (const auto& entry = element (*entries, i); entry.getDynamicObject() != nullptr)
        {
            const auto [scene, bars] = chainEntry (entry);
            drums.insertChainSlot (i, scene, bars);
        }
    }
}
} // namespace

void TinkerbeatAudioProcessor::applyPresetState (const juce::var& state)
{
    // The flag is raised before the type check and lowered on both exits, so it is never left set.
    applyingState = true;

    if (state.getDynamicObject() == nullptr)
    {
        applyingState = false;
        return;
    }

    // The audio thread fades the effect returns and the preview out while the rest changes under it.
    fxSection.flushRequested = true;
    drumProcessor.auditionStopRequest = true;

    // The arranger is switched off before the preset's parameters are applied.
    setForHost (ParameterLookup::parameter (parameters, ParamIds::arrangerOn), 0.0f);

    resetEffectParameters (parameters);
    fxSection.clearMutes();
    // The order matters: defaults first, then mutes cleared, then the preset's values, so that the
    // preset has the last word on each parameter it names.
    applyParameters (parameters, property (state, StateKeys::params));

    clearPatterns (drumProcessor);
    // The editing scene returns to the first scene once the patterns are cleared and before they
    // are refilled.
    drumProcessor.setEditingScene (0);
    readPatterns (drumProcessor, property (state, StateKeys::patterns));
    readVelocities (drumProcessor, property (state, StateKeys::velocities));
    readLaneGeometry (drumProcessor, state);

    readSwitch (drumProcessor.polymeterOn, state, StateKeys::polymeterOn);
    readSwitch (drumProcessor.polyPhaseSync, state, StateKeys::polyPhaseSync);

    forEachLaneNumber (property (state, StateKeys::starModes),
                       [this] (int lane, double on) { drumProcessor.setLaneStarModeRaw (lane, on != 0.0); });
    forEachLaneNumber (property (state, StateKeys::sampleIndices),
                       [this] (int lane, double index) { drumProcessor.setSampleIndex (lane, SafeJson::clampToInt (index, 0, kSlots - 1)); });

    readSamples (drumProcessor, missingSamples, property (state, StateKeys::samplePaths));
    readSampleSettings (drumProcessor, property (state, StateKeys::sampleSettings));
    readChain (drumProcessor, property (state, StateKeys::chain));

    drumProcessor.hostScene.exchange (-1);
    // The generation is incremented once for each state that is actually applied; a top level that
    // is not an object does not change it.
    ++stateGeneration;
    applyingState = false;
}

void TinkerbeatAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The standalone application starts fresh every time; its wrapper's remembered state is not wanted.
    if (wrapperType == wrapperType_Standalone)
        return;

    // Requiring a positive size also makes the cast to size_t below exact; sizes above the limit
    // are refused without being parsed.
    if (data == nullptr || sizeInBytes <= 0 || sizeInBytes > StateKeys::kMaxHostStateBytes)
        return;

    const auto state = SafeJson::parse (data, (size_t) sizeInBytes);
    // Bytes that do not parse to an object change nothing at all, the output routing included.
    if (state.getDynamicObject() == nullptr)
        return;

    applyPresetState (state);

    // `applyPresetState` lowers the flag as it returns, so it is raised again while the output
    // routing is set.
    applyingState = true;

    const auto outputs = property (state, StateKeys::audioOutputs);
    const auto* outputList = outputs.getArray();

    // Every lane gets an output: a missing array or entry means bus 0, and out-of-range numbers
    // are clamped; for example, 7 with four buses gives 3.
    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        auto& parameter = ParameterLookup::parameter (parameters, DrumLanes::paramId (lane, LaneSuffix::audioOut));
        const auto number = outputList != nullptr ? SafeJson::numberFrom (element (*outputList, lane)) : std::nullopt;
        const auto output = SafeJson::clampToInt (number.value_or (0.0), 0, kNumOutputBuses - 1);
        setForHost (parameter, parameter.convertTo0to1 ((float) output));
    }

    applyingState = false;
    // The restored flag is set and the callback is run only after both the preset and the outputs
    // are in place.
    hostStateRestored = true;

    if (onStateRestored)
        onStateRestored();
}
