// Every engine of a process plays the built-in kit from one read-only copy, while a user's sample stays its own:
// what one instance loads, replaces or frees never reaches what another plays.

#include "support/EngineHarness.h"
#include "pages/SampleFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace
{
constexpr int kBlocks = 200; // 2.3 s at 512 samples: every lane hits several times

/** Every lane on a rhythm of its own, each hit on the next of the lane's four slots, so that the whole kit sounds. */
void playWholeKit (EngineHarness& h)
{
    auto& drums = h.processor.drumProcessor;
    for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
    {
        drums.setLaneStarModeRaw (lane, true);
        for (int step = 0; step < DrumProcessor::NUM_STEPS; ++step)
            drums.patterns[0][lane][step] = step < 16 && (step + lane) % 3 == 0 ? 1 + (step / 3) % 4 : 0;
    }
}

/** A prepared engine that plays the whole kit, after `setup` has had its say. */
std::unique_ptr<EngineHarness> kitPlayer (const std::function<void (DrumProcessor&)>& setup = {})
{
    auto h = std::make_unique<EngineHarness>();
    playWholeKit (*h);
    if (setup)
        setup (h->processor.drumProcessor);
    h->prepare();
    return h;
}

/** What an engine set up this way plays in `blocks` blocks when it is the only one in the process. */
juce::AudioBuffer<float> renderedAlone (const std::function<void (DrumProcessor&)>& setup = {}, int blocks = kBlocks)
{
    auto h = kitPlayer (setup);
    h->render (blocks);
    return h->output;
}

/** True when both renders hold the same samples, bit for bit. */
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

bool isSilent (const juce::AudioBuffer<float>& audio) { return audio.getMagnitude (0, audio.getNumSamples()) == 0.0f; }
} // namespace

TEST (SharedKit, TwoInstancesShareTheBuiltInsAndEachPlaysItsOwnUserSample)
{
    ChosenSampleFiles files;
    ChosenSampleFiles::writeHit (files.good, 9000);
    const auto withUserKick = [&] (DrumProcessor& drums) { ASSERT_TRUE (drums.setSlotFromFile (0, 1, files.good)); };
    const auto withUserSnare = [&] (DrumProcessor& drums) { ASSERT_TRUE (drums.setSlotFromFile (1, 2, files.good)); };

    const auto expectedFirst = renderedAlone (withUserKick);
    const auto expectedSecond = renderedAlone (withUserSnare);

    auto first = kitPlayer (withUserKick);
    auto second = kitPlayer (withUserSnare);
    auto& a = first->processor.drumProcessor;
    auto& b = second->processor.drumProcessor;

    EXPECT_EQ (a.builtInKit, b.builtInKit) << "one kit for the process";
    for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
        for (int slot = 0; slot < DrumProcessor::NUM_SLOTS; ++slot)
        {
            const auto ownSample = (lane == 0 && slot == 1) || (lane == 1 && slot == 2);
            EXPECT_EQ (a.slots[lane][slot].audio.sharesBufferWith (b.slots[lane][slot].audio), ! ownSample)
                << "lane " << lane << " slot " << slot;
            EXPECT_FALSE (a.isSlotEmpty (lane, slot));
        }

    // The same file loaded by both is still each one's own buffer.
    ASSERT_TRUE (b.setSlotFromFile (0, 1, files.good));
    EXPECT_FALSE (a.slots[0][1].audio.sharesBufferWith (b.slots[0][1].audio));
    b.resetSlotToDefault (0, 1);
    EXPECT_TRUE (b.slots[0][1].audio.sharesBufferWith (b.bakedVariants[0][1].audio));

    for (int block = 0; block < kBlocks; ++block)
    {
        first->render (1);
        second->render (1);
    }

    EXPECT_FALSE (isSilent (first->output));
    EXPECT_TRUE (identical (first->output, expectedFirst)) << "the first plays its kick as if alone";
    EXPECT_TRUE (identical (second->output, expectedSecond)) << "the second plays its snare as if alone";
    EXPECT_FALSE (identical (first->output, second->output));
}

