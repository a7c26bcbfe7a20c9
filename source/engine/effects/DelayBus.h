#pragma once

#include "engine/effects/DelayRing.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The block's delay settings, read from the parameters, whose layout gives their ranges and defaults. */
struct DelaySettings
{
    int mode {};         // index into FxSection::delayModeChoices
    int timeIndex {};    // index into FxSection::delayTimeChoices
    float feedback {};   // the loop gain is 0.9 times this
    float tone {};       // feedback low-pass from 400 Hz (0) to 16 kHz (1)
    float freeMs {};     // the "Free" mode's time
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
        is not a finite number counts as 120 BPM; a free time that is not a finite number gives the shortest
        delay. No setting can produce a non-finite or out-of-range delay. */
    static float targetSamples (int mode, int timeIndex, float freeMs, double bpm, double sampleRate) noexcept;

    /** Sizes the line for four seconds at this rate and clears everything. Message thread. */
    void prepare (double sampleRate);

    /** Forgets every echo; the next time is taken without a glide. The tape wobble keeps its phase. */
    void clear() noexcept;

    /** Lets `numSamples` samples pass unheard (the effects asleep): the tape wobble moves on as if they had been
        played, so that where it stands does not depend on the blocks in which the delay slept. */
    void skip (int numSamples) noexcept;

    /** Processes the bus in place and returns the block's target delay time in samples. stereoMain false
        plays "Ping Pong" as "Normal", since a mono output could not tell the sides apart. */
    float process (float* left, float* right, int numSamples, const DelaySettings&, double bpm, bool stereoMain) noexcept;

    /** The ramped delay time the last sample used. */
    float getCurrentDelay() const noexcept { return delayTime.getCurrentValue(); }

private:
    void processPingPong (float* left, float* right, int numSamples, float feedback, float coef) noexcept;
    void processTape (float* left, float* right, int numSamples, float feedback, float coef) noexcept;
    void processPlain (float* left, float* right, int numSamples, float feedback, float coef) noexcept;

    /** How far the tape wobble's 0.5 Hz cycle moves per sample. */
    double tapePhaseStep() const noexcept { return 0.5 / sampleRate; }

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
