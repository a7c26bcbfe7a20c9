/*
 * Tests the arranger chain: a looping list of entries, each naming a scene and a number of bars,
 * played from the anchor beat. tickArranger turns a beat position into chainPosition,
 * slotProgress, playingScene and slotStartPpq. The edit methods set, insert, delete and clear
 * entries, clamping or refusing bad arguments, and every edit drops the host's scene override. The
 * helpers write a chain through those edits and read back only the entries in use.
 */
#include "DrumProcessorFixture.h"

#include <functional>
#include <limits>

namespace
{
// A plain copy of one chain entry, so that expected and actual chains compare with == and print
// readably when a test fails.
struct Entry
{
    int scene, bars;
    bool operator== (const Entry& other) const { return scene == other.scene && bars == other.bars; }
};

std::ostream& operator<< (std::ostream& out, const Entry& e) { return out << "{" << e.scene << ", " << e.bars << "}"; }

// Reads only the first chainCount entries, so values stored past the chain's length never take
// part in a comparison.
std::vector<Entry> chainOf (const DrumProcessor& drum)
{
    std::vector<Entry> entries;
    for (int i = 0; i < drum.chainCount.load(); ++i)
        entries.push_back ({ drum.chain[i].scene, drum.chain[i].bars });
    return entries;
}

// clearChain leaves one entry, so the first entry overwrites it and the rest are appended in
// order. The list must not be empty, since front() is read. Values go through the edits' clamps.
void fillChain (DrumProcessor& drum, const std::vector<Entry>& entries)
{
    drum.clearChain();
    drum.setChainSlot (0, entries.front().scene, entries.front().bars);
    for (size_t i = 1; i < entries.size(); ++i)
        drum.insertChainSlot ((int) i, entries[i].scene, entries[i].bars);
}
} // namespace

TEST (Arranger, ChainPositionProgressAndSceneFollowTheBeat)
{
    struct Case { double ppq; int position; float progress; int scene; };
    // With entries {2, 1 bar} and {5, 2 bars}, a bar is 4 beats, so the loop is 12 beats. At beat
    // 6 the position is 2 beats into the 8-beat second entry, giving progress 0.25. Beat -1 wraps
    // to 11, which is 7 of 8 beats, giving 0.875.
    const Case cases[] = {
        { 0.0, 0, 0.0f, 2 },
        { 3.99, 0, 0.9975f, 2 },
        { 4.0, 1, 0.0f, 5 },
        { 6.0, 1, 0.25f, 5 },
        { 11.0, 1, 0.875f, 5 },
        { 12.0, 0, 0.0f, 2 },   // the chain repeats
        { 18.0, 1, 0.25f, 5 },
        { -1.0, 1, 0.875f, 5 }, // before the anchor it runs backwards through the loop
    };

    SequencerHost host;
    fillChain (host.drum, { { 2, 1 }, { 5, 2 } });

    for (const auto& c : cases)
    {
        host.drum.tickArranger (c.ppq, true);
        EXPECT_EQ (host.drum.chainPosition.load(), c.position) << c.ppq;
        EXPECT_NEAR (host.drum.slotProgress.load(), c.progress, 1.0e-6) << c.ppq;
        EXPECT_EQ (host.drum.playingScene.load(), c.scene) << c.ppq;
        EXPECT_TRUE (host.drum.slotStartValid);
        // The entry's start is its position minus the elapsed part. For example 3.99 - 0.9975 x 4
        // = 0.
        EXPECT_NEAR (host.drum.slotStartPpq, c.ppq - c.progress * (c.position == 0 ? 4.0 : 8.0), 1.0e-5) << c.ppq;
    }
}

TEST (Arranger, AnchorShiftsWhereTheChainStarts)
{
    SequencerHost host;
    fillChain (host.drum, { { 2, 1 }, { 5, 2 } });
    // With the anchor at 10, beat 13 is 3 beats into the first 4-beat entry, and beat 14 starts
    // the second.
    host.drum.arrangerAnchor = 10.0;

    host.drum.tickArranger (13.0, true);
    EXPECT_EQ (host.drum.chainPosition.load(), 0);
    host.drum.tickArranger (14.0, true);
    EXPECT_EQ (host.drum.chainPosition.load(), 1);
    EXPECT_DOUBLE_EQ (host.drum.slotStartPpq, 14.0);
}

