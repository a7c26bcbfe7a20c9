/*
 * Maps the host's beat position onto the arranger chain, an ordered list of entries that each play
 * a scene for a number of bars, and lets the editor rewrite that list. tickArranger runs with each
 * position: it sums the entries' lengths in beats, wraps the position (taken from arrangerAnchor)
 * into that total, and publishes the entry index, its progress and its scene through atomics. It
 * also stores the entry's start and end beats, which the block clock uses to hand over to the next
 * entry mid-block. Every edit method sets hostScene to -1.
 */
#include "engine/sequencer/DrumProcessor.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int kBeatsPerBar = 4;
// Under polymeter a bar never measures fewer than three loop units, even when every lane's loop is
// shorter.
constexpr int kShortestLoop = 3;
} // namespace

void DrumProcessor::tickArranger (double ppq, bool playing)
{
    const int count = std::min (chainCount.load(), MAX_CHAIN_SLOTS);

    // Stopping, or an empty chain, sets the position to -1 and invalidates the entry's beats, so
    // the next start places itself afresh.
    if (! playing || count <= 0)
    {
        chainPosition.exchange (-1);
        slotProgress.exchange (0.0f);
        slotStartValid = false;
        return;
    }

    // A block without a usable position keeps the current entry rather than jumping to one at random.
    if (! std::isfinite (ppq))
        return;

    const double rate = kRateDivisions[(size_t) currentRateIndex()];
    const bool polymeter = polymeterOn.load (std::memory_order_relaxed);

    double lengths[MAX_CHAIN_SLOTS];
    double total = 0.0;

    for (int i = 0; i < count; ++i)
    {
        const int bars = std::max (chain[i].bars.load(), 1);
        double beatsPerBar = kBeatsPerBar;

        if (polymeter)
        {
            // With polymeter a "bar" is one pass of the scene's longest lane loop.
            const int scene = juce::jlimit (0, NUM_DRUM_PATTERNS - 1, chain[i].scene.load());
            int longest = kShortestLoop;

            for (int lane = 0; lane < NUM_LANES; ++lane)
                longest = std::max (longest, juce::jlimit (1, 16, laneLengthsPerScene[scene][lane].load()));

            beatsPerBar = longest * rate;
        }

        // Example: two entries of 2 and 1 bars without polymeter give lengths 8 and 4 beats, total
        // 12.
        lengths[i] = bars * beatsPerBar;
        total += lengths[i];
    }

    if (! (total > 0.0))
        return;

    const double anchor = arrangerAnchor.load();
    // Continuing the example, ppq 21 with anchor 0 gives within 9; a non-finite anchor counts as
    // 0.
    double within = std::fmod (ppq - (std::isfinite (anchor) ? anchor : 0.0), total);
    if (! std::isfinite (within))
        return;
    if (within < 0.0)
        within += total;

    // The chain repeats endlessly; rounding can leave `within` at the very end, which belongs to the last entry.
    int index = count - 1;
    // 9 is not below 8, so 8 comes off and 1 < 4 picks entry 1; the last entry's length is never
    // subtracted.
    for (int i = 0; i < count; ++i)
    {
        if (within < lengths[i])
        {
            index = i;
            break;
        }

        if (i < count - 1)
            within -= lengths[i];
    }

    // In the example progress is 1 / 4 = 0.25, the entry started at 21 - 1 = 20 and ends at 24.
    slotProgress.exchange ((float) juce::jlimit (0.0, 1.0, within / lengths[index]));
    chainPosition.exchange (index);
    playingScene.exchange (juce::jlimit (0, NUM_DRUM_PATTERNS - 1, chain[index].scene.load()));
    slotStartPpq = ppq - within;
    slotEndPpq = slotStartPpq + lengths[index];
    slotStartValid = true;
}

int DrumProcessor::getTotalChainBars() const
{
    const int count = juce::jlimit (0, MAX_CHAIN_SLOTS, chainCount.load());
    std::int64_t total = 0;

    for (int i = 0; i < count; ++i)
        total += std::max (chain[i].bars.load(), 1);

    // Each entry counts at least one bar, and the 64-bit sum is capped at the largest int.
    return (int) std::min<std::int64_t> (total, std::numeric_limits<int>::max());
}

//==============================================================================
void DrumProcessor::setChainSlot (int index, int scene, int bars)
{
    // hostScene is cleared before the range check, so a rejected edit clears it too.
    hostScene.exchange (-1);

    if (index < 0 || index >= MAX_CHAIN_SLOTS)
        return;

    chain[index].scene = juce::jlimit (0, NUM_DRUM_PATTERNS - 1, scene);
    // Bars stay within 1..8 and the scene within the pattern range, whatever the caller passes.
    chain[index].bars = juce::jlimit (1, 8, bars);
}

void DrumProcessor::insertChainSlot (int index, int scene, int bars)
{
    hostScene.exchange (-1);

    const int count = juce::jlimit (0, MAX_CHAIN_SLOTS, chainCount.load());
    // A full chain ignores the insert.
    if (count >= MAX_CHAIN_SLOTS)
        return;

    // An index past the end appends and a negative one inserts at the front; entries from the
    // position on move up one.
    const int position = juce::jlimit (0, count, index);

    for (int i = count; i > position; --i)
        chain[i] = chain[i - 1];

    chain[position].scene = juce::jlimit (0, NUM_DRUM_PATTERNS - 1, scene);
    chain[position].bars = juce::jlimit (1, 8, bars);
    chainCount.store (count + 1);
}

void DrumProcessor::deleteChainSlot (int index)
{
    hostScene.exchange (-1);

    const int count = juce::jlimit (0, MAX_CHAIN_SLOTS, chainCount.load());
    // The last remaining entry cannot be deleted, so the chain never becomes empty.
    if (index < 0 || index >= count || count < 2)
        return;

    for (int i = index; i < count - 1; ++i)
        chain[i] = chain[i + 1];

    // The vacated slot goes back to scene 0 and one bar.
    chain[count - 1].scene = 0;
    chain[count - 1].bars = 1;
    chainCount.store (count - 1);
    chainPosition.exchange (-1);
}

void DrumProcessor::clearChain()
{
    hostScene.exchange (-1);

    for (auto& entry : chain)
    {
        entry.scene = 0;
        entry.bars = 1;
    }

    // One default entry stays, so a cleared chain still has a scene to play.
    chainCount.store (1);
    chainPosition.exchange (-1);
    slotProgress.exchange (0.0f);
}
