#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The reverb itself: per side eight parallel damped comb filters into four series allpasses, the right side's
    delays a little longer than the left's, the sides cross-mixed by the width. Its room size and damping act as in
    juce::Reverb (comb feedback 0.28 x size + 0.7, damping scaled by 0.4, 10 ms parameter glides), so the modes map
    onto it unchanged; it is wet only, with no dry path at all, and wraps its delay indices by comparison instead
    of division, which makes it several times cheaper per sample. */
class ReverbTank
{
public:
    struct Settings
    {
        float roomSize = 0.5f;   // 0..1
        float damping = 0.5f;    // 0..1
        float width = 1.0f;      // 0..1
    };

    /** The comb feedback a room size gives. */
    static float combFeedback (float roomSize) noexcept { return 0.28f * roomSize + 0.7f; }

    /** Sizes the delays for the rate and starts at the given settings without a glide. Allocates; message thread. */
    void prepare (double sampleRate, const Settings& initial);

    /** Silences the tail. */
    void clear() noexcept;

    /** New settings; they glide over 10 ms. */
    void setSettings (const Settings&) noexcept;

    /** Replaces both channels with the reverb of their sum. */
    void process (float* left, float* right, int numSamples) noexcept;

private:
    static constexpr int kCombs = 8;   // a multiple of 4: the steady path runs them in fours
    static constexpr int kAllpasses = 4;

    struct Comb
    {
        float* data = nullptr;
        int size = 1, pos = 0;
        float last = 0.0f;
    };

    struct Allpass
    {
        float* data = nullptr;
        int size = 1, pos = 0;
    };

    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    /** Sample by sample, for blocks in which a setting glides. */
    void processGliding (float* left, float* right, int numSamples) noexcept;

    /** Filter by filter over a chunk, for steady settings: every delay reads what it wrote a whole delay ago,
        so within a stretch that does not wrap the loops have no dependency but each comb's damping. */
    void processSteady (float* left, float* right, int numSamples) noexcept;

    std::vector<float> memory;
    Comb combs[2][kCombs];
    Allpass allpasses[2][kAllpasses];
    Ramp damping, feedback, wetDirect, wetCross;
};
