// Help texts looked up from the embedded file: exact keys only, one shared text per lane suffix, nothing for the
// file's own comment or for keys it lacks.

#include "editor/HelpText.h"
#include "engine/processor/DrumLanes.h"

#include <gtest/gtest.h>

namespace
{
// Each key must return exactly its text; the first key is built from a lane and a suffix, so a
// composed parameter id is checked the same way as a literal key.
TEST (HelpText, KnownKeysAnswerTheirText)
{
    // Keys are juce::String so that literal keys, ParamIds constants and ids built by
    // DrumLanes::paramId can sit in one table.
    const std::pair<juce::String, const char*> cases[] = {
        { DrumLanes::paramId (DrumLanes::cymbal, LaneSuffix::midiNote), "MIDI note this lane emits, when MIDI out is enabled." },
        { "action.bpm", "Tempo of the Standalone transport, in beats per minute." },
        { ParamIds::soundOut, "Render the internal drum sounds. Off makes TKB a pure MIDI sequencer - lanes still emit MIDI." },
        { "action.mixerview", "Switch every strip between the EQ dials and the FX dials: delay and reverb sends, drive "
                              "amount. Return levels are on the FX tab." },
    };
    for (const auto& [key, text] : cases)
        EXPECT_EQ (HelpText::lookup (key), juce::String (text)) << key;
}

// lookup matches whole keys only: a near miss returns an empty String rather than the closest
// entry.
TEST (HelpText, KeysTheFileDoesNotHoldExactlyAnswerNothing)
{
    // The empty key, the file's own "_comment" entry, keys that differ only in case or by a
    // leading or trailing space, bare prefixes such as "action." and "drum", and keys not in the
    // file must all return an empty String.
    for (const auto* key : { "", "_comment", "DRUMKICKVOL", "drumKickVol", "drumkickvol ", " drumkickvol",
                             "action.manual", "action.vantrel", "action.", "drum", "nosuchkey" })
        EXPECT_EQ (HelpText::lookup (key), juce::String()) << "'" << key << "'";
}

TEST (HelpText, EveryLaneSharesTheTextOfItsSuffix)
{
    // The twelve suffixes and the one text each of them shares across lanes.
    const std::pair<const char*, const char*> suffixes[] = {
        { LaneSuffix::volume, "Output level of this lane, before the master bus." },
        { LaneSuffix::pan, "Stereo position of this lane." },
        { LaneSuffix::mute, "Silence this lane, audio and MIDI. Solo on any other lane silences this one too." },
        { LaneSuffix::solo, "Solo this lane. Any solo lit silences every non-solo lane, audio and MIDI." },
        { LaneSuffix::eqLow, "Low shelf at 100 Hz for this lane." },
        { LaneSuffix::eqMid, "Mid bell at 1 kHz for this lane." },
        { LaneSuffix::eqHigh, "High shelf at 8 kHz for this lane." },
        { LaneSuffix::delaySend, "Send level from this lane into the shared delay. Post-fader: rides the lane volume and mute/solo." },
        { LaneSuffix::verbSend, "Send level from this lane into the shared reverb. Post-fader: rides the lane volume and mute/solo." },
        { LaneSuffix::drive, "How hard this lane is driven. Shaped on the FX tab." },
        { LaneSuffix::midiChannel, "MIDI channel this lane emits on, when MIDI out is enabled." },
        { LaneSuffix::midiNote, "MIDI note this lane emits, when MIDI out is enabled." },
    };
    // Every lane in kLanes is crossed with every suffix, so a lane that answers with its own text,
    // or with nothing, fails under its full parameter id.
    for (const auto& lane : DrumLanes::kLanes)
        for (const auto& [suffix, text] : suffixes)
            EXPECT_EQ (HelpText::lookup (DrumLanes::paramId (lane, suffix)), juce::String (text))
                << DrumLanes::paramId (lane, suffix);
}
} // namespace
