// Writing the preset state object and the host state built on it.

#include "engine/processor/ParameterLookup.h"
#include "engine/processor/PluginProcessor.h"
#include "engine/state/StateKeys.h"

#include <cmath>
#include <optional>

namespace
{
// Builds the preset state as a tree of vars from the processor's parameters and the drum
// processor's atomics; getStateInformation adds the lane outputs and stores it as JSON text for
// the host. capturePresetState gathers the per-lane arrays itself and calls one helper per
// remaining property: parameters become an object keyed by ID, patterns and velocities one
// comma-separated string per lane per scene, grids nested int arrays, and the chain a list of
// objects. Non-finite floats never reach the output as numbers: parameters are dropped and slot
// settings fall back to fixed values.
constexpr int kScenes = DrumProcessor::NUM_DRUM_PATTERNS;
constexpr int kLanes = DrumProcessor::NUM_LANES;
constexpr int kSteps = DrumProcessor::NUM_STEPS;
constexpr int kSlots = DrumProcessor::NUM_SLOTS;

/** A parameter in its own units: bool, int, choice index or float. Nothing for a float that is not finite,
    so that a damaged value is never written where a reader would take it for a number. */
std::optional<juce::var> parameterValue (const juce::RangedAudioParameter& parameter)
{
    // The bool, int and choice casts are tried first; any other parameter type takes the float
    // path below.
    if (auto* asBool = dynamic_cast<const juce::AudioParameterBool*> (&parameter))
        return juce::var (asBool->get());

    if (auto* asInt = dynamic_cast<const juce::AudioParameterInt*> (&parameter))
        return juce::var (asInt->get());

    if (auto* asChoice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
        return juce::var (asChoice->getIndex());

    // getValue is normalised to 0..1 and convertFrom0to1 maps it into the parameter's range, so
    // for a linear range of 0..100 a normalised 0.25 gives 25.
    const auto value = parameter.convertFrom0to1 (parameter.getValue());
    if (! std::isfinite (value))
        return std::nullopt;

    return juce::var ((double) value);
}

juce::var captureParameters (const juce::AudioProcessorValueTreeState& tree)
{
    auto* params = new juce::DynamicObject();
    // The var holds a reference to the object, which keeps it alive while the lambda fills it
    // through params.
    juce::var result (params);

    const auto add = [&] (const juce::String& id)
    {
        // A parameter whose value is not finite is left out of "params" altogether rather than
        // written.
        if (auto value = parameterValue (ParameterLookup::parameter (tree, id)))
            params->setProperty (id, *value);
    };

    for (const auto* id : StateKeys::kSavedGlobalParameters)
        add (id);

    // Lane parameters follow the globals, lane by lane and, within each lane, in suffix order.
    for (const auto& lane : DrumLanes::kLanes)
        for (const auto* suffix : StateKeys::kSavedLaneSuffixes)
            add (DrumLanes::paramId (lane, suffix));

    return result;
}

/** A number with fixed decimals; a value that is not finite is written as the fallback instead. */
juce::String fixed (float value, int decimals, float fallback)
{
    // For example, fixed (0.5f, 3, 1.0f) gives "0.500" and a NaN gives "1.000".
    return juce::String (std::isfinite (value) ? value : fallback, decimals);
}

juce::var capturePatterns (const DrumProcessor& drums)
{
    juce::Array<juce::var> scenes;
    for (int scene = 0; scene < kScenes; ++scene)
    {
        juce::Array<juce::var> lanes;
        for (int lane = 0; lane < kLanes; ++lane)
        {
            juce::String row;
            // Only a reserve for about two characters and a comma per step; longer rows still grow
            // as needed.
            row.preallocateBytes (kSteps * 3);
            for (int step = 0; step < kSteps; ++step)
            {
                if (step > 0)
                    row << ',';
                // Each step's integer joins the row, giving text such as "1,0,0,2".
                row << drums.patterns[scene][lane][step].load();
            }
            lanes.add (row);
        }
        scenes.add (lanes);
    }
    return scenes;
}

juce::var captureVelocities (const DrumProcessor& drums)
{
    juce::Array<juce::var> scenes;
    for (int scene = 0; scene < kScenes; ++scene)
    {
        juce::Array<juce::var> lanes;
        for (int lane = 0; lane < kLanes; ++lane)
        {
            juce::String row;
            row.preallocateBytes (kSteps * 6);
            for (int step = 0; step < kSteps; ++step)
            {
                if (step > 0)
                    row << ',';
                // Six bytes per step fit "0.750,"; a non-finite velocity is saved as 1.000.
                row << fixed (drums.velocities[scene][lane][step].load(), 3, 1.0f);
            }
            lanes.add (row);
        }
        scenes.add (lanes);
    }
    return scenes;
}

// Only an array of exactly kScenes by kLanes binds to this reference, so each grid's shape is
// checked at compile time.
juce::var captureGrid (const RelaxedAtomic<int> (&grid)[kScenes][kLanes])
{
    juce::Array<juce::var> scenes;
    for (int scene = 0; scene < kScenes; ++scene)
    {
        juce::Array<juce::var> lanes;
        for (int lane = 0; lane < kLanes; ++lane)
            lanes.add (grid[scene][lane].load());
        scenes.add (lanes);
    }
    return scenes;
}

juce::String slotSettingsText (const DrumProcessor::SampleSlot& slot)
{
    // Seven fields in a fixed order with fixed decimals; a non-finite length falls back to 100 and
    // every other field to 0, so a fully damaged slot gives "0.00,0.0,0.00,0.0,0.0,100.0,0.0".
    return fixed (slot.pitch, 2, 0.0f) + "," + fixed (slot.fine, 1, 0.0f) + "," + fixed (slot.volumeDb, 2, 0.0f) + ","
         + fixed (slot.startMs, 1, 0.0f) + "," + fixed (slot.attackMs, 1, 0.0f) + ","
         + fixed (slot.lengthPercent, 1, 100.0f) + "," + fixed (slot.decayPercent, 1, 0.0f);
}

juce::var captureChain (const DrumProcessor& drums)
{
    juce::Array<juce::var> entries;
    // Clamping keeps a stray chainCount from reading past the chain array; a negative count yields
    // an empty list.
    const auto count = juce::jlimit (0, DrumProcessor::MAX_CHAIN_SLOTS, drums.chainCount.load());

    for (int i = 0; i < count; ++i)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty (StateKeys::chainScene, drums.chain[i].scene.load());
        entry->setProperty (StateKeys::chainBars, drums.chain[i].bars.load());
        entries.add (juce::var (entry));
    }
    return entries;
}
} // namespace

