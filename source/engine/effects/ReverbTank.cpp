/*
 * Builds a stereo reverb from two banks of damped comb filters feeding series allpasses, all
 * carved out of one float buffer that prepare sizes and hands out in order. prepare must run
 * before process or clear, since until then every filter's data pointer is null. setSettings only
 * moves the targets of four linear ramps. process takes a per-sample gliding path while any ramp
 * moves and a chunked, four-combs-at-a-time steady path otherwise. Both paths share the same
 * filter state, so blocks may alternate between them without a break in the tail.
 */
#include "engine/effects/ReverbTank.h"

#include "engine/dsp/FxVectors.h"

namespace
{
// Delay lengths in samples at 44.1 kHz; the right side adds kSpread to each.
constexpr int kCombTunings[] { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
constexpr int kAllpassTunings[] { 556, 441, 341, 225 };
constexpr int kSpread = 23;

constexpr float kInputGain = 0.015f;
constexpr float kWetGain = 3.0f;
constexpr float kDampingScale = 0.4f;

// Integer scaling that truncates, clamped to one sample: at 48 kHz the first left comb gets 1116 *
// 48000 / 44100 = 1214 samples, and its right twin 1139 gives 1239.
int scaled (int tuning, double sampleRate) { return std::max (1, (int) sampleRate * tuning / 44100); }
} // namespace

void ReverbTank::prepare (double sampleRate, const Settings& initial)
{
    // Sizes are summed first so memory is allocated once; the filters then point into it, so
    // nothing may resize memory without redoing the carving below.
    std::size_t total = 0;
    for (int side = 0; side < 2; ++side)
    {
        for (auto t : kCombTunings)
            total += (std::size_t) scaled (t + side * kSpread, sampleRate);
        for (auto t : kAllpassTunings)
            total += (std::size_t) scaled (t + side * kSpread, sampleRate);
    }

    memory.assign (total, 0.0f);
    // Each filter takes the next size floats, in the order left combs, left allpasses, right
    // combs, right allpasses; the sizes match the sum above, so next ends at memory's end.
    auto* next = memory.data();

    for (int side = 0; side < 2; ++side)
    {
        for (int j = 0; j < kCombs; ++j)
        {
            auto& c = combs[side][j];
            c.size = scaled (kCombTunings[j] + side * kSpread, sampleRate);
            c.data = next;
            next += c.size;
        }

        for (int j = 0; j < kAllpasses; ++j)
        {
            auto& a = allpasses[side][j];
            a.size = scaled (kAllpassTunings[j] + side * kSpread, sampleRate);
            a.data = next;
            next += a.size;
        }
    }

    // reset fixes each ramp's 10 ms length at this rate, so it must come before the targets are
    // set.
    for (auto* ramp : { &damping, &feedback, &wetDirect, &wetCross })
        ramp->reset (sampleRate, 0.01);

    setSettings (initial);
    // Jumping each ramp to its target lets the first block run the steady path instead of gliding
    // from old values.
    for (auto* ramp : { &damping, &feedback, &wetDirect, &wetCross })
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());

    // Resets positions and damped values, which assign does not touch.
    clear();
}

void ReverbTank::clear() noexcept
{
    // Memory is zeroed but not freed, so the filters' data pointers stay valid.
    std::fill (memory.begin(), memory.end(), 0.0f);

    for (int side = 0; side < 2; ++side)
    {
        for (auto& c : combs[side])
        {
            c.pos = 0;
            c.last = 0.0f;
        }
        for (auto& a : allpasses[side])
            a.pos = 0;
    }
}

void ReverbTank::setSettings (const Settings& s) noexcept
{
    // Width splits a wet gain of 3 between a side's own sum and the other side's: width 1 gives
    // direct 3 and cross 0, width 0 gives 1.5 each, so both outputs match.
    const auto width = juce::jlimit (0.0f, 1.0f, s.width);
    // Damping 0.5 becomes 0.2: each comb keeps 0.8 of the new read and 0.2 of its last damped
    // value.
    damping.setTargetValue (juce::jlimit (0.0f, 1.0f, s.damping) * kDampingScale);
    feedback.setTargetValue (combFeedback (juce::jlimit (0.0f, 1.0f, s.roomSize)));
    wetDirect.setTargetValue (0.5f * kWetGain * (1.0f + width));
    wetCross.setTargetValue (0.5f * kWetGain * (1.0f - width));
}

