#pragma once

#include "hosting/SetParameter.h"
#include "engine/sequencer/DrumProcessor.h"
#include "engine/processor/PluginProcessor.h"
#include "hosting/BareProcessor.h"
#include "support/BeatSamples.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

/** True when a sequenced step of `lane` is among the last block's hits (a played pad or a MIDI note is not). */
inline bool stepFired (const DrumProcessor& drum, int lane)
{
    for (int i = 0; i < drum.numBlockHits[lane]; ++i)
        if (drum.blockHits[lane][i].sequenced)
            return true;
    return false;
}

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

    void setRate (int index) { setParameterValue (ParamIds::rate, (float) index); }
    void setSwing (float amount) { setParameterValue (ParamIds::swing, amount); }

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

    /** One block of the clock as the audio callback runs it: a fresh list of block hits, then the clock's rules. */
    void runBlock (bool playing, double ppq, bool patchLoadPending, bool patchLanded, int numSamples = 0,
                   double beatsPerSample = 0.0)
    {
        drum.beginBlock();
        drum.process (playing, ppq, patchLoadPending, patchLanded, numSamples, beatsPerSample);
    }

    /** True when a step of `lane` fired in the last block. */
    bool fired (int lane) const { return stepFired (drum, lane); }

    juce::AudioProcessorValueTreeState tree;
    DrumProcessor drum;
};

/** A steady transport played through the clock in blocks of one size. */
struct SteadyRun
{
    double startBeat = 0.0;
    double bpm = 120.0;
    double sampleRate = 44100.0;
    int blockSize = 512;
    int numSamples = 88200;
    bool withArranger = false;
};

/** The sample of every sequenced hit of each lane in a steady run, counted from its first sample. Each block's
    position is derived from the samples played, as a host does. */
inline std::array<std::vector<int>, DrumProcessor::NUM_LANES> hitSamples (DrumProcessor& drum, const SteadyRun& run)
{
    std::array<std::vector<int>, DrumProcessor::NUM_LANES> hits;
    const double beatsPerSample = run.bpm / (60.0 * run.sampleRate);

    for (int start = 0; start < run.numSamples; start += run.blockSize)
    {
        const int length = std::min (run.blockSize, run.numSamples - start);
        const double ppq = run.startBeat + start * beatsPerSample;

        if (run.withArranger)
            drum.tickArranger (ppq, true);

        drum.beginBlock();
        drum.process (true, ppq, false, false, length, beatsPerSample);

        for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
            for (int i = 0; i < drum.numBlockHits[lane]; ++i)
                if (drum.blockHits[lane][i].sequenced)
                    hits[(size_t) lane].push_back (start + drum.blockHits[lane][i].offset);
    }

    return hits;
}

/** Block start positions of a steady transport. */
inline std::vector<double> steadyBlockStarts (double startBeat, double bpm, double sampleRate, int blockSize, int numBlocks)
{
    std::vector<double> starts;
    const double beatsPerBlock = blockSize * bpm / (sampleRate * 60.0);

    for (int block = 0; block < numBlocks; ++block)
        starts.push_back (startBeat + block * beatsPerBlock);

    return starts;
}

/** The index of every block in which `lane` fired, running the clock (and optionally the arranger) at the
    given positions with the transport playing: blocks without a length, so only their first sample counts. */
inline std::vector<int> blocksThatFire (DrumProcessor& drum, const std::vector<double>& starts, int lane, bool withArranger = false)
{
    std::vector<int> firing;

    for (size_t block = 0; block < starts.size(); ++block)
    {
        if (withArranger)
            drum.tickArranger (starts[block], true);

        drum.beginBlock();
        drum.process (true, starts[block], false, false);

        if (stepFired (drum, lane))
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
