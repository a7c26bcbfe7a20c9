#pragma once

// Shared by the state and preset tests: a private home folder per test, WAV files made on the spot, and
// helpers that move states through the processor as a host would.

#include "hosting/SetParameter.h"
#include "hosting/FakePlayHead.h"
#include "support/ScratchFolder.h"
#include "support/ScopedFreshHome.h"
#include "support/ScopedWrapperType.h"
#include "engine/processor/PluginProcessor.h"
#include "engine/state/SafeJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace statetest
{
/** Writes a short 16-bit mono WAV file with a decaying tone. */
inline bool writeWav (const juce::File& file, int numSamples = 2000, double sampleRate = 44100.0)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();

    juce::AudioBuffer<float> audio (1, numSamples);
    for (int i = 0; i < numSamples; ++i)
        audio.setSample (0, i, 0.5f * std::sin ((float) i * 0.05f) * (1.0f - (float) i / (float) numSamples));

    std::unique_ptr<juce::OutputStream> stream (new juce::FileOutputStream (file));
    if (! static_cast<juce::FileOutputStream&> (*stream).openedOk())
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 1, 16, {}, 0));
    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, numSamples);
}

/** The host state of a processor as text. */
inline juce::String hostState (TinkerbeatAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()), (int) block.getSize());
}

/** Hands text to the processor as a host would: its UTF-8 bytes and their count, no terminating zero. */
inline void restoreHostState (TinkerbeatAudioProcessor& processor, const juce::String& text)
{
    juce::MemoryBlock block (text.toRawUTF8(), text.getNumBytesAsUTF8());
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

inline void restoreHostState (TinkerbeatAudioProcessor& processor, const juce::MemoryBlock& bytes)
{
    processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
}

/** Applies a preset state object written as JSON text. */
inline void applyText (TinkerbeatAudioProcessor& processor, const juce::String& json)
{
    processor.applyPresetState (SafeJson::parse (json));
}

/** A parameter's value in its own units. */
inline float value (TinkerbeatAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.parameters.getParameter (id);
    return parameter == nullptr ? std::nanf ("") : parameter->convertFrom0to1 (parameter->getValue());
}

/** Sets a parameter in its own units, as a host would. */
inline void set (TinkerbeatAudioProcessor& processor, const juce::String& id, float newValue)
{
    EXPECT_TRUE (setParameter (processor.parameters, id, newValue)) << id;
}

/** Renders blocks as a playing host would from beat 0 and returns the output's peak, or -1 when any sample
    was not a finite number. */
inline float renderedPeak (TinkerbeatAudioProcessor& processor, int numBlocks)
{
    FakePlayHead head;
    processor.setPlayHead (&head);
    processor.setRateAndBufferSizeDetails (44100.0, 512);
    processor.prepareToPlay (44100.0, 512);

    struct Detach
    {
        TinkerbeatAudioProcessor& p;
        ~Detach() { p.setPlayHead (nullptr); }
    } detach { processor };

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    float peak = 0.0f;
    for (int block = 0; block < numBlocks; ++block)
    {
        buffer.clear();
        midi.clear();
        processor.processBlock (buffer, midi);
        head.ppq += 512.0 * 120.0 / (60.0 * 44100.0);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (channel, i)))
                    return -1.0f;
        peak = std::max (peak, buffer.getMagnitude (0, buffer.getNumSamples()));
    }
    return peak;
}

/** Renders a few blocks as a playing host would and reports whether every sample was finite. */
inline bool rendersFinite (TinkerbeatAudioProcessor& processor, int numBlocks = 4)
{
    return renderedPeak (processor, numBlocks) >= 0.0f;
}

} // namespace statetest