void ReverbTank::process (float* left, float* right, int numSamples) noexcept
{
    // Chosen per block: a glide ending mid-block finishes on the gliding path, and the next block
    // goes steady.
    if (damping.isSmoothing() || feedback.isSmoothing() || wetDirect.isSmoothing() || wetCross.isSmoothing())
        processGliding (left, right, numSamples);
    else
        processSteady (left, right, numSamples);
}

void ReverbTank::processGliding (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto input = (left[i] + right[i]) * kInputGain;
        const auto damp = damping.getNextValue();
        const auto keep = 1.0f - damp;
        const auto fb = feedback.getNextValue();
        float out[2] { 0.0f, 0.0f };

        for (int side = 0; side < 2; ++side)
        {
            for (auto& c : combs[side])
            {
                // Reads the sample written size steps ago, low-passes it into last and writes
                // input plus fed-back last in its place; the undamped read goes to the output.
                const auto delayed = c.data[c.pos];
                c.last = delayed * keep + c.last * damp;
                c.data[c.pos] = input + c.last * fb;
                if (++c.pos == c.size)
                    c.pos = 0;
                out[side] += delayed;
            }

            for (auto& a : allpasses[side])
            {
                const auto delayed = a.data[a.pos];
                // Allpass with gain 0.5: the slot keeps input plus half the delayed value, and the
                // output is delayed minus input.
                a.data[a.pos] = out[side] + delayed * 0.5f;
                if (++a.pos == a.size)
                    a.pos = 0;
                out[side] = delayed - out[side];
            }
        }

        const auto direct = wetDirect.getNextValue();
        const auto cross = wetCross.getNextValue();
        left[i] = out[0] * direct + out[1] * cross;
        right[i] = out[1] * direct + out[0] * cross;
    }
}