TEST (SharedKit, ReplacingASlotInOneInstanceLeavesTheOthersSoundUnchanged)
{
    ChosenSampleFiles files;
    const auto expected = renderedAlone();

    auto editedOne = kitPlayer();
    auto listenedOne = kitPlayer();
    auto& edited = editedOne->processor.drumProcessor;

    // Every kind of replacement, of built-ins and of user samples, on slots the other instance is playing.
    const struct { int block; const char* what; std::function<void()> change; } changes[] = {
        { 5, "a user file over a built-in", [&] { EXPECT_TRUE (edited.setSlotFromFile (0, 0, files.good)); } },
        { 20, "another built-in over a built-in", [&] { edited.setSlotFromBaked (1, 0, 3); } },
        { 35, "a cleared built-in", [&] { edited.clearSlot (2, 1); } },
        { 50, "a missing file over a built-in", [&] { edited.setSlotMissing (3, 2, "/gone/hat.wav"); } },
        { 65, "a user file over a user file", [&] { EXPECT_TRUE (edited.setSlotFromFile (0, 0, files.other)); } },
        { 80, "the built-in back over a user file", [&] { edited.resetSlotToDefault (0, 0); } },
        { 95, "every slot a user file", [&] {
              for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
                  for (int slot = 0; slot < DrumProcessor::NUM_SLOTS; ++slot)
                      EXPECT_TRUE (edited.setSlotFromFile (lane, slot, files.good));
          } },
        { 140, "every slot back to its built-in", [&] {
              for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
                  for (int slot = 0; slot < DrumProcessor::NUM_SLOTS; ++slot)
                      edited.resetSlotToDefault (lane, slot);
          } },
    };

    size_t next = 0;
    for (int block = 0; block < kBlocks; ++block)
    {
        if (next < std::size (changes) && changes[next].block == block)
            changes[next++].change();

        editedOne->render (1);
        listenedOne->render (1);
    }

    EXPECT_EQ (next, std::size (changes));
    EXPECT_TRUE (identical (listenedOne->output, expected)) << "the other instance's sound changed";
    EXPECT_FALSE (identical (editedOne->output, expected)) << "the edits were heard where they were made";
}

TEST (SharedKit, ClosingOneInstanceWhileAnotherPlaysIsSafe)
{
    ChosenSampleFiles files;
    auto player = kitPlayer();

    // The player runs on an audio thread of its own while instances open, load a sample, play and close on this
    // one, as a host's message thread does while tracks come and go. It plays on until the last one has closed.
    constexpr int kClosings = 4;
    std::atomic<int> closed { 0 };
    int rendered = 0;
    std::thread audio ([&]
    {
        for (constexpr int chunk = 50; closed.load() < kClosings || rendered < kBlocks; rendered += chunk)
            player->render (chunk);
    });

    while (closed.load() < kClosings)
    {
        const auto lane = closed.load();
        auto other = kitPlayer ([&] (DrumProcessor& drums) { EXPECT_TRUE (drums.setSlotFromFile (lane, lane % 4, files.good)); });
        other->render (4);
        other.reset();
        ++closed;
    }
    audio.join();

    EXPECT_TRUE (identical (player->output, renderedAlone ({}, rendered)));
}

TEST (SharedKit, TheKitLivesWhileAnyInstanceHoldsItAndGoesWithTheLast)
{
    std::weak_ptr<const BuiltInKit> kit;
    {
        auto first = std::make_unique<TinkerbeatAudioProcessor>();
        auto second = std::make_unique<TinkerbeatAudioProcessor>();
        kit = first->drumProcessor.builtInKit;
        EXPECT_EQ (second->drumProcessor.builtInKit, kit.lock());

        const auto* kick = second->drumProcessor.slots[0][0].audio.getReadPointer (0);
        const auto firstSample = kick[0];
        first.reset();

        ASSERT_FALSE (kit.expired()) << "the second instance still plays from it";
        EXPECT_EQ (second->drumProcessor.slots[0][0].audio.getReadPointer (0), kick);
        EXPECT_EQ (kick[0], firstSample);
    }

    EXPECT_TRUE (kit.expired()) << "no instance left: the kit is freed";

    // The next instance decodes it anew, to the same sounds.
    TinkerbeatAudioProcessor next;
    EXPECT_FALSE (next.drumProcessor.isSlotEmpty (7, 3));
    EXPECT_EQ (next.drumProcessor.getSlotDisplayName (7, 3), "Cymbal 4");
}
