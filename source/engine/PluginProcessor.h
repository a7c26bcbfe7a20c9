#pragma once

#include "engine/DrumLanes.h"
#include "engine/DrumProcessor.h"
#include "engine/FxSection.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>

/** The plug-in's audio processor and the root of the engine. */
class TinkerbeatAudioProcessor : public juce::AudioProcessor,
                                 public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int kNumOutputBuses = 9;

    /** Default MIDI note of each lane's "midinote" parameter, in lane order. */
    static constexpr std::array<int, DrumLanes::kNumLanes> kDefaultMidiNotes { 36, 38, 39, 42, 46, 45, 37, 49 };

    TinkerbeatAudioProcessor();
    ~TinkerbeatAudioProcessor() override;

    /** The output bus table: "1 (Main)" stereo and enabled, then "Output 2" .. "Output 9" stereo and disabled. */
    static BusesProperties createOutputBuses();

    /** Every host-automatable parameter, in creation order. */
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** Parses an output text ("1 (Main)", "3") into the 0-based value of an "audioout" parameter. */
    static int outputFromText (const juce::String& text);

    const juce::String getName() const override;

    void prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Accepts no inputs, a mono or stereo main output and stereo or disabled further outputs, 1 to 9 in all. */
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    /** Listener for "drumscene" only: maps the 1-based scene onto the host scene override. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    /** Set and cleared by the editor; called at the end of a host state restore. */
    std::function<void()> onStateRestored;

    FxSection fxSection;

    /** Which section the preset browser opens on; kept here so that it survives a closed editor. */
    bool showUserPresets = false;

    /** File names of the samples that the last applied preset or state failed to load. */
    juce::StringArray missingSamples;

    juce::AudioProcessorValueTreeState parameters;
    DrumProcessor drumProcessor;

    /** True while a preset or host state is being applied; read by the audio thread and the scene listener. */
    std::atomic<bool> applyingState { false };

    /** Incremented after every applied preset or state. */
    std::atomic<int> stateGeneration { 0 };

    /** Set once a host state has been restored, so that a new editor does not preselect "Default". */
    bool hostStateRestored = false;

private:
    double sampleRate = 44100.0;

    /** Raw values of each lane's "audioout" choice, read on the audio thread without a lookup. */
    std::array<std::atomic<float>*, DrumLanes::kNumLanes> laneOutputParams {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TinkerbeatAudioProcessor)
};
