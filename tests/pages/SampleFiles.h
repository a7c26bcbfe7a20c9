#pragma once

#include "support/CraftedWav.h"
#include "support/ScratchFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

/** The files a user might pick in a sample chooser, made in a scratch folder: a good WAV, one that is not a WAV
    file, an empty one, one cut short of the data its header claims, one whose structure runs past its end, a
    valid one in an encoding this app does not read, one over the 50 MiB limit and one that is not there. */
struct ChosenSampleFiles
{
    ChosenSampleFiles()
    {
        writeTone (good, 4410, 0.02f);
        writeTone (other, 8820, 0.05f);
        broken.replaceWithText ("RIFF but not really a wave file");
        empty.create();
        writeHeaderOnly (cutShort, 4410);
        writeHeaderOnly (huge, 60 * 1024 * 1024 / 4, true); // mono floats: 60 MiB decoded, from a file of 30 MiB

        using namespace CraftedWav;
        // A list before the audio that claims more than the rest of the file: no audio can follow it.
        write (listPastEnd, file ({ { "fmt ", format (1, 1, 44100, 16) },
                                    { "LIST", Bytes().id ("adtl").id ("labl").u32 (8).u32 (1).text ("kick").block(), 1000 },
                                    { "data", pcm16 (1, 100) } }));
        write (doubleFloats, file ({ { "fmt ", format (3, 1, 44100, 64) }, { "data", Bytes().zeros (800).block() } }));
    }

    /** A mono 16-bit sine at 44.1 kHz whose phase moves by `step` per sample. */
    static void writeTone (const juce::File& file, int numSamples, float step)
    {
        juce::AudioBuffer<float> audio (1, numSamples);
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (0, i, 0.8f * std::sin ((float) i * step));
        writeMonoWav (file, audio);
    }

    /** A mono 16-bit drum-like hit at 44.1 kHz: a falling sine under a fast decay, with a little noise. */
    static void writeHit (const juce::File& file, int numSamples)
    {
        juce::Random noise (7);
        juce::AudioBuffer<float> audio (1, numSamples);
        double phase = 0.0;
        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = (double) i / 44100.0;
            phase += juce::MathConstants<double>::twoPi * (50.0 + 120.0 * std::exp (-t * 30.0)) / 44100.0;
            const auto envelope = std::exp (-t * 9.0);
            audio.setSample (0, i, (float) (envelope * (0.85 * std::sin (phase) + 0.1 * (noise.nextDouble() * 2.0 - 1.0))));
        }
        writeMonoWav (file, audio);
    }

    /** Replaces the file with the first channel of the audio, as a 16-bit WAV at 44.1 kHz. */
    static void writeMonoWav (const juce::File& file, const juce::AudioBuffer<float>& audio)
    {
        file.deleteFile();
        auto stream = file.createOutputStream();
        ASSERT_NE (stream, nullptr);

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.release(), 44100.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);

        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    /** A PCM header claiming `frames` mono 16-bit frames, with no data behind it; or, `withSilence`, with those frames
        as a hole in the file that reads as zeros and takes no room on the disk. */
    static void writeHeaderOnly (const juce::File& file, juce::int64 frames, bool withSilence = false)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        const auto bytes = (int) (frames * 2);
        out.write ("RIFF", 4);
        out.writeInt (36 + bytes);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort (1);
        out.writeInt (44100);
        out.writeInt (44100 * 2);
        out.writeShort (2);
        out.writeShort (16);
        out.write ("data", 4);
        out.writeInt (bytes);

        if (withSilence)
        {
            ASSERT_TRUE (out.setPosition (44 + bytes - 1));
            out.writeByte (0);
        }
    }

    ScratchFolder folder { "chosen-samples" };
    const juce::File good = folder.file ("Good Kick.wav");
    const juce::File other = folder.file ("A rather long sample file name.wav");
    const juce::File broken = folder.file ("broken.wav");
    const juce::File empty = folder.file ("empty.wav");
    const juce::File cutShort = folder.file ("cut short.wav");
    const juce::File huge = folder.file ("huge.wav");
    const juce::File listPastEnd = folder.file ("list past end.wav");
    const juce::File doubleFloats = folder.file ("doubles.wav");
    const juce::File gone = folder.file ("gone.wav");
};

/** Everything of the 32 slots that a load could change, to prove that a refused or targeted load touched nothing else. */
inline std::vector<juce::String> describeSlots (const DrumProcessor& drums)
{
    std::vector<juce::String> lines;
    for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
        for (int slot = 0; slot < DrumProcessor::NUM_SLOTS; ++slot)
        {
            const auto& s = drums.slots[lane][slot];
            lines.push_back (juce::String (lane) + "/" + juce::String (slot) + " " + s.name + " " + s.sourcePath + " "
                             + juce::String ((juce::int64) s.audioGeneration) + (s.missing ? " missing" : ""));
        }
    return lines;
}
