#include "support/EngineHarness.h"

#include <gtest/gtest.h>

namespace
{
/** A harness whose kick plays the given steps of scene 0 and nothing else. */
struct KickPattern : EngineHarness
{
    KickPattern (std::initializer_list<int> steps, int block = 512) : EngineHarness (44100.0, block)
    {
        clearPattern();
        for (int step : steps)
            processor.drumProcessor.patterns[0][0][step] = 1;
        prepare();
    }

    std::vector<RenderedMidi> notes (bool on) const
    {
        std::vector<RenderedMidi> found;
        for (const auto& event : midiOut)
            if (on ? event.message.isNoteOn() : event.message.isNoteOff())
                found.push_back (event);
        return found;
    }
};

/** The sample on which step k of a 16th-note bar starts at 120 BPM and 44.1 kHz: the first at or after its time. */
int sampleOfStep (int step)
{
    return (int) std::ceil (step * 5512.5);
}
} // namespace

TEST (MidiOut, NotesStartOnTheirStepAndEndFiftyMillisecondsAfterTheirBlock)
{
    for (int block : { 512, 128, 2048, 3000 })
    {
        KickPattern h ({ 0, 3 }, block);
        h.render (48000 / block + 2);

        const auto ons = h.notes (true);
        const auto offs = h.notes (false);
        ASSERT_EQ (ons.size(), 2u) << block;
        ASSERT_GE (offs.size(), 2u) << block;

        for (size_t i = 0; i < 2; ++i)
        {
            const auto start = sampleOfStep (i == 0 ? 0 : 3);
            EXPECT_EQ (ons[i].sample, start) << block;
            EXPECT_EQ (ons[i].message.getChannel(), 10);
            EXPECT_EQ (ons[i].message.getNoteNumber(), 36);
            // The countdown starts after the note's own block: 2205 samples after the next block begins.
            EXPECT_EQ (offs[i].sample, (start / block + 1) * block + 2205) << block;
        }
    }
}

TEST (MidiOut, VelocityFollowsFaderAndStepButNeverReachesZero)
{
    const struct { float fader; float stepVelocity; int midiVelocity; } cases[] = {
        { 0.7f, 1.0f, 89 },    // fader gain 0.7
        { 1.0f, 0.8f, 102 },   // fader gain 2.0 counts as 1
        { 1.0f, 0.001f, 1 },
        { 0.0f, 1.0f, 1 },
    };

    for (const auto& c : cases)
    {
        KickPattern h ({ 0 });
        h.set (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::volume), c.fader);
        h.processor.drumProcessor.velocities[0][0][0] = c.stepVelocity;
        h.render (2);
        const auto ons = h.notes (true);
        ASSERT_EQ (ons.size(), 1u);
        EXPECT_EQ (ons[0].message.getVelocity(), c.midiVelocity) << c.fader << " " << c.stepVelocity;
    }
}

TEST (MidiOut, OpenNotesEndOnRetriggerStopAndSwitchOff)
{
    {   // At 1/32 and 240 BPM the next hit comes before the 50 ms are over: the old note ends at the new note's block.
        KickPattern h ({ 0, 1 });
        h.playHead.bpm = 240.0;
        h.set (ParamIds::rate, 0.0f);
        h.render (12);
        const auto ons = h.notes (true);
        const auto offs = h.notes (false);
        ASSERT_EQ (ons.size(), 2u);
        EXPECT_EQ (offs[0].sample, ons[1].sample);
    }
    {   // Transport stop.
        KickPattern h ({ 0 });
        h.render (2);
        h.playHead.playing = false;
        const auto stopAt = h.renderedSamples;
        h.render (1);
        const auto offs = h.notes (false);
        ASSERT_EQ (offs.size(), 1u);
        EXPECT_EQ (offs[0].sample, stopAt);
    }
    {   // MIDI out switched off.
        KickPattern h ({ 0 });
        h.render (2);
        h.set (ParamIds::midiOut, 0.0f);
        const auto offAt = h.renderedSamples;
        h.render (1);
        const auto offs = h.notes (false);
        ASSERT_EQ (offs.size(), 1u);
        EXPECT_EQ (offs[0].sample, offAt);
    }
}

TEST (MidiOut, SilentLanesAndChannelOffSendNothing)
{
    {
        KickPattern h ({ 0 });
        h.set (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::mute), 1.0f);
        h.render (4);
        EXPECT_TRUE (h.midiOut.empty());
    }
    {   // Channel "Off" sends no new note but still ends one left open from before.
        KickPattern h ({ 0, 1 });
        h.set (ParamIds::rate, 0.0f);
        h.render (2);
        ASSERT_EQ (h.notes (true).size(), 1u);
        h.set (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::midiChannel), 0.0f);
        h.render (10);
        EXPECT_EQ (h.notes (true).size(), 1u);
        EXPECT_EQ (h.notes (false).size(), 1u);
    }
}

TEST (MidiIn, NoteOnsTriggerEveryLaneOnTheirNoteAndAreConsumed)
{
    EngineHarness h;
    h.clearPattern();
    h.set (DrumLanes::paramId (DrumLanes::clap, LaneSuffix::midiNote), 42.0f); // clap and closed hat now share note 42
    h.prepare();
    h.playHead.playing = false;

    auto& dp = h.processor.drumProcessor;
    h.sendMidi (juce::MidiMessage::noteOn (3, 38, (juce::uint8) 100));
    h.sendMidi (juce::MidiMessage::noteOn (1, 42, (juce::uint8) 64));
    h.sendMidi (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 0)); // velocity 0 is a note-off
    h.sendMidi (juce::MidiMessage::controllerEvent (1, 7, 100));
    h.render (1);

    EXPECT_EQ (dp.hitCounters[1].load(), 1);
    EXPECT_NEAR (dp.voiceVelocities[1], 100.0f / 127.0f, 1.0e-6f);
    EXPECT_EQ (dp.hitCounters[2].load(), 1);
    EXPECT_EQ (dp.hitCounters[3].load(), 1);
    EXPECT_EQ (dp.hitCounters[0].load(), 0);
    EXPECT_TRUE (h.midiOut.empty()); // nothing passes through and live hits are never echoed
    EXPECT_GT (h.firstSoundAfter (0), -1);
}

TEST (MidiIn, IgnoredWhenSwitchedOff)
{
    EngineHarness h;
    h.clearPattern();
    h.set (ParamIds::midiIn, 0.0f);
    h.prepare();
    h.sendMidi (juce::MidiMessage::noteOn (10, 38, (juce::uint8) 100));
    h.render (1);
    EXPECT_EQ (h.processor.drumProcessor.hitCounters[1].load(), 0);
    EXPECT_TRUE (h.midiOut.empty());
}

TEST (Bypass, BlocksMidiThroughAndEndsNotesAlreadySent)
{
    KickPattern h ({ 0 });
    h.render (1);
    ASSERT_EQ (h.notes (true).size(), 1u);

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 10);
    h.processor.processBlockBypassed (block, midi);

    int noteOffs = 0;
    for (const auto metadata : midi)
    {
        EXPECT_FALSE (metadata.getMessage().isNoteOn());
        noteOffs += metadata.getMessage().isNoteOff() ? 1 : 0;
    }
    EXPECT_EQ (noteOffs, 1);
    EXPECT_EQ (block.getMagnitude (0, 512), 0.0f);
}