TEST (Arranger, WithPolymeterABarIsOneLoopOfTheLongestLane)
{
    SequencerHost host;
    auto& drum = host.drum;
    drum.polymeterOn = true;
    // The lanes' lengths are raised to at least three steps and held to at most 16 before a bar's
    // length is worked out.
    for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
    {
        drum.laneLengthsPerScene[1][lane] = 5;
        drum.laneLengthsPerScene[2][lane] = 2; // shorter than the three-step floor
        drum.laneLengthsPerScene[3][lane] = 40; // clamped to 16, as the clock plays it
    }

    // Entry lengths at 1/16: 2 x 5 x 0.25 = 2.5, 1 x 3 x 0.25 = 0.75, 1 x 16 x 0.25 = 4.
    fillChain (drum, { { 1, 2 }, { 2, 1 }, { 3, 1 } });

    // Entries end at 2.5, 3.25 and 7.25 beats, so 7.25 wraps back to the first entry.
    const struct { double ppq; int position; } cases[] = { { 2.49, 0 }, { 2.5, 1 }, { 3.24, 1 }, { 3.25, 2 }, { 7.24, 2 }, { 7.25, 0 } };
    for (const auto& c : cases)
    {
        drum.tickArranger (c.ppq, true);
        EXPECT_EQ (drum.chainPosition.load(), c.position) << c.ppq;
    }

    // The entries become 10, 3 and 16 beats long, so the first one ends exactly at 10.
    host.setRate (3); // at 1/4 every entry is four times longer
    drum.tickArranger (9.99, true);
    EXPECT_EQ (drum.chainPosition.load(), 0);
    drum.tickArranger (10.0, true);
    EXPECT_EQ (drum.chainPosition.load(), 1);
}

TEST (Arranger, StoppedTransportClearsThePositionButKeepsTheScene)
{
    SequencerHost host;
    fillChain (host.drum, { { 2, 1 }, { 5, 2 } });
    host.drum.tickArranger (6.0, true);
    ASSERT_EQ (host.drum.playingScene.load(), 5);

    // Stopping clears the position, progress and start, but the last scene keeps playing.
    host.drum.tickArranger (6.0, false);
    EXPECT_EQ (host.drum.chainPosition.load(), -1);
    EXPECT_EQ (host.drum.slotProgress.load(), 0.0f);
    EXPECT_FALSE (host.drum.slotStartValid);
    EXPECT_EQ (host.drum.playingScene.load(), 5);
}

TEST (Arranger, UnusablePositionOrChainNeverPicksABadEntry)
{
    SequencerHost host;
    auto& drum = host.drum;
    fillChain (drum, { { 2, 1 }, { 5, 2 } });
    drum.tickArranger (6.0, true);

    // NaN and infinity leave the entry and scene from the last usable position (beat 6) in place.
    for (const double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        drum.tickArranger (bad, true);
        EXPECT_EQ (drum.chainPosition.load(), 1) << "an unusable position holds the entry";
        EXPECT_EQ (drum.playingScene.load(), 5);
    }

    drum.arrangerAnchor = std::numeric_limits<double>::quiet_NaN();
    drum.tickArranger (1.0, true);
    EXPECT_EQ (drum.chainPosition.load(), 0) << "an unusable anchor counts as 0";

    // Entries and counts written past the edits' clamps.
    drum.chain[0].scene = 99;
    // Written directly, bypassing the edits. The tick must still clamp scene 99 to 15, read -3
    // bars as 1, and hold the count to the slot maximum.
    drum.chain[0].bars = -3;
    drum.chainCount = 1000;
    drum.tickArranger (1.0, true);
    EXPECT_GE (drum.chainPosition.load(), 0);
    EXPECT_LT (drum.chainPosition.load(), DrumProcessor::MAX_CHAIN_SLOTS);
    EXPECT_EQ (drum.playingScene.load(), 15);
    // The count is held to 32 slots: 1 bar for the bad entry, 2 for the second, then 30 cleared
    // entries of 1 bar each.
    EXPECT_EQ (drum.getTotalChainBars(), 1 + 2 + 30);

    // An empty chain plays no entry and has no bars.
    drum.chainCount = 0;
    drum.tickArranger (1.0, true);
    EXPECT_EQ (drum.chainPosition.load(), -1);
    EXPECT_EQ (drum.getTotalChainBars(), 0);
}

TEST (Arranger, TotalBarsCountsOnlyEntriesInUse)
{
    SequencerHost host;
    fillChain (host.drum, { { 0, 3 }, { 1, 8 }, { 2, 1 } });
    // Entry 5 lies past the three in use, so the total is 3 + 8 + 1 = 12.
    host.drum.chain[5].bars = 7; // beyond the chain's length
    EXPECT_EQ (host.drum.getTotalChainBars(), 12);
}

