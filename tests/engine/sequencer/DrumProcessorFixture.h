#pragma once

#include "hosting/SetParameter.h"
#include "engine/sequencer/DrumProcessor.h"
#include "engine/processor/PluginProcessor.h"
#include "hosting/BareProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

/** A DrumProcessor on the plug-in's real parameter layout, without the rest of the processor, so that a test
    drives the clock and the sample store directly. */
class SequencerHost : public BareProcessor
{
public:
    SequencerHost()
        : tree (*this, nullptr, "PARAMETERS", TinkerbeatAudioProcessor::createParameterLayout()),
          drum (tree)
    {
    }

    /** Sets a parameter in its own units, as the host would. */
    void setParameterValue (const char* id, float value) { EXPECT_TRUE (::setParameter (tree, id, value)) << id; }

    void setRate (int index) { setParameterValue ("drumrate", (float) index); }
    void setSwing (float amount) { setParameterValue ("drumswing", amount); }

    /** Every step of every scene off. */
    void clearPatterns()
    {
        for (auto& scene : drum.patterns)
            for (auto& lane : scene)
                for (auto& step : lane)
                    step = 0;
    }

    /** Only `lane` plays, on each of the 16 steps of scene 0. */
    void playOnlyLaneOnEveryStep (int lane)
    {
        clearPatterns();
        for (int step = 0; step < 16; ++step)
            drum.patterns[0][lane][step] = 1;
    }

    juce::AudioProcessorValueTreeState tree;
    DrumProcessor drum;

};

/** Block start positions of a steady transport. */
inline std::vector<double> steadyBlockStarts (double startBeat, double bpm, double sampleRate, int blockSize, int numBlocks)
{
    std::vector<double> starts;
    const double beatsPerBlock = blockSize * bpm / (sampleRate * 60.0);

    for (int block = 0; block < numBlocks; ++block)
        starts.push_back (startBeat + block * beatsPerBlock);

    return starts;
}

/** The index of every block in which `lane` fired, running the clock (and optionally the arranger) over the
    given block start positions with the transport playing. */
inline std::vector<int> blocksThatFire (DrumProcessor& drum, const std::vector<double>& starts, int lane, bool withArranger = false)
{
    std::vector<int> firing;

    for (size_t block = 0; block < starts.size(); ++block)
    {
        if (withArranger)
            drum.tickArranger (starts[block], true);

        drum.process (true, starts[block], false, false);

        if (drum.newHits[lane])
            firing.push_back ((int) block);
    }

    return firing;
}

/** The first block whose start is at or after each beat, for beats inside the run. */
inline std::vector<int> firstBlocksAtOrAfter (const std::vector<double>& starts, const std::vector<double>& beats)
{
    std::vector<int> blocks;

    for (const auto beat : beats)
        for (size_t block = 0; block < starts.size(); ++block)
            if (starts[block] >= beat)
            {
                blocks.push_back ((int) block);
                break;
            }

    return blocks;
}
