/*
 * Sets up the processor. Construction creates the output buses and the parameter tree, binds each
 * lane's and the global cached ParameterValues, loads the samples, listens to the scene parameter
 * and applies the default preset. prepareToPlay sizes every scratch and lane buffer to the block
 * size and resets filters, routing and gain state before audio runs. The rest answers the host's
 * fixed questions about MIDI, programs, tail and supported bus layouts, and forwards scene changes
 * to the drum processor.
 */
#include "engine/processor/PluginProcessor.h"

// Members initialise in declaration order. `parameters` is declared before fxSection,
// presetManager and drumProcessor, which all receive it, so moving a declaration would hand them
// an unbuilt tree.
TinkerbeatAudioProcessor::TinkerbeatAudioProcessor()
    : AudioProcessor (createOutputBuses()),
      parameters (*this, nullptr, "PARAMETERS", createParameterLayout()),
      fxSection (parameters),
      presetManager (*this),
      drumProcessor (parameters)
{
    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        // Each binding throws MissingParameter for a suffix the layout lacks, so construction
        // fails at once on a mismatch.
        const auto bind = [this, lane] (const char* suffix) { return ParameterValue (parameters, DrumLanes::paramId (lane, suffix)); };
        auto& lp = laneParams[(size_t) lane];
        lp.volume = bind (LaneSuffix::volume);
        lp.pan = bind (LaneSuffix::pan);
        lp.mute = bind (LaneSuffix::mute);
        lp.solo = bind (LaneSuffix::solo);
        lp.eqLow = bind (LaneSuffix::eqLow);
        lp.eqMid = bind (LaneSuffix::eqMid);
        lp.eqHigh = bind (LaneSuffix::eqHigh);
        lp.midiChannel = bind (LaneSuffix::midiChannel);
        lp.midiNote = bind (LaneSuffix::midiNote);
        lp.output = bind (LaneSuffix::audioOut);
    }

    auto& gp = globalParams;
    gp.midiIn = ParameterValue (parameters, ParamIds::midiIn);
    gp.midiOut = ParameterValue (parameters, ParamIds::midiOut);
    gp.soundOut = ParameterValue (parameters, ParamIds::soundOut);
    gp.arrangerOn = ParameterValue (parameters, ParamIds::arrangerOn);
    gp.masterVolume = ParameterValue (parameters, ParamIds::masterVolume);
    gp.masterEqLow = ParameterValue (parameters, ParamIds::masterEqLow);
    gp.masterEqMid = ParameterValue (parameters, ParamIds::masterEqMid);
    gp.masterEqHigh = ParameterValue (parameters, ParamIds::masterEqHigh);

    drumProcessor.loadSamplesFromBinaryData();
    // Scene is the only parameter this object listens to; the destructor removes the same
    // registration.
    parameters.addParameterListener (ParamIds::scene, this);

    presetManager.applyById ("a1b2c3d4"); // "Default"; without the factory list the engine keeps its defaults

    // Whatever construction applied has landed already: the first block must not treat it as a landing,
    // or it would swallow the first downbeat.
    lastSeenGeneration = stateGeneration.load();
}

TinkerbeatAudioProcessor::~TinkerbeatAudioProcessor()
{
    parameters.removeParameterListener (ParamIds::scene, this);
}

juce::AudioProcessor::BusesProperties TinkerbeatAudioProcessor::createOutputBuses()
{
    auto buses = BusesProperties().withOutput ("1 (Main)", juce::AudioChannelSet::stereo(), true);

    for (int bus = 1; bus < kNumOutputBuses; ++bus)
        buses = buses.withOutput ("Output " + juce::String (bus + 1), juce::AudioChannelSet::stereo(), false);

    return buses;
}

const juce::String TinkerbeatAudioProcessor::getName() const { return "Tinkerbeat"; }

void TinkerbeatAudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    // A zero, negative or non-finite rate falls back to 44100. This keeps rampStep and the MIDI
    // note length finite and positive.
    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 44100.0;
    preparedBlockSize = std::max (1, maximumExpectedSamplesPerBlock);

    drumProcessor.reset (false);

    for (auto& eq : laneEq)
        eq.reset();
    masterEq.reset();

    // Every buffer is sized to the largest block the host announced; the audio loop renders longer
    // blocks in pieces of this size.
    voiceScratch.setSize (2, preparedBlockSize);
    padScratch.setSize (2, preparedBlockSize);
    for (auto& laneBuffer : laneBuffers)
        laneBuffer.setSize (2, preparedBlockSize);
    laneSum.setSize (2, preparedBlockSize);

    // availableOutputs always has bit 0 set, so a zero here makes the first routed block see a
    // changed mask. Its routing gains then jump to their targets instead of fading from stale
    // values.
    lastRoutedMask = 0;
    updateAvailableOutputs();
    fxSection.prepare (sampleRate, preparedBlockSize);
    gainsInitialised = false;
    // Anything applied before preparation counts as already seen, as it does at the end of the
    // constructor.
    lastSeenGeneration = stateGeneration.load();
}

void TinkerbeatAudioProcessor::releaseResources() {}

// The rewind is requested only on a change from playing to stopped; a repeated stop, or a start,
// leaves any pending request as it is.
void TinkerbeatAudioProcessor::setStandalonePlaying (bool playing)
{
    // The audio thread owns the position; a stop asks it to rewind so that no block can overwrite the rewind.
    if (standalonePlaying.exchange (playing) && ! playing)
        standaloneRewindRequest = true;
}

double TinkerbeatAudioProcessor::getTailLengthSeconds() const { return 4.0; }
bool TinkerbeatAudioProcessor::acceptsMidi() const { return true; }
bool TinkerbeatAudioProcessor::producesMidi() const { return true; }
bool TinkerbeatAudioProcessor::isMidiEffect() const { return false; }

bool TinkerbeatAudioProcessor::hasEditor() const { return true; }

// Presets live in the preset library, not in host programs. The one program still has a name: hosts list it, and a
// VST3 program list with a nameless entry fails the format's conformance checks.
int TinkerbeatAudioProcessor::getNumPrograms() { return 1; }
int TinkerbeatAudioProcessor::getCurrentProgram() { return 0; }
void TinkerbeatAudioProcessor::setCurrentProgram (int) {}
const juce::String TinkerbeatAudioProcessor::getProgramName (int index) { return index == 0 ? "Default" : juce::String(); }
void TinkerbeatAudioProcessor::changeProgramName (int, const juce::String&) {}

bool TinkerbeatAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    if (! layout.inputBuses.isEmpty())
        return false;

    const auto numOutputs = layout.outputBuses.size();
    if (numOutputs < 1 || numOutputs > kNumOutputBuses)
        return false;

    const auto& main = layout.outputBuses.getReference (0);
    // A mono main bus is allowed; routeLaneOutputs mixes both sides of a lane into its one
    // channel.
    if (main != juce::AudioChannelSet::stereo() && main != juce::AudioChannelSet::mono())
        return false;

    for (int bus = 1; bus < numOutputs; ++bus)
    {
        const auto& set = layout.outputBuses.getReference (bus);
        // Further buses may be disabled. updateAvailableOutputs then leaves their bit clear, and
        // routing skips them.
        if (! set.isDisabled() && set != juce::AudioChannelSet::stereo())
            return false;
    }

    return true;
}

void TinkerbeatAudioProcessor::parameterChanged (const juce::String&, float newValue)
{
    // Scene changes that arrive while a preset or host state is being applied are ignored.
    if (applyingState.load (std::memory_order_relaxed))
        return;

    // A NaN or out-of-range value from a host still lands on a valid scene.
    const auto scene = std::isfinite (newValue) ? juce::jlimit (1, DrumProcessor::NUM_DRUM_PATTERNS,
                                                                (int) juce::jlimit (-1.0e6f, 1.0e6f, newValue))
                                                : 1;
    // hostScene is 0-based, so scene 1 stores 0.
    drumProcessor.hostScene.exchange (scene - 1);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TinkerbeatAudioProcessor();
}
