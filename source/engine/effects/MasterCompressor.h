#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The block's compressor settings, read from the parameters, whose layout gives their ranges and defaults. */
struct CompressorSettings
{
    float amount {};      // lowers the threshold and raises the makeup together
    float attackMs {};
    float releaseMs {};
    float ratio {};
    float mix {};         // parallel blend of the compressed signal
};

/** The master compressor: a feed-forward compressor with soft knees, driven by one amount knob, with a parallel
    mix and a bypass that fades instead of switching. */
class MasterCompressor
{
public:
    /** Threshold in dB for an amount: 0 to -20 dB. */
    static float thresholdDb (float amount) noexcept;

    /** Makeup in dB: what a -5.5 dBFS level loses above the threshold (8 dB knee), plus the amount. */
    static float makeupDb (float amount, float ratio) noexcept;

    /** Sets the bypass ramp length and clears the stored reduction. Message thread. */
    void prepare (double sampleRate);

    /** Compresses channel 0 (and 1 when numChannels >= 2) in place. Returns the meter value (the block's
        largest reduction, weighted by mix and the bypass fade), or -1 when the block was left untouched. */
    float process (juce::AudioBuffer<float>& main, int numChannels, int numSamples, const CompressorSettings&,
                   bool bypassed) noexcept;

private:
    double sampleRate = 44100.0;
    float compGrDb = 0.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> compEnableGain { 1.0f };
};
