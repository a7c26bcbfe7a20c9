#pragma once

#include "engine/dsp/FxVectors.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>

/** The three-band EQ of a lane strip and of the master: a low shelf at 100 Hz, a peak at 1 kHz and a high shelf
    at 8 kHz, Q 0.707 each, designed by the framework and run as transposed direct form II biquads.

    Both channels and all three bands run in one pass over the block, so the filter recurrences overlap instead
    of each waiting on its own previous sample. A band at 0 dB is an exact identity: it is skipped and rests, so
    that it starts from silence when it is turned again. */
class ThreeBandEq
{
public:
    static constexpr size_t kNumBands = 3;

    /** Sets the band gains in dB for the next block; non-finite values count as 0 dB. */
    void setGains (double sampleRate, float lowDb, float midDb, float highDb) noexcept
    {
        using Design = juce::dsp::IIR::ArrayCoefficients<float>;
        constexpr float q = 0.707f;
        const float gains[kNumBands] = { lowDb, midDb, highDb };

        for (size_t band = 0; band < kNumBands; ++band)
        {
            const auto db = std::isfinite (gains[band]) ? gains[band] : 0.0f;
            auto& b = bands[band];

            if (db == 0.0f)
            {
                b = {};
                continue;
            }

            const auto gain = juce::Decibels::decibelsToGain (db, -1000.0f);
            const auto raw = band == 0 ? Design::makeLowShelf (sampleRate, 100.0f, q, gain)
                           : band == 1 ? Design::makePeakFilter (sampleRate, 1000.0f, q, gain)
                                       : Design::makeHighShelf (sampleRate, 8000.0f, q, gain);

            // Stored normalised by a0, as the framework's own filters keep them.
            const auto a0 = 1.0f / raw[3];
            b.active = true;
            b.b0 = raw[0] * a0;
            b.b1 = raw[1] * a0;
            b.b2 = raw[2] * a0;
            b.a1 = raw[4] * a0;
            b.a2 = raw[5] * a0;
        }
    }

    /** Filters a block in place; `right` is null for a mono bus. */
    void process (float* left, float* right, int numSamples) noexcept
    {
        if (! (bands[0].active || bands[1].active || bands[2].active))
            return;

        run (left, right != nullptr ? right : left, numSamples);
    }

    /** Silences every band's memory. */
    void reset() noexcept
    {
        for (auto& b : bands)
            b.s1[0] = b.s1[1] = b.s2[0] = b.s2[1] = 0.0f;
    }

private:
    struct Band
    {
        bool active = false;
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f; // an inactive band is an identity
        float s1[2] {}, s2[2] {};
    };

    /** All bands of both channels in one loop, the channels side by side in two-lane values (each lane does the
        arithmetic of a scalar loop, so a channel comes out the same to the bit, for half the instructions). A
        mono bus passes its channel as both; the right channel's memory then follows the left.
        Coefficients and memory live in locals for the whole block: the output writes could otherwise alias them
        and force a reload on every sample. */
    void run (float* left, float* right, int numSamples) noexcept
    {
        StereoPair b0[kNumBands], b1[kNumBands], b2[kNumBands], a1[kNumBands], a2[kNumBands], s1[kNumBands], s2[kNumBands];

        for (size_t b = 0; b < kNumBands; ++b)
        {
            const auto& f = bands[b];
            b0[b] = stereoPair (f.b0); b1[b] = stereoPair (f.b1); b2[b] = stereoPair (f.b2);
            a1[b] = stereoPair (f.a1); a2[b] = stereoPair (f.a2);
            s1[b] = stereoPair (f.s1[0], f.s1[1]);
            s2[b] = stereoPair (f.s2[0], f.s2[1]);
        }

        for (int i = 0; i < numSamples; ++i)
        {
            auto x = stereoPair (left[i], right[i]);
            for (size_t b = 0; b < kNumBands; ++b)
            {
                const auto y = b0[b] * x + s1[b];
                s1[b] = b1[b] * x - a1[b] * y + s2[b];
                s2[b] = b2[b] * x - a2[b] * y;
                x = y;
            }
            left[i] = x[0];
            right[i] = x[1];
        }

        for (size_t b = 0; b < kNumBands; ++b)
            for (size_t c = 0; c < 2; ++c)
            {
                bands[b].s1[c] = s1[b][c];
                bands[b].s2[c] = s2[b][c];
            }
    }

    std::array<Band, kNumBands> bands {};
};
