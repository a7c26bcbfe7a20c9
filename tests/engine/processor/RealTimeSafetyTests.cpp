// The audio thread must never allocate: every block of a busy session is counted with a replaced operator new.

#include "support/AllocationCounter.h"
#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace
{
/** Every lane on every step at 1/32, with sends, drives and the compressor working. */
void makeBusy (EngineHarness& h)
{
    auto& dp = h.processor.drumProcessor;
    for (int scene = 0; scene < 2; ++scene)
        for (int lane = 0; lane < 8; ++lane)
            for (int step = 0; step < 16; ++step)
                dp.patterns[scene][lane][step] = 1 + (step + lane) % 4;

    h.set ("drumrate", 0.0f);
    h.set ("drummastercomp", 0.8f);
    h.set ("drummasterdrive", 0.6f);
    h.set ("drummasterdelaysend", 0.3f);
    h.set ("drummasterverbsend", 0.3f);
    for (const auto& lane : DrumLanes::kLanes)
    {
        const juce::String id = juce::String ("drum") + lane.id;
        h.set (id + "delaysend", 0.5f);
        h.set (id + "verbsend", 0.5f);
        h.set (id + "drive", 0.7f);
        h.set (id + "eqlow", 4.0f);
        h.set (id + "eqhigh", -3.0f);
    }
    dp.setLaneStarMode (2, true);
}
} // namespace

TEST (RealTimeSafety, AudioThreadNeverAllocatesInABusySession)
{
    EngineHarness h (44100.0, 256);
    makeBusy (h);
    h.prepare ({ 1, 2 });

    auto& processor = h.processor;
    juce::AudioBuffer<float> block (processor.getTotalNumOutputChannels(), 256);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);

    // Another thread keeps editing, as the editor and a host automating would.
    std::atomic<bool> running { true };
    std::thread editor ([&]
    {
        std::mt19937 random (7);
        const char* switched[] = { "drumdelaymode", "drumverbmode", "drumsatchar", "drumarrangeron", "drumscene",
                                   "drumsnaremute", "drumtomsolo", "drumclapaudioout", "drumchatpan", "drumsoundout" };
        int round = 0;
        while (running.load())
        {
            auto* parameter = processor.parameters.getParameter (switched[random() % std::size (switched)]);
            parameter->setValueNotifyingHost ((float) (random() % 1000) / 999.0f);

            auto& dp = processor.drumProcessor;
            dp.setSlotFromBaked ((int) (random() % 8), (int) (random() % 4), (int) (random() % 4));
            dp.patterns[random() % 2][random() % 8][random() % 32] = (int) (random() % 5);
            dp.slots[random() % 8][random() % 4].pitch = (float) ((int) (random() % 25) - 12);
            dp.triggerPad ((int) (random() % 8), (int) (random() % 4));
            dp.triggerAudition ((int) (random() % 8), (int) (random() % 4));
            if (++round % 50 == 0)
                processor.fxSection.flushRequested = true;
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    std::size_t allocations = 0;
    for (int b = 0; b < 4000; ++b)
    {
        midi.clear();
        if (b % 7 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (10, 36 + b % 12, (juce::uint8) 100), 0);

        // Every reverb, delay and drive mode passes through, and the transport stops now and then.
        h.playHead.playing = (b / 400) % 5 != 4;
        {
            const AllocationCounterScope counter;
            processor.processBlock (block, midi);
            allocations += counter.count();
        }
        h.playHead.ppq += 256 * 120.0 / (60.0 * 44100.0);
    }

    running = false;
    editor.join();

    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (std::isfinite (block.getMagnitude (0, 256)));
}

TEST (RealTimeSafety, EveryEffectModeRunsWithoutAllocating)
{
    EngineHarness h (48000.0, 512);
    makeBusy (h);
    h.prepare();

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    std::size_t allocations = 0;
    auto renderSome = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();
            const AllocationCounterScope counter;
            h.processor.processBlock (block, midi);
            allocations += counter.count();
        }
    };

    for (int delayMode = 0; delayMode < 4; ++delayMode)
        for (int verbMode = 0; verbMode < 7; ++verbMode)
            for (int character = 0; character < 5; ++character)
            {
                h.set ("drumdelaymode", (float) delayMode);
                h.set ("drumverbmode", (float) verbMode);
                h.set ("drumsatchar", (float) character);
                renderSome (3);
            }

    h.processor.fxSection.flushRequested = true;
    renderSome (10);

    EXPECT_EQ (allocations, 0u);
}
