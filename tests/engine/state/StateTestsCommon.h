#pragma once

// Shared by the state and preset tests: a private home folder per test, WAV files made on the spot, and
// helpers that move states through the processor as a host would.

#include "hosting/SetParameter.h"
#include "hosting/FakePlayHead.h"
#include "support/ScratchFolder.h"
#include "support/ScopedFreshHome.h"
#include "support/ScopedWrapperType.h"
#include "support/RichSetup.h"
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
/** Puts a processor into the shared rich setup (RichSetup::build): every part of the state touched, with the
    user sample in the kick's second slot or, with an empty `userSample`, that slot's file gone missing. */
inline void buildRichSetup (TinkerbeatAudioProcessor& processor, const juce::File& userSample)
{
    EXPECT_EQ (RichSetup::build (processor, userSample), juce::StringArray()) << "parameters not set";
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
