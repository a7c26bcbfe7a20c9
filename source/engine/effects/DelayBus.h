#pragma once

#include "engine/effects/DelayRing.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The block's delay settings, already read from the parameters. */
struct DelaySettings
{
    int mode = 0;           // index into FxSection::delayModeChoices
    int timeIndex = 4;      // index into FxSection::delayTimeChoices
    float feedback = 0.4f;  // 0..1; the loop gain is 0.9 times this
    float tone = 0.5f;      // 0..1: feedback low-pass from 400 Hz to 16 kHz
    float freeMs = 350.0f;  // the "Free" mode's time
};

/** The delay of the effects section: turns the delay send bus into the delay return, in place. Up to four
    seconds, tempo-synced or free, with a gliding time, a darkening feedback path, ping-pong and tape wobble. */
class DelayBus
{
public:
    enum Mode { normal = 0, free, pingPong, tape, numModes };
    static constexpr int kNumTimes = 12;

    /** Length in quarter notes of a "drumdelaytime" choice; the index is clamped. */
    static double noteBeats (int timeIndex) noexcept;

    /** Delay length in samples: 1 .. 4 s - 8 samples. A tempo outside 20 .. 999 BPM is clamped and one that
        is not a finite number counts as 120 BPM, so no setting can produce a non-finite or out-of-range delay. */
    static float targetSamples (int mode, int timeIndex, float freeMs, double bpm, double sampleRate) noexcept;

    /** Sizes the line for four seconds at this rate and clears everything. Message thread. */
    void prepare (double sampleRate);

    /** Forgets every echo; the next time is taken without a glide. */
    void clear() noexcept;

    /** Processes the bus in place and returns the block's target delay time in samples. stereoMain false
        plays "Ping Pong" as "Normal", since a mono output could not tell the sides apart. */
    float process (float* left, float* right, int numSamples, const DelaySettings&, double bpm, bool stereoMain) noexcept;

    /** The ramped delay time the last sample used. */
    float getCurrentDelay() const noexcept { return delayTime.getCurrentValue(); }

private:
    void processPingPong (float* left, float* right, int numSamples, float feedback, float coef) noexcept;
    void processTape (float* left, float* right, int numSamples, float feedback, float coef) noexcept;
    void processPlain (float* left, float* right, int numSamples, float feedback, float coef) noexcept;

    using TimeGlide = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    /** Stores what a processing loop kept in local copies. */
    void finishLoop (const DelayRing::Cursor&, const TimeGlide&, float stateL, float stateR) noexcept;

    DelayRing delayLine;
    TimeGlide delayTime;
    bool delayTimeReady = false;
    float feedbackState[2] {};
    double tapePhase = 0.0;
    double sampleRate = 44100.0;
    float maxDelay = 44100.0f * 4.0f - 8.0f;
};
