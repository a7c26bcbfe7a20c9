#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The Shimmer mode's feedback loop: captures the reverb's output into two short rings and plays them back an
    octave higher into the reverb's input, soft-limited so that the loop stays bounded. */
class ShimmerLoop
{
public:
    /** Sizes the rings to 0.12 s (an even length) and clears them. Message thread. */
    void prepare (double sampleRate);

    /** Zeroes the rings, the positions and the filter states. */
    void clear() noexcept;

    /** Adds the loop's octave-up output to the bus: level * tanh(drive * x / level). */
    void injectInto (juce::AudioBuffer<float>& bus, int numSamples, float drive, float level) noexcept;

    /** Writes the bus, band-limited and scaled by the decay, into the rings. */
    void captureFrom (const juce::AudioBuffer<float>& bus, int numSamples, float decay) noexcept;

private:
    std::vector<float> ringL, ringR;
    std::vector<float> tapGainNear, tapGainFar;   // equal-power crossfade of the two taps per read position
    int length = 0;
    int writePos = 0;
    int readCounter = 0;
    float lowpass[2] {};
    float hpPrevIn[2] {};
    float hpOut[2] {};
    float hpCoef = 0.0f;
    double sampleRate = 44100.0;
};