namespace statetest
{
/** Puts a processor into a setup that touches every part of the state: parameters of each kind, patterns
    and velocities in several scenes, per-step slots, polymeter geometry, a user sample (or, with an empty
    `userSample`, a slot whose file has gone missing), changed sample settings and a three-entry chain. */
inline void buildRichSetup (TinkerbeatAudioProcessor& processor, const juce::File& userSample)
{
    auto& drums = processor.drumProcessor;

    set (processor, ParamIds::rate, 2.0f);
    set (processor, ParamIds::swing, 0.37f);
    set (processor, ParamIds::arrangerOn, 1.0f);
    set (processor, ParamIds::masterVolume, 1.3f);
    set (processor, ParamIds::masterEqLow, -4.5f);
    set (processor, ParamIds::delayMode, 2.0f);
    set (processor, ParamIds::delayFree, 620.0f);
    set (processor, ParamIds::verbSize, 0.8f);
    set (processor, ParamIds::compRatio, 6.5f);
    set (processor, DrumLanes::paramId (DrumLanes::kick, LaneSuffix::volume), 0.42f);
    set (processor, DrumLanes::paramId (DrumLanes::snare, LaneSuffix::mute), 1.0f);
    set (processor, DrumLanes::paramId (DrumLanes::clap, LaneSuffix::pan), -0.25f);
    set (processor, DrumLanes::paramId (DrumLanes::tom, LaneSuffix::delaySend), 0.6f);
    set (processor, DrumLanes::paramId (DrumLanes::cymbal, LaneSuffix::midiNote), 57.0f);
    set (processor, DrumLanes::paramId (DrumLanes::perc, LaneSuffix::midiChannel), 3.0f);
    set (processor, DrumLanes::paramId (DrumLanes::closedHat, LaneSuffix::audioOut), 3.0f);
    set (processor, DrumLanes::paramId (DrumLanes::openHat, LaneSuffix::audioOut), 8.0f);

    juce::Random random (20240611);
    for (int scene = 0; scene < 4; ++scene)
        for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
            for (int step = 0; step < DrumProcessor::NUM_STEPS; ++step)
            {
                drums.patterns[scene][lane][step] = lane == 1 ? random.nextInt (5) : (random.nextInt (3) == 0 ? 1 : 0);
                drums.velocities[scene][lane][step] = random.nextFloat();
            }

    drums.setLaneStarModeRaw (1, true);
    drums.setSampleIndex (2, 3);
    drums.polymeterOn = true;
    drums.polyPhaseSync = false;
    drums.laneLengthsPerScene[0][5] = 5;
    drums.laneStepsPerScene[0][5] = 7;
    drums.laneLengthsPerScene[2][6] = 12;
    drums.laneStepsPerScene[2][6] = 24;

    if (userSample != juce::File())
        drums.setSlotFromFile (0, 1, userSample);
    else
        drums.setSlotMissing (0, 1, "/Volumes/Studio/Kits/Old Kick.wav");

    auto& slot = drums.slots[0][1];
    slot.pitch = 3.25f;
    slot.fine = -12.5f;
    slot.volumeDb = -3.5f;
    slot.startMs = 12.5f;
    slot.attackMs = 1.5f;
    slot.lengthPercent = 80.0f;
    slot.decayPercent = 25.0f;
    drums.slots[3][0].pitch = -7.0f;

    drums.clearChain();
    drums.setChainSlot (0, 2, 2);
    drums.insertChainSlot (1, 0, 1);
    drums.insertChainSlot (2, 3, 4);
}

/** True when the text has line ends and every one of them is CR LF. */
inline bool hasOnlyCrLfLineEnds (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    const auto numBytes = text.getNumBytesAsUTF8();
    int lineEnds = 0;

    for (size_t i = 0; i < numBytes; ++i)
    {
        if (bytes[i] == '\r' && (i + 1 >= numBytes || bytes[i + 1] != '\n'))
            return false;
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return false;
        lineEnds += bytes[i] == '\n' ? 1 : 0;
    }
    return lineEnds > 0;
}

/** JSON text in one canonical form, so that texts compare whatever their line ends and indentation. */
inline juce::String canonical (const juce::String& json)
{
    return juce::JSON::toString (SafeJson::parse (json), true);
}
} // namespace statetest
