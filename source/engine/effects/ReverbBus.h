#pragma once

#include "engine/effects/DelayRing.h"
#include "engine/effects/ReverbTank.h"
#include "engine/effects/ShimmerLoop.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The block's reverb settings, read from the parameters, whose layout gives their ranges and defaults. */
struct ReverbSettings
{
    int mode {};          // index into FxSection::verbModeChoices
    float size {};
    float decay {};
    float preDelayMs {};
    float width {};       // used by Hall, Room, Plate and Bright only
    float shimmer {};     // Shimmer only
    float duck {};        // Ducked only
    float gateMs {};      // Gated only: hold time
};

/** The reverb of the effects section: turns the reverb send bus into the reverb return, in place, with a
    pre-delay and seven modes. The return is wet only: no dry signal ever comes back on it. */
class ReverbBus
{
public:
    enum Mode { hall = 0, room, plate, bright, shimmer, ducked, gated, numModes };

    /** Room size, damping and width of the reverb for a mode. */
    static ReverbTank::Settings tankSettings (const ReverbSettings&) noexcept;

    /** Sizes the pre-delay and shimmer rings and the per-sample gain array, and clears everything. The reverb
        starts at the initial settings without a glide. Message thread. */
    void prepare (double sampleRate, int blockCapacity, const ReverbSettings& initial);

    /** Forgets the tail, the pre-delay, the shimmer loop and the mode states. */
    void clear() noexcept;

    /** Takes the block's mode; a change of mode drops the shimmer loop and the gate and Bright states but
        keeps the reverb's tail. process() does this itself. */
    void updateMode (const ReverbSettings&) noexcept;

    /** Processes the bus (2 channels) in place. */
    void process (juce::AudioBuffer<float>& bus, int numSamples, const ReverbSettings&) noexcept;

    /** Per-sample gains for the return in this block's mode, or nullptr when they are all 1: the duck gain
        keyed by the lanes (Ducked), or the gate envelope (Gated). Ducked tracks the lanes even when its result
        is not used, so call it every block. */
    const float* returnGains (const juce::AudioBuffer<float>& laneSum, int mainChannels, int numSamples) noexcept;

private:
    void applyPreDelay (float* left, float* right, int numSamples, float targetSamples) noexcept;
    void applyGate (float* left, float* right, int numSamples, int holdSamples) noexcept;
    void applyBrightFilter (float* left, float* right, int numSamples) noexcept;

    ReverbTank reverb;
    DelayRing preDelayLine;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> preDelay;
    bool preDelayReady = false;
    ShimmerLoop shimmerLoop;
    int lastVerbMode = 0;
    float brightState[2] {};
    float duckEnv = 0.0f;
    int gateHoldLeft = 0;
    float gateEnv = 0.0f;
    std::vector<float> gains;   // the gate envelope or the duck gains of the block
    bool duckMode = false, gateMode = false;
    float duckAmount = 0.0f;

    double sampleRate = 44100.0;
    int preDelayLimit = 8816;
    float brightCoef = 0.0f, gateOpenCoef = 0.0f, gateCloseCoef = 0.0f, duckAttackCoef = 0.0f, duckReleaseCoef = 0.0f;
};
