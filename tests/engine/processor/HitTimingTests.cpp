// Every hit sounds on its own sample whatever the host's block size: in the audio, in the MIDI out, and for
// MIDI notes coming in.

#include "support/AllocationCounter.h"
#include "support/BeatSamples.h"
#include "support/BufferDifference.h"
#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
constexpr int kBeat = 22050; // samples per beat at 120 BPM and 44.1 kHz

/** A harness on the Default preset, as the processor applies it when built. */
struct DefaultPreset : EngineHarness
{
    explicit DefaultPreset (int block) : EngineHarness (44100.0, block) {}
};

std::vector<int> noteSamples (const EngineHarness& h, bool on)
{
    std::vector<int> samples;
    for (const auto& event : h.midiOut)
        if (on ? event.message.isNoteOn() : event.message.isNoteOff())
            samples.push_back (event.sample);
    return samples;
}

/** A pattern set up on a fresh harness, rendered over `numSamples` in blocks of one size. */
struct Pattern
{
    const char* what;
    std::function<void (EngineHarness&)> setUp;
    std::vector<double> noteBeats; // the beats of its MIDI notes, every lane together
};

EngineHarness& renderPattern (EngineHarness& h, const Pattern& pattern, int numSamples)
{
    pattern.setUp (h);
    h.prepare();
    h.render (numSamples / h.blockSize);
    return h;
}

/** Closed hats on every 16th with swing 0.6: the second of each pair 0.075 beats late. */
const Pattern kSwungHats {
    "swung hats",
    [] (EngineHarness& h)
    {
        h.clearPattern();
        for (int step = 0; step < 16; ++step)
            h.processor.drumProcessor.patterns[0][3][step] = 1;
        h.processor.drumProcessor.patterns[0][0][0] = 1;
        h.set (ParamIds::swing, 0.6f);
    },
    { 0, 0, 0.325, 0.5, 0.825, 1, 1.325, 1.5, 1.825, 2, 2.325, 2.5, 2.825, 3, 3.325, 3.5, 3.825 }
};

/** Polymeter with phase sync: a kick in five steps and a snare in three over one beat, a hat in 16ths. */
const Pattern kPolymeter {
    "polymeter",
    [] (EngineHarness& h)
    {
        auto& dp = h.processor.drumProcessor;
        h.clearPattern();
        dp.polymeterOn = true;
        for (int step = 0; step < 5; ++step)
            dp.patterns[0][0][step] = 1;
        for (int step = 0; step < 3; ++step)
            dp.patterns[0][1][step] = 1;
        dp.patterns[0][3][2] = 1;
        dp.laneStepsPerScene[0][0] = 5;
        dp.laneLengthsPerScene[0][0] = 4;
        dp.laneStepsPerScene[0][1] = 3;
        dp.laneLengthsPerScene[0][1] = 4;
    },
    { 0, 0, 0.2, 1.0 / 3, 0.4, 0.5, 0.6, 2.0 / 3, 0.8, 1, 1, 1.2, 4.0 / 3, 1.4, 1.6, 5.0 / 3, 1.8, 2, 2, 2.2, 7.0 / 3, 2.4,
      2.6, 8.0 / 3, 2.8, 3, 3, 3.2, 10.0 / 3, 3.4, 3.6, 11.0 / 3, 3.8 }
};
} // namespace

TEST (HitTiming, DefaultKicksStartOnTheirBeatsInTheAudioAndTheMidiOut)
{
    for (const int block : { 1, 64, 512, 4096 })
    {
        DefaultPreset h (block);
        h.processor.drumProcessor.slots[0][0].lengthPercent = 20.0f; // about 0.28 s, so each kick stands alone
        h.prepare();
        h.render ((4 * kBeat + 2048) / block + 1);

        const std::vector<int> beats { 0, kBeat, 2 * kBeat, 3 * kBeat, 4 * kBeat };
        EXPECT_EQ (noteSamples (h, true), beats) << "blocks of " << block;

        // A note ends 50 ms after the end of the block in which it starts.
        std::vector<int> ends;
        for (const auto beat : beats)
            if (const auto end = (beat / block + 1) * block + 2205; end < h.renderedSamples)
                ends.push_back (end);
        EXPECT_EQ (noteSamples (h, false), ends) << "blocks of " << block;

        // The kick's first sample is silent and its second is not, so each kick is the first one moved to its
        // beat to the sample, with silence just before it.
        ASSERT_NE (h.channel (0)[1], 0.0f);
        for (size_t k = 1; k < beats.size(); ++k)
        {
            EXPECT_EQ (h.channel (0)[beats[k] - 1], 0.0f) << "kick " << k << ", blocks of " << block;
            for (int i = 0; i < 2048; ++i)
                ASSERT_NEAR (h.channel (0)[beats[k] + i], h.channel (0)[i], 1.0e-6f) << "kick " << k << " + " << i << ", blocks of " << block;
        }
    }
}

TEST (HitTiming, MidiNoteInSoundsFromItsOwnSample)
{
    const struct { int prepared, hostBlock, offset; } cases[] = {
        { 512, 512, 300 }, { 4096, 4096, 300 }, { 64, 64, 63 },
        { 256, 1024, 700 }, // a host block longer than announced, rendered in pieces: the note is in the third
    };

    for (const auto& c : cases)
        for (const bool playing : { false, true })
        {
            EngineHarness h (44100.0, c.prepared);
            h.clearPattern();
            h.loadConstantSample (1, 0, 0.5f, 2000);
            h.prepare();
            h.playHead.playing = playing;

            h.render (2, c.hostBlock);
            const auto blockStart = h.renderedSamples;
            h.sendMidi (juce::MidiMessage::noteOn (10, 38, (juce::uint8) 100), c.offset);
            h.render (2, c.hostBlock);

            EXPECT_EQ (h.firstSoundAfter (0), blockStart + c.offset) << c.hostBlock << "/" << c.offset << (playing ? ", playing" : "");
            EXPECT_EQ (h.processor.drumProcessor.hitCounters[1].load(), 1);
        }
}

