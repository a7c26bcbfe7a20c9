#pragma once

#include "engine/processor/DrumLanes.h"
#include "engine/processor/ParameterValue.h"
#include "engine/sequencer/DrumProcessor.h"
#include "engine/effects/FxSection.h"
#include "engine/state/PresetManager.h"
#include "engine/dsp/RelaxedAtomic.h"
#include "engine/dsp/ThreeBandEq.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

/** The plug-in's audio processor and the root of the engine.

    Threads: the host's audio thread runs processBlock; the message thread runs everything else (construction,
    prepareToPlay, state, editor). Members shared between them are atomics, each commented with who writes it. */
class TinkerbeatAudioProcessor : public juce::AudioProcessor,
                                 public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int kNumLanes = DrumLanes::kNumLanes;
    static constexpr int kNumOutputBuses = 9;

    /** Default MIDI note of each lane's "midinote" parameter, in lane order. */
    static constexpr std::array<int, kNumLanes> kDefaultMidiNotes { 36, 38, 39, 42, 46, 45, 37, 49 };

    /** The MIDI note a lane has sent and not yet ended. */
    struct MidiOutNote
    {
        int channel = 1;
        int note = 0;
        int samplesLeft = 0;
        bool open = false;
    };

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
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;
    using AudioProcessor::processBlockBypassed;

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

    /** Everything the user builds, as a preset state object. */
    juce::var capturePresetState() const;

    /** Applies a preset state object while audio keeps running. Anything but an object changes nothing. */
    void applyPresetState (const juce::var& state);

    /** Accepts no inputs, a mono or stereo main output and stereo or disabled further outputs, 1 to 9 in all. */
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    /** Listener for "drumscene" only: maps the 1-based scene onto the host scene override. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Starts or stops the standalone transport; stopping rewinds it to beat 0. Message thread. */
    void setStandalonePlaying (bool playing);

    /** A lane's chosen output bus, 0 (main) .. 8. Any thread. */
    int getLaneOutput (int lane) const;

    //==============================================================================
    /** Set and cleared by the editor; called at the end of a host state restore. */
    std::function<void()> onStateRestored;

    juce::AudioProcessorValueTreeState parameters;
    FxSection fxSection;
    PresetManager presetManager;

    /** Which section the preset browser opens on; kept here so that it survives a closed editor. */
    bool showUserPresets = false;

    /** File names of the samples that the last applied preset or state failed to load. */
    juce::StringArray missingSamples;

    DrumProcessor drumProcessor;

    /** Bit k set when output bus k can be used (bit 0, the main bus, always). Written by the audio thread. */
    RelaxedAtomic<std::uint32_t> availableOutputs { 1u };

    /** Standalone transport: play state and tempo written by the message thread, read by the audio thread. */
    std::atomic<bool> standalonePlaying { false };
    std::atomic<double> standaloneBpm { 120.0 };

    /** Beat position of the block being processed; written by the audio thread for the scripted runs. */
    RelaxedAtomic<double> currentBeat { 0.0 };

    /** Meters: the largest level since the last read. The audio thread raises them; one page reads each by
        exchanging it with 0. */
    std::atomic<float> laneLevels[kNumLanes] {};
    std::atomic<float> masterLevel { 0.0f };

    /** True while a preset or host state is being applied; read by the audio thread and the scene listener. */
    std::atomic<bool> applyingState { false };

    /** Incremented after every applied preset or state. */
    std::atomic<int> stateGeneration { 0 };

    /** Set once a host state has been restored, so that a new editor does not preselect "Default". */
    bool hostStateRestored = false;

