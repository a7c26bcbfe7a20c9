#pragma once

#include "hosting/SetParameter.h"

#include <gtest/gtest.h>
#include "engine/processor/PluginProcessor.h"
#include "hosting/FakePlayHead.h"
#include "support/ScopedWrapperType.h"

#include <vector>

/** One MIDI event with its position in the whole render. */
struct RenderedMidi
{
    juce::MidiMessage message;
    int sample;
};

/** Builds the processor, gives it a fake play head, prepares it and renders blocks into one long buffer while
    collecting the MIDI it sends, so a test reads as "given this pattern and tempo, these hits at these samples". */
class EngineHarness
{
public:
    explicit EngineHarness (double sampleRateToUse = 44100.0, int blockSizeToUse = 512,
                            juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Undefined)
        : wrapperChoice (wrapper), sampleRate (sampleRateToUse), blockSize (blockSizeToUse)
    {
        processor.setPlayHead (&playHead);
    }

    ~EngineHarness() { processor.setPlayHead (nullptr); }

    /** Enables the output buses whose indexes are given (the main bus is always on), then prepares. */
    void prepare (std::initializer_list<int> extraOutputs = {}, bool monoMain = false)
    {
        auto layout = processor.getBusesLayout();
        layout.outputBuses.getReference (0) = monoMain ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        for (int bus : extraOutputs)
            layout.outputBuses.getReference (bus) = juce::AudioChannelSet::stereo();
        processor.setBusesLayout (layout);

        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        midiBlock.ensureSize (4096); // hosts hand the plug-in a buffer with room reserved
    }

    /** Sets a parameter in its own units, as a host would. */
    void set (const juce::String& id, float value) { EXPECT_TRUE (setParameter (processor.parameters, id, value)) << id; }

    /** Renders blocks and appends them to `output`, advancing the play head while it plays. */
    void render (int numBlocks, int samplesPerBlock = -1)
    {
        const auto n = samplesPerBlock > 0 ? samplesPerBlock : blockSize;
        const auto numChannels = processor.getTotalNumOutputChannels();
        juce::AudioBuffer<float> block (numChannels, n);

        // Grown once per call, so that renders in one-sample blocks do not copy the output at every block.
        output.setSize (numChannels, renderedSamples + numBlocks * n, true, true);

        for (int b = 0; b < numBlocks; ++b)
        {
            midiBlock.clear();
            for (const auto& [event, offset] : pendingMidiIn)
                midiBlock.addEvent (event, offset);
            pendingMidiIn.clear();

            processor.processBlock (block, midiBlock);

            for (const auto metadata : midiBlock)
                midiOut.push_back ({ metadata.getMessage(), renderedSamples + metadata.samplePosition });

            append (block);
            renderedSamples += n;

            // Like a host, derive the position from the samples played rather than summing per-block steps.
            if (playHead.playing)
            {
                playedWhilePlaying += n;
                playHead.ppq = startPpq + (double) playedWhilePlaying * playHead.bpm / (60.0 * sampleRate);
            }
        }
    }

    /** Moves the play head to a beat; later blocks count from there. */
    void locate (double ppq)
    {
        startPpq = playHead.ppq = ppq;
        playedWhilePlaying = 0;
    }

    /** Queues a MIDI message for the next block's input, at a sample of that block. */
    void sendMidi (const juce::MidiMessage& message, int offset = 0) { pendingMidiIn.push_back ({ message, offset }); }

    /** A channel of everything rendered so far (channel 0 is the main bus's left). */
    const float* channel (int index) const { return output.getReadPointer (index); }

    /** Index of the first sample at or after `from` whose magnitude exceeds `threshold`, or -1. */
    int firstSoundAfter (int from, float threshold = 1.0e-4f, int channelIndex = 0) const
    {
        for (int i = std::max (from, 0); i < renderedSamples; ++i)
            if (std::abs (output.getSample (channelIndex, i)) > threshold)
                return i;
        return -1;
    }

    /** Replaces a slot's audio with a constant level, so gains can be read straight off the output. */
    void loadConstantSample (int lane, int slot, float level, int numSamples, int numChannels = 1, double rate = 44100.0)
    {
        juce::AudioBuffer<float> audio (numChannels, numSamples);
        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::fill (audio.getWritePointer (c), level, numSamples);

        const juce::ScopedLock lock (processor.drumProcessor.sampleLock);
        auto& target = processor.drumProcessor.slots[lane][slot];
        target.audio = SampleAudio (std::move (audio));
        target.sourceSampleRate = rate;
    }

    /** Clears every step of every lane in every scene. */
    void clearPattern()
    {
        for (auto& scene : processor.drumProcessor.patterns)
            for (auto& lane : scene)
                for (auto& step : lane)
                    step = 0;
    }

private:
    ScopedWrapperType wrapperChoice; // must come before `processor`

public:
    TinkerbeatAudioProcessor processor;
    FakePlayHead playHead;
    double sampleRate;
    int blockSize;
    juce::AudioBuffer<float> output;
    std::vector<RenderedMidi> midiOut;
    int renderedSamples = 0;

private:
    void append (const juce::AudioBuffer<float>& block)
    {
        for (int c = 0; c < block.getNumChannels(); ++c)
            output.copyFrom (c, renderedSamples, block, c, 0, block.getNumSamples());
    }

    juce::MidiBuffer midiBlock;
    std::vector<std::pair<juce::MidiMessage, int>> pendingMidiIn;
    double startPpq = 0.0;
    juce::int64 playedWhilePlaying = 0;
};
