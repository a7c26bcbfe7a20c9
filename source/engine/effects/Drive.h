#pragma once

#include "engine/dsp/HalfBand.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** The state of one drive (a lane's or the master's). */
struct DriveSlot
{
    float toneState[2] {};
    float crushHold[2] {};
    float crushPhase = 1.0f;   // 1 after a reset, so the crusher takes the first sample at once
    float dcPrevIn[2] {};
    float dcPrevOut[2] {};
    float dcRestValue = 0.0f;  // the shaper's output for silence, as last primed
    bool dcPrimed = false;
    float fuzzEnv[2] {};
    float fuzzSag = 0.0f;
    float fuzzHpPrevIn[4] {};  // fuzz input filter, which runs on both channels of both upsampler branches
    float fuzzHpPrevOut[4] {};
    HalfBand::State oversampler;      // both channels
    HalfBand::DownState dryDown;      // the dry signal's own way down from the shared upsampler, so that the
                                      // blend lines up in phase
    bool idle = true;          // bypassed, and the oversampler has been reset since

    /** Zeroes the fuzz envelopes and the fuzz input filter. */
    void clearFuzz() noexcept;

    /** Marks the slot idle, resetting the up- and down-sampling filters unless it was idle already. */
    void goIdle() noexcept;

    /** Zeroes every state and marks the slot idle (`goIdle`). */
    void reset() noexcept;
};

/** The nine drives of the effects section: one per lane and one for the master. They share the block's
    character, crush, tone and mix and differ only in their amount. Each shapes at twice the sample rate,
    then removes DC where the curve leaves it, crushes, low-passes and blends with the dry signal, which passes
    the same up- and down-sampling filters so that the two line up in phase. */
class DriveBank
{
public:
    static constexpr int kNumSlots = 9;
    static constexpr int kMasterSlot = 8;

    enum Character { soft = 0, hard, fold, fuzz, distortion, numCharacters };

    /** Sets the rate-dependent constants and resets every slot. Message thread. */
    void prepare (double sampleRate);

    /** Takes the shared settings of a block: character index, crush 0..1, tone 0..1, mix 0..1. */
    void setBlockSettings (int character, float crush, float tone, float mix) noexcept;

    /** Starts a new energy sum for the meter. */
    void clearEnergy() noexcept { energy = 0.0; }

    /** Sum over the block of every slot's wet energy, weighted by amount and mix. */
    double getEnergy() const noexcept { return energy; }

    /** Drives one slot in place. amount 0..1; at 0.001 or less the buffer is left bit-exact. With stereo false
        channel 0 is both the left and the right input and receives the result. */
    void run (juce::AudioBuffer<float>& buffer, float amount, int slotIndex, int numSamples, bool stereo) noexcept;

    /** Starts a slot's crusher afresh: its next sample is taken at once. */
    void restartCrusher (int slotIndex) noexcept;

    /** Shaping constant k for an amount: 8 A^2, boosted further for Fuzz. */
    static float shapingConstant (int character, float amount) noexcept;

private:
    /** Constants of one run, from the amount and the block settings. */
    struct RunConstants
    {
        float amount, k, g, distortionC, fuzzAmount, crushSteps, crushStep;
        bool fuzzExtras, dcOn, crushOn;
    };

    void bypass (DriveSlot&) noexcept;
    void primeDcBlocker (DriveSlot&, const RunConstants&) noexcept;

    /** The whole drive in one pass per base-rate sample: input filter, upsampling, the curve on both
        oversampled samples, downsampling, DC blocker, crusher, tone, mix. */
    template <typename Shaper>
    void process (DriveSlot&, const RunConstants&, Shaper&, float* left, float* right, int numSamples) noexcept;

    std::array<DriveSlot, kNumSlots> slots;
    const HalfBand::Design* halfBand = nullptr;

    double sampleRate = 44100.0;
    float fuzzEnvDecay = 0.0f, fuzzSagAttack = 0.0f, fuzzSagRelease = 0.0f, fuzzHpCoef = 0.0f;

    int character = soft;
    float crush = 0.0f;
    float tone = 1.0f;
    float toneCoef = 1.0f;
    bool toneOn = false;
    float dcCoef = 1.0f;
    float mix = 0.8f;

    double energy = 0.0;
};