TEST (HitTiming, SwungAndPolymeterPatternsGiveTheSameOnsetsWhateverTheBlockSize)
{
    for (const auto* pattern : { &kSwungHats, &kPolymeter })
    {
        EngineHarness finest (44100.0, 1);
        renderPattern (finest, *pattern, 4 * kBeat);
        EXPECT_EQ (noteSamples (finest, true), samplesOfBeats (pattern->noteBeats)) << pattern->what;

        for (const int block : { 64, 512, 4096 })
        {
            EngineHarness h (44100.0, block);
            renderPattern (h, *pattern, 4 * kBeat);
            EXPECT_EQ (noteSamples (h, true), noteSamples (finest, true)) << pattern->what << ", blocks of " << block;
            EXPECT_EQ (largestDifference (h.output, finest.output), 0.0f) << pattern->what << ", blocks of " << block;
        }
    }
}

TEST (HitTiming, RendersInSmallAndLargeBlocksAreEqualSampleBySample)
{
    // Every lane of the built-in kit, retriggers of long sounds, swing, accents and a lane routed to output 2.
    auto setUp = [] (EngineHarness& h)
    {
        const char* rows[8] = { "x..x..x...x..x..", "....x.......x..x", "......x.......x.", "xxxxxxxxxxxxxxxx",
                                "..x.x.....x.x...", ".x..x....x...x..", "x.x.x.x.x.x.x.x.", "x.......x......." };
        auto& dp = h.processor.drumProcessor;
        for (int lane = 0; lane < 8; ++lane)
            for (int step = 0; step < 16; ++step)
            {
                dp.patterns[0][lane][step] = rows[lane][step] == 'x' ? 1 : 0;
                dp.velocities[0][lane][step] = step % 4 == 0 ? 1.0f : 0.6f;
            }
        h.set (ParamIds::swing, 0.3f);
        h.set (DrumLanes::paramId (DrumLanes::tom, LaneSuffix::audioOut), 1.0f);
        h.set (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::drive), 0.5f);
        h.set (DrumLanes::paramId (DrumLanes::snare, LaneSuffix::drive), 0.8f);
        h.set (DrumLanes::paramId (DrumLanes::snare, LaneSuffix::delaySend), 0.4f);
        h.set (DrumLanes::paramId (DrumLanes::clap, LaneSuffix::verbSend), 0.5f);
        h.set (ParamIds::masterComp, 0.6f);
        h.set (ParamIds::masterComp, 0.6f);
    };

    auto render = [&] (int block)
    {
        auto h = std::make_unique<EngineHarness> (44100.0, block);
        setUp (*h);
        h->prepare ({ 1 });
        h->render (86 * 2048 / block); // eight beats, rounded down to whole large blocks
        return h;
    };

    const auto small = render (64);
    const auto large = render (2048);
    ASSERT_EQ (small->renderedSamples, large->renderedSamples);
    ASSERT_GT (small->output.getMagnitude (0, 0, small->renderedSamples), 0.1f);
    ASSERT_GT (small->output.getMagnitude (2, 0, small->renderedSamples), 0.1f);

    // The effects read their settings once per block and may round differently; nothing else differs.
    EXPECT_LT (largestDifference (small->output, large->output), 1.0e-6f);
    EXPECT_EQ (noteSamples (*small, true), noteSamples (*large, true));
}

TEST (HitTiming, HitsInsideBlocksAndNotesAtTheirSamplesNeverAllocate)
{
    EngineHarness h (44100.0, 2048);
    auto& dp = h.processor.drumProcessor;
    dp.polymeterOn = true;
    for (int scene = 0; scene < 2; ++scene)
        for (int lane = 0; lane < 8; ++lane)
        {
            for (int step = 0; step < 32; ++step)
                dp.patterns[scene][lane][step] = 1;
            dp.laneStepsPerScene[scene][lane] = 32 - lane - scene;
            dp.laneLengthsPerScene[scene][lane] = 1 + lane;
        }
    dp.insertChainSlot (1, 1, 1); // a scene change inside every fifth block or so
    h.set (ParamIds::rate, 0.0f);
    h.set (ParamIds::arrangerOn, 1.0f);
    h.set (ParamIds::swing, 0.4f);
    h.playHead.bpm = 240.0; // the kick's steps 43 samples apart: more hits per block than its list holds
    h.prepare();

    juce::AudioBuffer<float> block (2, 4096);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);

    std::size_t allocations = 0;
    for (int b = 0; b < 200; ++b)
    {
        midi.clear();
        for (int note = 0; note < 40; ++note)
            midi.addEvent (juce::MidiMessage::noteOn (10, 36 + note % 14, (juce::uint8) 90), (note * 97 + b) % 4096);

        const AllocationCounterScope counter;
        h.processor.processBlock (block, midi); // in two pieces of the announced 2048
        allocations += counter.count();
        h.playHead.ppq += 4096 * 240.0 / (60.0 * 44100.0);
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (std::isfinite (block.getMagnitude (0, 4096)));
}
