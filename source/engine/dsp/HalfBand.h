#pragma once

#include "engine/dsp/FxVectors.h"

#include <cstddef>

/** 2x up- and down-sampling for the drives. Each direction is a polyphase half-band low-pass made of two chains of
    first-order allpasses, designed with juce::dsp::FilterDesign exactly as juce::dsp::Oversampling designs its
    polyphase IIR mode without maximum quality (transition 0.06 and -70 dB up, 0.075 and -60 dB down). The
    processing is our own: both channels and both chains of a direction in one four-lane value, with the chain
    lengths fixed at compile time so that the whole filter state stays in registers; the framework's oversampler keeps it in
    memory, one channel after the other, and costs several times more per sample. */
namespace HalfBand
{
// The lengths of the four chains that the design above produces.
inline constexpr std::size_t kUpDirect = 3, kUpDelayed = 2, kDownDirect = 2, kDownDelayed = 2;

/** Allpass coefficients of the four chains. */
struct Design
{
    float upDirect[kUpDirect] {}, upDelayed[kUpDelayed] {}, downDirect[kDownDirect] {}, downDelayed[kDownDelayed] {};
};

/** The filter design, computed on first use (allocates: call it once from the message thread first). */
const Design& design();

// Both directions run their two chains side by side in one four-lane value: lanes 0 and 1 are the left and right
// channel of the direct chain, lanes 2 and 3 those of the delayed chain. The upsampler's delayed chain is one
// stage shorter than its direct one; its last stage is padded with a = 1, which with a zero state passes its
// input through unchanged (y = x + s, s' = 0 x - s stays 0).
inline constexpr std::size_t kUpStages = kUpDirect, kDownStages = kDownDirect;
static_assert (kUpDelayed + 1 == kUpStages && kDownDelayed == kDownStages, "the lanes are laid out for this design");

/** The downsampler's memory, both channels. */
struct DownState
{
    FloatQuad stages[kDownStages] {};
    StereoPair delayed {};   // the delayed chain's previous output, both channels
};

/** Both channels' filter memory. */
struct State
{
    FloatQuad up[kUpStages] {};
    DownState down;
};

template <std::size_t NumStages>
struct Chain
{
    FloatQuad a[NumStages], b[NumStages];   // b = 1 - a^2

    Chain (const float* direct, const float* delayed, std::size_t numDelayed) noexcept
    {
        for (std::size_t n = 0; n < NumStages; ++n)
        {
            const auto d = n < numDelayed ? delayed[n] : 1.0f;
            a[n] = floatQuad (direct[n], direct[n], d, d);
            b[n] = floatQuad (1.0f) - a[n] * a[n];
        }
    }

    /** First-order allpasses (a + z^-1) / (1 + a z^-1) in series, transposed form. The state update
        s' = x - a y with y = a x + s is computed as (1 - a^2) x - a s: the same value, but the recursion through
        s is one multiply and one add long instead of three dependent operations, which is what limits the speed. */
    FloatQuad operator() (FloatQuad (&state)[NumStages], FloatQuad x) const noexcept
    {
        for (std::size_t n = 0; n < NumStages; ++n)
        {
            const auto y = a[n] * x + state[n];
            state[n] = b[n] * x - a[n] * state[n];
            x = y;
        }
        return x;
    }
};

/** Both directions' chains with their coefficients, built once per run. */
struct Filters
{
    explicit Filters (const Design& d) noexcept
        : up (d.upDirect, d.upDelayed, kUpDelayed), down (d.downDirect, d.downDelayed, kDownDelayed) {}

    Chain<kUpStages> up;
    Chain<kDownStages> down;
};

// One sample at a time, for loops that fuse the oversampler with the stages around it. Callers pass a local copy
// of the state and write it back after the loop, so that the compiler can keep it in registers: a state reached
// through a pointer would have to be reloaded after every store to a float buffer, which might alias it.

/** Upsamples one stereo sample: returns left and right of the even output sample, then left and right of the odd
    one. */
inline FloatQuad upStep (const Filters& f, State& s, StereoPair x) noexcept
{
    return f.up (s.up, floatQuad (x[0], x[1], x[0], x[1]));
}

/** One output pair from an even and an odd input pair, laid out as upStep returns them. */
inline StereoPair downStep (const Filters& f, DownState& s, FloatQuad evenThenOdd) noexcept
{
    const auto filtered = f.down (s.stages, evenThenOdd);
    const auto out = (s.delayed + lowPair (filtered)) * stereoPair (0.5f);
    s.delayed = highPair (filtered);
    return out;
}

/** Upsamples a chunk. out receives 4 x numSamples floats, interleaved: left and right of the even sample, then
    left and right of the odd one. */
inline void up (const Design& d, State& state, const float* inL, const float* inR, float* out, int numSamples) noexcept
{
    const Filters f (d);
    auto s = state;

    for (int i = 0; i < numSamples; ++i)
        storeQuad (out + 4 * i, upStep (f, s, stereoPair (inL[i], inR[i])));

    state = s;
}

/** Downsamples a chunk laid out as up() writes it: 4 x numSamples floats in, numSamples pairs out. */
inline void down (const Design& d, State& state, const float* in, StereoPair* out, int numSamples) noexcept
{
    const Filters f (d);
    auto s = state;

    for (int i = 0; i < numSamples; ++i)
        out[i] = downStep (f, s.down, loadQuad (in + 4 * i));

    state = s;
}
} // namespace HalfBand
