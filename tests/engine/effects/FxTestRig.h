#pragma once

#include "hosting/SetParameter.h"

#include <gtest/gtest.h>
#include "engine/effects/FxSection.h"
#include "engine/processor/PluginProcessor.h"
#include "hosting/BareProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <functional>
#include <vector>

/** A bare processor that only carries the plug-in's parameter tree, so the effects section can be driven alone. */
using FxTreeHost = BareProcessor;

/** Two channels of rendered audio. */
struct FxRender
{
    std::vector<float> left, right;

    float peak (int from, int to) const
    {
        float m = 0.0f;
        for (int i = from; i < to; ++i)
            m = std::max ({ m, std::abs (left[(size_t) i]), std::abs (right[(size_t) i]) });
        return m;
    }

    int firstNonZero (const std::vector<float>& x, int from = 0) const
    {
        for (size_t i = (size_t) from; i < x.size(); ++i)
            if (x[i] != 0.0f)
                return (int) i;
        return -1;
    }

    bool allFinite() const
    {
        for (size_t i = 0; i < left.size(); ++i)
            if (! std::isfinite (left[i]) || ! std::isfinite (right[i]))
                return false;
        return true;
    }
};

/** The effects section on the plug-in's real parameter layout, run block by block in the processor's order:
    beginBlock, lane drive and sends, master sends, returns, master drive, compressor. The main bus receives
    only what the section adds to it, unless a test puts the lane's dry signal there too. */
class FxRig
{
public:
    /** Fills one lane's stereo block; `start` is the absolute sample index of the block's first sample. */
    using LaneSource = std::function<void (juce::AudioBuffer<float>& lane, int start, int numSamples)>;

    explicit FxRig (double sampleRate = 44100.0, int blockSize = 512) : rate (sampleRate), block (blockSize)
    {
        fx.prepare (sampleRate, blockSize);
    }

    /** Sets a parameter through its parameter object, as the host would. */
    void set (const juce::String& id, float value) { EXPECT_TRUE (setParameter (tree, id, value)) << id; }

    /** Writes the raw value directly, bypassing the range; for values a host could smuggle in. */
    void setRaw (const juce::String& id, float value) { tree.getRawParameterValue (id)->store (value); }

    /** Renders numSamples in blocks. The lane source feeds `lane` (drive, then sends at sendGain); the lane sum
        that keys the Ducked reverb is that same signal unless keySource is given. */
    FxRender render (int numSamples, const LaneSource& source, int lane = 0, float sendGain = 1.0f,
                     const LaneSource& keySource = {})
    {
        FxRender out;
        out.left.reserve ((size_t) numSamples);
        out.right.reserve ((size_t) numSamples);

        juce::AudioBuffer<float> laneBuffer (2, block), main (mainChannels, block), laneSum (2, block);

        for (int start = 0; start < numSamples; start += block)
        {
            const auto n = std::min (block, numSamples - start);
            laneBuffer.clear();
            main.clear();
            laneSum.clear();

            fx.beginBlock (n);

            if (source)
            {
                source (laneBuffer, start, n);
                fx.applyDrive (laneBuffer, lane, n);
                fx.addToSends (laneBuffer, lane, sendGain, n);
                for (int c = 0; c < 2; ++c)
                    laneSum.copyFrom (c, 0, laneBuffer, c, 0, n);
            }

            if (keySource)
            {
                laneSum.clear();
                keySource (laneSum, start, n);
            }

            if (addDryToMain && source)
                for (int c = 0; c < mainChannels; ++c)
                    main.addFrom (c, 0, laneBuffer, c, 0, n);

            fx.addMasterToSends (main, mainChannels, n);
            fx.processReturns (main, mainChannels, n, bpm, soundOn, laneSum);
            fx.applyMasterDrive (main, mainChannels, n);
            fx.applyComp (main, mainChannels, n);

            for (int i = 0; i < n; ++i)
            {
                out.left.push_back (main.getSample (0, i));
                out.right.push_back (main.getSample (mainChannels > 1 ? 1 : 0, i));
            }
        }

        return out;
    }

    /** A unit impulse on both channels at sample `at`. */
    static LaneSource impulseAt (int at, float value = 1.0f)
    {
        return [at, value] (juce::AudioBuffer<float>& b, int start, int n)
        {
            if (at >= start && at < start + n)
                for (int c = 0; c < 2; ++c)
                    b.setSample (c, at - start, value);
        };
    }

    /** A sine of the given amplitude and frequency on both channels, from sample `from` to `to`. */
    LaneSource sine (float amplitude, double hz, int from = 0, int to = 1 << 30) const
    {
        return [amplitude, hz, from, to, r = rate] (juce::AudioBuffer<float>& b, int start, int n)
        {
            for (int i = 0; i < n; ++i)
            {
                const auto t = start + i;
                if (t < from || t >= to)
                    continue;
                const auto v = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * t / r);
                b.setSample (0, i, v);
                b.setSample (1, i, v);
            }
        };
    }

    /** A constant on both channels from sample `from` to `to`. */
    static LaneSource constant (float value, int from = 0, int to = 1 << 30)
    {
        return [value, from, to] (juce::AudioBuffer<float>& b, int start, int n)
        {
            for (int i = 0; i < n; ++i)
                if (start + i >= from && start + i < to)
                    for (int c = 0; c < 2; ++c)
                        b.setSample (c, i, value);
        };
    }

    double rate;
    int block;
    int mainChannels = 2;
    double bpm = 120.0;
    bool soundOn = true;
    bool addDryToMain = false;

    FxTreeHost host;
    juce::AudioProcessorValueTreeState tree { host, nullptr, "PARAMETERS",
                                              TinkerbeatAudioProcessor::createParameterLayout() };
    FxSection fx { tree };
};