private:
    /** One lane's strip and MIDI parameters, cached so the audio thread never looks one up. */
    struct LaneParameters
    {
        ParameterValue volume, pan, mute, solo, eqLow, eqMid, eqHigh, midiChannel, midiNote, output;
    };

    struct GlobalParameters
    {
        ParameterValue midiIn, midiOut, soundOut, arrangerOn, masterVolume, masterEqLow, masterEqMid, masterEqHigh;
    };

    /** The transport of one block. */
    struct Transport
    {
        double position = 0.0; // beats
        double bpm = 120.0;
        bool playing = false;
    };

    // The audio loop, stage by stage (AudioCallback.cpp).
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiOut, int midiOffset, const Transport& transport);
    Transport readTransport();
    void chooseScene (bool playing, const DrumProcessor::BlockSpan& span, bool arrangerOn);
    void updateAudibility();
    bool anyLaneBusy() const;
    void renderLaneStrip (int lane, int numSamples, bool soundOn);
    struct SoundingGains
    {
        float voice, tail;
        float loudest() const noexcept { return std::max (voice, tail); }
    };
    /** The slot gain times velocity of the lane's sounding voice and of its tail (0 for what is silent). */
    SoundingGains soundingGains (int lane) const;
    /** Renders the lane's voice and tail over `length` samples from `start`. Returns the sample at which the lane
        fell silent, when the last of its voice and tail ended in this stretch, else -1. */
    int renderLaneStretch (int lane, int start, int length, SoundingGains gains, float scale, float gainL, float gainR);

    /** A part of the block in which a lane sounds; `woke` when a hit on its first sample found the lane silent. */
    struct SoundingPart
    {
        int start, end;
        bool woke;
    };
    /** Runs the lane's EQ and drive over the parts of the block in which it sounds, and nowhere else. */
    void equaliseAndDrive (int lane, const SoundingPart* parts, int numParts);

    /** One step of the 5 ms gain ramps of mute, solo, audio out and routing. */
    float rampStep() const noexcept { return 1.0f / (0.005f * (float) sampleRate); }

    // Voices (VoiceRendering.cpp).
    /** Writes the lane's voice over the first `numSamples` of `out`, silent where there is no voice. Returns how
        many of them the voice sounded: all while it still sounds, else the first one it did not play. */
    int renderLaneVoice (int lane, juce::AudioBuffer<float>& out, int numSamples, float gainL, float gainR);
    void renderPadVoices (int numSamples, bool soundOn);
    void renderAuditionVoice (juce::AudioBuffer<float>& out);

    // Routing and MIDI (OutputRouting.cpp).
    void updateAvailableOutputs();
    void routeLaneOutputs (juce::AudioBuffer<float>& buffer);
    void takeIncomingNotes (const juce::MidiBuffer& midi, int numSamples);
    void playIncomingNotes (int blockStart, int numSamples);
    void sendMidiOutput (juce::MidiBuffer& midiOut, int midiOffset, int numSamples, bool playing);
    void closeOpenNotes (juce::MidiBuffer& midiOut, int offset);

    double sampleRate = 44100.0;

    std::array<ThreeBandEq, kNumLanes> laneEq; // each lane's low shelf, peak and high shelf, left and right
    ThreeBandEq masterEq;

    juce::AudioBuffer<float> voiceScratch; // one lane's voice and tail through EQ, drive and the ramp
    juce::AudioBuffer<float> padScratch;   // one lane's pad voice and pad tail
    std::array<juce::AudioBuffer<float>, kNumLanes> laneBuffers; // each lane after its fader, before routing
    juce::AudioBuffer<float> laneSum;      // all lanes, whatever their routing, for the effect returns

    float routeGains[kNumLanes][kNumOutputBuses] {}; // gain of each lane towards each output bus
    std::uint32_t lastRoutedMask = 0;                // availableOutputs as the last routing saw it; 0 = jump

    float laneGainState[kNumLanes] {}; // ramped audibility of each lane's sequenced sound
    float laneDriveScale[kNumLanes] {}; // each lane's sequenced sound reaches its drive divided by this
    float padGainState[kNumLanes] {};  // ramped audibility of each lane's pad sound
    bool gainsInitialised = false;

    double standalonePosition = 0.0;              // audio thread only
    std::atomic<bool> standaloneRewindRequest { false }; // message thread asks, audio thread rewinds

    bool lastPlaying = false;
    bool lastArrangerOn = true;
    int lastSeenGeneration = 0;

    MidiOutNote midiOutNotes[kNumLanes];

    /** A note-on taken from the host's MIDI, kept until the piece of the block that holds its sample. */
    struct IncomingNote
    {
        int sample; // in the host's block
        int note;
        float velocity;
    };

    static constexpr int kMaxIncomingNotes = 256; // per host block; further note-ons in the block are dropped
    std::array<IncomingNote, kMaxIncomingNotes> incomingNotes {};
    int numIncomingNotes = 0;
    int nextIncomingNote = 0;

    std::array<LaneParameters, kNumLanes> laneParams;
    GlobalParameters globalParams;

    bool laneAudible[kNumLanes] {};
    int preparedBlockSize = 0; // blocks longer than this are rendered in pieces of this size

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TinkerbeatAudioProcessor)
};