//==============================================================================
TEST (ChainEdits, EditsClampAndRefuseAsDocumented)
{
    struct Case
    {
        const char* what;
        std::function<void (DrumProcessor&)> edit;
        std::vector<Entry> expected;
        // 7 is a marker: an edit that leaves it alone kept the position, while delete and clear
        // reset it to -1.
        int position; // chainPosition after the edit; 7 = unchanged
    };

    // 32 entries, the most the chain holds, so any insert is refused.
    const std::vector<Entry> full (32, Entry { 4, 2 });

    // Scene is clamped to 0..15 and bars to 1..8. A set past the length is stored without
    // lengthening the chain, while indices outside the slots are ignored. An insert index is
    // clamped to the ends.
    const Case cases[] = {
        { "set beyond the length stores but does not lengthen", [] (DrumProcessor& d) { d.setChainSlot (3, 20, 0); }, { { 0, 1 } }, 7 },
        { "set at 40 is ignored", [] (DrumProcessor& d) { d.setChainSlot (40, 3, 3); }, { { 0, 1 } }, 7 },
        { "set at -1 is ignored", [] (DrumProcessor& d) { d.setChainSlot (-1, 3, 3); }, { { 0, 1 } }, 7 },
        { "set clamps scene and bars", [] (DrumProcessor& d) { d.setChainSlot (0, -4, 12); }, { { 0, 8 } }, 7 },
        { "insert past the end appends", [] (DrumProcessor& d) { d.insertChainSlot (99, 6, 2); }, { { 0, 1 }, { 6, 2 } }, 7 },
        { "insert before the start prepends", [] (DrumProcessor& d) { d.insertChainSlot (-5, 6, 2); }, { { 6, 2 }, { 0, 1 } }, 7 },
        { "delete of the only entry is refused", [] (DrumProcessor& d) { d.deleteChainSlot (0); }, { { 0, 1 } }, 7 },
        { "delete outside the chain is refused",
          [] (DrumProcessor& d) { d.insertChainSlot (1, 3, 3); d.deleteChainSlot (2); }, { { 0, 1 }, { 3, 3 } }, 7 },
        { "delete moves later entries down",
          [] (DrumProcessor& d) { d.insertChainSlot (1, 3, 3); d.insertChainSlot (2, 4, 4); d.deleteChainSlot (1); },
          { { 0, 1 }, { 4, 4 } }, -1 },
        { "insert into a full chain is refused",
          [&full] (DrumProcessor& d) { fillChain (d, full); d.chainPosition = 7; d.insertChainSlot (3, 1, 1); }, full, 7 },
        { "clear leaves one entry", [] (DrumProcessor& d) { d.insertChainSlot (1, 3, 3); d.clearChain(); }, { { 0, 1 } }, -1 },
    };

    for (const auto& c : cases)
    {
        SequencerHost host;
        host.drum.chainPosition = 7;
        // Each edit, even a refused one, must reset the host scene from 4 to -1.
        host.drum.hostScene = 4;
        c.edit (host.drum);

        EXPECT_EQ (chainOf (host.drum), c.expected) << c.what;
        EXPECT_EQ (host.drum.chainPosition.load(), c.position) << c.what;
        EXPECT_EQ (host.drum.hostScene.load(), -1) << c.what << ": every edit drops the host's scene";
    }
}

TEST (ChainEdits, SetBeyondTheLengthIsKeptForALaterInsert)
{
    SequencerHost host;
    // Scene 20 is stored as 15 and 0 bars as 1, yet the count stays at 1.
    host.drum.setChainSlot (3, 20, 0);
    EXPECT_EQ (host.drum.chain[3].scene.load(), 15);
    EXPECT_EQ (host.drum.chain[3].bars.load(), 1);
    EXPECT_EQ (host.drum.chainCount.load(), 1);
}

TEST (ChainEdits, DeleteFreesTheLastEntryAndClearResetsProgress)
{
    SequencerHost host;
    fillChain (host.drum, { { 1, 2 }, { 3, 4 }, { 5, 6 } });
    // Deleting the first of three entries moves the others down and resets the freed slot at index
    // 2 to scene 0, 1 bar.
    host.drum.deleteChainSlot (0);
    EXPECT_EQ (host.drum.chain[2].scene.load(), 0);
    EXPECT_EQ (host.drum.chain[2].bars.load(), 1);

    host.drum.slotProgress = 0.5f;
    // Clearing resets progress as well as every entry, not only those in use.
    host.drum.clearChain();
    EXPECT_EQ (host.drum.slotProgress.load(), 0.0f);
    for (const auto& entry : host.drum.chain)
        EXPECT_TRUE (entry.scene == 0 && entry.bars == 1);
}
