#pragma once

#include "engine/FxVectors.h"

#include <cstddef>

/** 2x up- and down-sampling for the drives. Each direction is a polyphase half-band low-pass made of two chains of
    first-order allpasses, designed with juce::dsp::FilterDesign exactly as juce::dsp::Oversampling designs its
    polyphase IIR mode without maximum quality (transition 0.06 and -70 dB up, 0.075 and -60 dB down). The
    processing is our own: a chunk at a time, both channels in one two-lane value, with the chain lengths fixed at
    compile time so that the whole filter state stays in registers; the framework's oversampler keeps it in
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

/** Both channels' filter memory. */
struct State
{
    StereoPair upDirect[kUpDirect] {}, upDelayed[kUpDelayed] {}, downDirect[kDownDirect] {}, downDelayed[kDownDelayed] {};
    StereoPair downDelay {};
};

template <std::size_t NumStages>
struct Chain
{
    StereoPair a[NumStages];

    explicit Chain (const float (&coefficients)[NumStages]) noexcept
    {
        for (std::size_t n = 0; n < NumStages; ++n)
            a[n] = stereoPair (coefficients[n]);
    }

    /** First-order allpasses (a + z^-1) / (1 + a z^-1) in series, transposed form. */
    StereoPair operator() (StereoPair (&state)[NumStages], StereoPair x) const noexcept
    {
        for (std::size_t n = 0; n < NumStages; ++n)
        {
            const auto y = a[n] * x + state[n];
            state[n] = x - a[n] * y;
            x = y;
        }
        return x;
    }
};

/** Upsamples a chunk. out receives 4 x numSamples floats, interleaved: left and right of the even sample, then
    left and right of the odd one. */
inline void up (const Design& d, State& state, const float* inL, const float* inR, float* out, int numSamples) noexcept
{
    const Chain<kUpDirect> direct (d.upDirect);
    const Chain<kUpDelayed> delayed (d.upDelayed);
    auto s = state;   // a local copy, so the compiler can keep it in registers

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = stereoPair (inL[i], inR[i]);
        const auto even = direct (s.upDirect, x);
        const auto odd = delayed (s.upDelayed, x);
        out[4 * i] = even[0];
        out[4 * i + 1] = even[1];
        out[4 * i + 2] = odd[0];
        out[4 * i + 3] = odd[1];
    }

    state = s;
}

/** Downsamples a chunk laid out as up() writes it: 4 x numSamples floats in, numSamples pairs out. */
inline void down (const Design& d, State& state, const float* in, StereoPair* out, int numSamples) noexcept
{
    const Chain<kDownDirect> direct (d.downDirect);
    const Chain<kDownDelayed> delayed (d.downDelayed);
    const auto half = stereoPair (0.5f);
    auto s = state;

    for (int i = 0; i < numSamples; ++i)
    {
        out[i] = (s.downDelay + direct (s.downDirect, stereoPair (in[4 * i], in[4 * i + 1]))) * half;
        s.downDelay = delayed (s.downDelayed, stereoPair (in[4 * i + 2], in[4 * i + 3]));
    }

    state = s;
}
} // namespace HalfBand
