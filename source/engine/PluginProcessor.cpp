/*
 * Builds the plug-in processor: it declares one enabled stereo main output and eight further
 * stereo outputs that start disabled, checks host bus layouts against that table, and caches each
 * lane's "audioout" parameter for the audio thread. It also forwards the "drumscene" parameter to
 * the drum processor's host scene as a 0-based index. The listener is registered in the
 * constructor and removed in the destructor, so the two must stay paired.
 */
#include "engine/PluginProcessor.h"

TinkerbeatAudioProcessor::TinkerbeatAudioProcessor()
    : AudioProcessor (createOutputBuses()),
      fxSection (parameters),
      parameters (*this, nullptr, "PARAMETERS", createParameterLayout()),
      drumProcessor (parameters)
{
    // The ids are built from DrumLanes::kLanes in order, so laneOutputParams has the same indexing
    // as the lanes.
    for (size_t lane = 0; lane < DrumLanes::kLanes.size(); ++lane)
        laneOutputParams[lane] = parameters.getRawParameterValue (
            juce::String ("drum") + DrumLanes::kLanes[lane].id + "audioout");

    parameters.addParameterListener ("drumscene", this);
}

TinkerbeatAudioProcessor::~TinkerbeatAudioProcessor()
{
    // Removed here so the parameter state does not call back into a processor that is being
    // destroyed.
    parameters.removeParameterListener ("drumscene", this);
}

juce::AudioProcessor::BusesProperties TinkerbeatAudioProcessor::createOutputBuses()
{
    auto buses = BusesProperties().withOutput ("1 (Main)", juce::AudioChannelSet::stereo(), true);

    // Bus indices 1 to 8 are shown 1-based, as "Output 2" to "Output 9"; the false leaves them
    // disabled until the host enables them.
    for (int bus = 1; bus < kNumOutputBuses; ++bus)
        buses = buses.withOutput ("Output " + juce::String (bus + 1), juce::AudioChannelSet::stereo(), false);

    return buses;
}

const juce::String TinkerbeatAudioProcessor::getName() const { return "Tinkerbeat"; }

void TinkerbeatAudioProcessor::prepareToPlay (double newSampleRate, int)
{
    sampleRate = newSampleRate;
}

void TinkerbeatAudioProcessor::releaseResources() {}

void TinkerbeatAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.clear();
}

double TinkerbeatAudioProcessor::getTailLengthSeconds() const { return 4.0; }
bool TinkerbeatAudioProcessor::acceptsMidi() const { return true; }
bool TinkerbeatAudioProcessor::producesMidi() const { return true; }
bool TinkerbeatAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* TinkerbeatAudioProcessor::createEditor()
{
    // Stand-in until the plug-in's own editor exists: the framework's generic parameter editor.
    return new juce::GenericAudioProcessorEditor (*this);
}

bool TinkerbeatAudioProcessor::hasEditor() const { return true; }

// Presets live in the preset library, not in host programs.
int TinkerbeatAudioProcessor::getNumPrograms() { return 1; }
int TinkerbeatAudioProcessor::getCurrentProgram() { return 0; }
void TinkerbeatAudioProcessor::setCurrentProgram (int) {}
const juce::String TinkerbeatAudioProcessor::getProgramName (int) { return {}; }
void TinkerbeatAudioProcessor::changeProgramName (int, const juce::String&) {}

void TinkerbeatAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void TinkerbeatAudioProcessor::setStateInformation (const void*, int) {}

bool TinkerbeatAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    // The processor takes no audio input, so any layout with an input bus is refused.
    if (! layout.inputBuses.isEmpty())
        return false;

    const auto numOutputs = layout.outputBuses.size();
    if (numOutputs < 1 || numOutputs > kNumOutputBuses)
        return false;

    const auto& main = layout.outputBuses.getReference (0);
    if (main != juce::AudioChannelSet::stereo() && main != juce::AudioChannelSet::mono())
        return false;

    for (int bus = 1; bus < numOutputs; ++bus)
    {
        const auto& set = layout.outputBuses.getReference (bus);
        // A disabled auxiliary bus passes whatever its channel set; an enabled one must be stereo.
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
    // The inner clamp keeps the float-to-int cast in range. For example, 3.7 truncates to 3 and
    // stores 2; 0 clamps to scene 1 and stores 0; NaN also stores 0.
    drumProcessor.hostScene.exchange (scene - 1);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TinkerbeatAudioProcessor();
}