juce::var TinkerbeatAudioProcessor::capturePresetState() const
{
    const auto& drums = drumProcessor;

    juce::Array<juce::var> sampleIndices, starModes, samplePaths, sampleSettings;
    for (int lane = 0; lane < kLanes; ++lane)
    {
        sampleIndices.add (drums.getCurrentSampleIndex (lane));
        starModes.add (drums.starModes[lane].load());

        // Paths and settings are nested by lane, then by slot.
        juce::Array<juce::var> paths, settings;
        for (int slot = 0; slot < kSlots; ++slot)
        {
            paths.add (drums.getSlotSourcePath (lane, slot));
            settings.add (slotSettingsText (drums.slots[lane][slot]));
        }
        samplePaths.add (paths);
        sampleSettings.add (settings);
    }

    auto* state = new juce::DynamicObject();
    juce::var result (state);

    state->setProperty (StateKeys::version, StateKeys::kFormatVersion);
    state->setProperty (StateKeys::params, captureParameters (parameters));
    state->setProperty (StateKeys::patterns, capturePatterns (drums));
    state->setProperty (StateKeys::velocities, captureVelocities (drums));
    state->setProperty (StateKeys::sampleIndices, sampleIndices);
    state->setProperty (StateKeys::starModes, starModes);
    state->setProperty (StateKeys::laneStepsPerScene, captureGrid (drums.laneStepsPerScene));
    state->setProperty (StateKeys::laneLengthsPerScene, captureGrid (drums.laneLengthsPerScene));
    state->setProperty (StateKeys::polymeterOn, drums.polymeterOn.load());
    state->setProperty (StateKeys::polyPhaseSync, drums.polyPhaseSync.load());
    state->setProperty (StateKeys::samplePaths, samplePaths);
    state->setProperty (StateKeys::sampleSettings, sampleSettings);
    state->setProperty (StateKeys::chain, captureChain (drums));

    return result;
}

void TinkerbeatAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The lane outputs are added only to the host state, so preset objects from capturePresetState
    // never carry them.
    auto state = capturePresetState();

    juce::Array<juce::var> outputs;
    for (int lane = 0; lane < kNumLanes; ++lane)
        outputs.add (getLaneOutput (lane));
    state.getDynamicObject()->setProperty (StateKeys::audioOutputs, outputs);

    // Written across multiple lines, with doubles given up to 15 decimal places.
    const auto text = juce::JSON::toString (state, false, 15);
    // The block receives the UTF-8 bytes without a terminating null.
    destData.replaceAll (text.toRawUTF8(), text.getNumBytesAsUTF8());
}
