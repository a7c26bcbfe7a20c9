#pragma once

/** 2x up- and down-sampling for the drives. Each direction is a polyphase half-band low-pass made of two chains of
    first-order allpasses, designed with juce::dsp::FilterDesign exactly as juce::dsp::Oversampling designs its
    polyphase IIR mode without maximum quality (transition 0.06 and -70 dB up, 0.075 and -60 dB down). The
    processing is our own: one sample of one channel at a time, with the state in a small struct that the drive's
    loop keeps in registers, which is an order of magnitude cheaper than running the framework's oversampler. */
namespace HalfBand
{
inline constexpr int kMaxStages = 4;

/** Allpass coefficients of the four chains; unused stages are never run. */
struct Design
{
    float upDirect[kMaxStages] {}, upDelayed[kMaxStages] {}, downDirect[kMaxStages] {}, downDelayed[kMaxStages] {};
    int numUpDirect = 0, numUpDelayed = 0, numDownDirect = 0, numDownDelayed = 0;
};

/** The filter design, computed on first use (allocates: call it once from the message thread first). */
const Design& design();

/** One channel's filter memory. */
struct State
{
    float upDirect[kMaxStages] {}, upDelayed[kMaxStages] {}, downDirect[kMaxStages] {}, downDelayed[kMaxStages] {};
    float downDelay = 0.0f;
};

/** One first-order allpass chain (a + z^-1) / (1 + a z^-1) per stage, transposed form. */
inline float chain (const float* coefficients, int numStages, float* state, float x) noexcept
{
    for (int n = 0; n < kMaxStages; ++n)
    {
        if (n < numStages)
        {
            const auto y = coefficients[n] * x + state[n];
            state[n] = x - coefficients[n] * y;
            x = y;
        }
    }
    return x;
}

/** One input sample becomes two output samples (even, then odd). */
inline void up (const Design& d, State& s, float x, float& even, float& odd) noexcept
{
    even = chain (d.upDirect, d.numUpDirect, s.upDirect, x);
    odd = chain (d.upDelayed, d.numUpDelayed, s.upDelayed, x);
}

/** Two input samples (even, then odd) become one output sample. */
inline float down (const Design& d, State& s, float even, float odd) noexcept
{
    const auto direct = chain (d.downDirect, d.numDownDirect, s.downDirect, even);
    const auto out = (s.downDelay + direct) * 0.5f;
    s.downDelay = chain (d.downDelayed, d.numDownDelayed, s.downDelayed, odd);
    return out;
}
} // namespace HalfBand
