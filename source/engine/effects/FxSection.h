#pragma once

#include "engine/effects/DelayBus.h"
#include "engine/effects/Drive.h"
#include "engine/processor/DrumLanes.h"
#include "engine/processor/ParameterValue.h"
#include "engine/effects/MasterCompressor.h"
#include "engine/effects/ReverbBus.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** The effects section: lane and master drive, delay and reverb send buses, master compressor.

    Per block, on the audio thread and in this order: beginBlock; per sounding lane applyDrive then addToSends
    (pad voices addToSends too); addMasterToSends; processReturns; (master EQ); applyMasterDrive; applyComp.
    Nothing here allocates, locks or looks a parameter up by name after prepare. */
class FxSection
{
public:
    static constexpr int kDelayTimeDefault = 4;        // "1/8."
    static constexpr float kDelayFreeDefMs = 350.0f;
    static constexpr float kVerbGateDefMs = 150.0f;
    static constexpr float kCompAttackDefMs = 10.0f;
    static constexpr float kCompReleaseDefMs = 100.0f;
    static constexpr float kCompRatioDef = 4.0f;

    static const juce::StringArray& delayModeChoices();
    static const juce::StringArray& delayTimeChoices();
    static const juce::StringArray& verbModeChoices();
    static const juce::StringArray& driveCharChoices();

    /** The buses always hold at least this many samples, whatever block size is announced. */
    static constexpr int kMinBlockCapacity = 16384;

    /** Finds the section's parameters in the tree, which must hold the plug-in's layout. Message thread. */
    explicit FxSection (juce::AudioProcessorValueTreeState& parameterTree);

    /** Sizes every buffer and line and clears all state. Message thread, while the host holds processing; must
        run before the first beginBlock. */
    void prepare (double sampleRate, int blockSize);

    /** Starts a block: takes a pending flush, clears the send buses, reads the drive settings. */
    void beginBlock (int numSamples) noexcept;

    /** Runs the lane's drive on its stereo buffer in place. With `restartCrusher` its crusher starts afresh on the
        buffer's first sample (a hit that wakes the silent lane), so that its hold grid follows the hits and not
        the blocks. */
    void applyDrive (juce::AudioBuffer<float>& laneBuffer, int lane, int numSamples, bool restartCrusher = false) noexcept;

    /** Adds channels 0 and 1 of a lane's (or pad's) buffer to the send buses at the lane's send amounts x gain. */
    void addToSends (const juce::AudioBuffer<float>& source, int lane, float gain, int numSamples) noexcept;

    /** Adds the main mix to the send buses at the master send amounts. */
    void addMasterToSends (const juce::AudioBuffer<float>& main, int numChannels, int numSamples) noexcept;

    /** Turns the buses into the delay and reverb returns and adds them to the main mix. bpm is the block's
        tempo; soundOn is "drumsoundout"; laneSum (the sum of the lane buffers) keys the Ducked reverb. */
    void processReturns (juce::AudioBuffer<float>& main, int numChannels, int numSamples, double bpm, bool soundOn,
                         const juce::AudioBuffer<float>& laneSum) noexcept;

    /** Runs the master drive on the main mix and publishes the drive meter. */
    void applyMasterDrive (juce::AudioBuffer<float>& main, int numChannels, int numSamples) noexcept;

    /** Runs the master compressor on the main mix and publishes its gain-reduction meter. */
    void applyComp (juce::AudioBuffer<float>& main, int numChannels, int numSamples) noexcept;

    /** One drive slot (0..7 lanes, 8 master) at an amount 0..1. */
    void runDrive (juce::AudioBuffer<float>& buffer, float amount, int slot, int numSamples, bool stereo) noexcept;

    /** Switches the four mute and bypass switches off. Message thread, during a preset load. */
    void clearMutes() noexcept;

    /** Clears the delay, the reverb and the send buses and zeroes the tail. Audio thread (or while stopped). */
    void flushState() noexcept;

    /** Samples per block the buses cover (0 before prepare). A longer block is drive-processed whole, but its
        sends and returns cover only this many samples: split such blocks to keep the effects on all of it. */
    int getBlockCapacity() const noexcept { return blockCapacity; }

    //==============================================================================
    // Switches: written by the effects page (exchange), cleared by clearMutes, read once per block here.
    std::atomic<bool> delayMuted { false };
    std::atomic<bool> reverbMuted { false };
    std::atomic<bool> driveMuted { false };
    std::atomic<bool> compBypassed { false };

    // Meters: raised with StripMath::raiseMeter, taken by the effects page with an exchange against 0.
    std::atomic<float> delayReturnLevel { 0.0f };   // delay return RMS
    std::atomic<float> reverbReturnLevel { 0.0f };  // reverb return RMS
    std::atomic<float> driveLevel { 0.0f };         // combined wet energy of every drive in the block
    std::atomic<float> compGainReduction { 0.0f };  // dB

    /** Set by the message thread after a preset or state is applied; taken by beginBlock. */
    std::atomic<bool> flushRequested { false };

    /** Samples for which the returns may still sound; the processor skips idle blocks when it is 0 or less.
        Audio thread only. */
    int tailSamples = 0;

private:
    struct Params
    {
        explicit Params (juce::AudioProcessorValueTreeState& tree);

        ParameterValue delayMode, delayTime, delayFree, delayFeedback, delayTone, delayLevel;
        ParameterValue verbMode, verbSize, verbDecay, verbPre, verbWidth, verbShimmer, verbDuck, verbGate, verbLevel;
        ParameterValue satChar, satCrush, satTone, satMix, satAmount;
        ParameterValue masterDelaySend, masterVerbSend, masterDrive;
        ParameterValue comp, compAttack, compRelease, compRatio, compMix;
        std::array<ParameterValue, DrumLanes::kNumLanes> laneDelaySend, laneVerbSend, laneDrive;
    };

    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    DelaySettings readDelaySettings() const noexcept;
    ReverbSettings readReverbSettings() const noexcept;
    void addSends (const float* left, const float* right, float delaySend, float verbSend, int numSamples) noexcept;

    void processDelayBus (int numSamples, double bpm, int numChannels, float& delaySamples) noexcept;
    void processVerbBus (int numSamples) noexcept;
    float scanReturns (int numSamples) noexcept;
    void sumReturns (juce::AudioBuffer<float>& main, int numChannels, int numSamples, bool soundOn,
                     const juce::AudioBuffer<float>& laneSum) noexcept;
    void updateTail (int numSamples, float delaySamples, float peak) noexcept;
    void clearEffectMemory() noexcept;

    const Params params;

    double sampleRate = 44100.0;
    int blockCapacity = 0;     // samples each bus holds; 0 until prepared
    int busSamples = 0;        // samples of the current block the buses cover
    int lastBusSamples = 0;    // what the previous block may have written

    juce::AudioBuffer<float> delayBus, verbBus;
    bool sendsActive = false;

    /** Nothing sent and no tail: the delay and reverb are cleared once and then not run at all. */
    bool effectsAsleep = true;

    DelayBus delay;
    ReverbBus reverb;
    DriveBank drives;
    MasterCompressor compressor;

    float driveAmountScale = 0.0f;
    Ramp delayMuteGain, reverbMuteGain, driveMuteGain, returnsGain, flushGain;
    bool flushFading = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxSection)
};