void ReverbTank::processSteady (float* left, float* right, int numSamples) noexcept
{
    constexpr int kChunk = 256;
    // With no ramp moving the targets are the current values, so they are read once for the whole
    // block.
    const auto damp = damping.getTargetValue();
    const auto keep = 1.0f - damp;
    const auto fb = feedback.getTargetValue();
    const auto direct = wetDirect.getTargetValue();
    const auto cross = wetCross.getTargetValue();

    float input[kChunk];
    // Each side's comb total is built in sum, then replaced in place by its allpass output.
    float sum[2][kChunk];

    // last[k] = keep x[k] + damp last[k - 1], unrolled over four samples: last[k] = sum_j weight[j][k] x[j]
    // + carry[k] last[-1], with weight[j][k] = keep damp^(k - j) for j <= k (else 0) and carry[k] = damp^(k + 1).
    // The four combs of a group run side by side, one per lane, so each coefficient is a broadcast constant.
    FloatQuad weight[4][4], carry[4];

    {
        // With damp 0.2 and keep 0.8, weight[0][1] = 0.16, weight[1][1] = 0.8 and carry[1] = 0.04,
        // so last[1] = 0.8 x[1] + 0.16 x[0] + 0.04 last[-1]: two steps of the recurrence.
        const float power[5] { 1.0f, damp, damp * damp, damp * damp * damp, damp * damp * damp * damp };

        for (int k = 0; k < 4; ++k)
        {
            for (int j = 0; j < 4; ++j)
                weight[j][k] = floatQuad (j <= k ? keep * power[k - j] : 0.0f);
            carry[k] = floatQuad (power[k + 1]);
        }
    }

    for (int start = 0; start < numSamples; start += kChunk)
    {
        const auto length = std::min (kChunk, numSamples - start);
        auto* l = left + start;
        auto* r = right + start;

        for (int t = 0; t < length; ++t)
        {
            input[t] = (l[t] + r[t]) * kInputGain;
            sum[0][t] = sum[1][t] = 0.0f;
        }

        for (int side = 0; side < 2; ++side)
        {
            auto* acc = sum[side];

            // Four combs per pass: their damping recurrences are independent, so they overlap instead of each
            // waiting on its own previous sample.
            for (int group = 0; group < kCombs; group += 4)
            {
                auto* c = combs[side] + group;
                float last[4] { c[0].last, c[1].last, c[2].last, c[3].last };

                for (int done = 0; done < length;)
                {
                    // A stretch ends where the first of the four combs would wrap, so reads and
                    // writes stay contiguous and no slot is read after being written within it.
                    auto stretch = length - done;
                    for (int j = 0; j < 4; ++j)
                        stretch = std::min (stretch, c[j].size - c[j].pos);

                    float* d[4] { c[0].data + c[0].pos, c[1].data + c[1].pos, c[2].data + c[2].pos, c[3].data + c[3].pos };
                    const auto* in = input + done;
                    auto* out = acc + done;

                    int t = 0;
                    auto lastOfEach = floatQuad (last[0], last[1], last[2], last[3]);

                    // Four samples at a time with the damping recursion unrolled over them. Transposed, each lane
                    // is one comb, so every term is a plain multiply by a constant: the same products and sums,
                    // in the same order, as working each comb's four samples from broadcasts.
                    for (; t + 4 <= stretch; t += 4)
                    {
                        FloatQuad delayed[4] { loadQuad (d[0] + t), loadQuad (d[1] + t), loadQuad (d[2] + t), loadQuad (d[3] + t) };
                        // The output takes the undamped reads, as the gliding path does, before
                        // they are overwritten.
                        storeQuad (out + t, loadQuad (out + t) + delayed[0] + delayed[1] + delayed[2] + delayed[3]);

                        auto x0 = delayed[0], x1 = delayed[1], x2 = delayed[2], x3 = delayed[3];
                        transposeQuads (x0, x1, x2, x3); // x0: the first sample of each comb, and so on

                        FloatQuad damped[4];
                        for (int k = 0; k < 4; ++k)
                            damped[k] = weight[0][k] * x0 + weight[1][k] * x1 + weight[2][k] * x2 + weight[3][k] * x3
                                        + carry[k] * lastOfEach;
                        // Lane j of the last damped quad is comb j's value after these four
                        // samples, carried into the next four.
                        lastOfEach = damped[3];

                        transposeQuads (damped[0], damped[1], damped[2], damped[3]); // back to each comb's samples
                        const auto feed = loadQuad (in + t);
                        for (int j = 0; j < 4; ++j)
                            storeQuad (d[j] + t, feed + damped[j] * floatQuad (fb));
                    }

                    // Copied out so the scalar tail resumes from the vector loop, or from the
                    // start when the stretch held fewer than four samples.
                    for (int j = 0; j < 4; ++j)
                        last[j] = lastOfEach[j];

                    for (; t < stretch; ++t)
                    {
                        auto total = out[t];
                        for (int j = 0; j < 4; ++j)
                        {
                            const auto delayed = d[j][t];
                            last[j] = delayed * keep + last[j] * damp;
                            d[j][t] = in[t] + last[j] * fb;
                            total += delayed;
                        }
                        out[t] = total;
                    }

                    done += stretch;
                    // The comb whose remaining room set the stretch lands exactly on its size and
                    // wraps to zero.
                    for (int j = 0; j < 4; ++j)
                    {
                        c[j].pos += stretch;
                        if (c[j].pos == c[j].size)
                            c[j].pos = 0;
                    }
                }

                for (int j = 0; j < 4; ++j)
                    c[j].last = last[j];
            }

            // Allpasses take only the comb sums and feed nothing back, so running them after all
            // combs over the chunk gives the same result as per-sample order.
            for (auto& a : allpasses[side])
            {
                for (int done = 0; done < length;)
                {
                    const auto stretch = std::min (length - done, a.size - a.pos);
                    auto* d = a.data + a.pos;
                    auto* x = acc + done;

                    for (int t = 0; t < stretch; ++t)
                    {
                        const auto delayed = d[t];
                        d[t] = x[t] + delayed * 0.5f;
                        x[t] = delayed - x[t];
                    }

                    done += stretch;
                    a.pos += stretch;
                    if (a.pos == a.size)
                        a.pos = 0;
                }
            }
        }

        for (int t = 0; t < length; ++t)
        {
            l[t] = sum[0][t] * direct + sum[1][t] * cross;
            r[t] = sum[1][t] * direct + sum[0][t] * cross;
        }
    }
}
