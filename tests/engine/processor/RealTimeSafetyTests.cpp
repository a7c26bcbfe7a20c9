// The audio thread must never allocate or free: every block of a busy session is counted with replaced
// operators new and delete and, where it can be, a replaced malloc and free (under a sanitizer, through its
// allocator's hooks).

#include "support/AllocationCounter.h"
#include "support/EngineHarness.h"
#include "pages/SampleFiles.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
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

    h.set (ParamIds::rate, 0.0f);
    h.set (ParamIds::masterComp, 0.8f);
    h.set (ParamIds::masterDrive, 0.6f);
    h.set (ParamIds::masterDelaySend, 0.3f);
    h.set (ParamIds::masterVerbSend, 0.3f);
    for (const auto& lane : DrumLanes::kLanes)
    {
        h.set (DrumLanes::paramId (lane, LaneSuffix::delaySend), 0.5f);
        h.set (DrumLanes::paramId (lane, LaneSuffix::verbSend), 0.5f);
        h.set (DrumLanes::paramId (lane, LaneSuffix::drive), 0.7f);
        h.set (DrumLanes::paramId (lane, LaneSuffix::eqLow), 4.0f);
        h.set (DrumLanes::paramId (lane, LaneSuffix::eqHigh), -3.0f);
    }
    dp.setLaneStarMode (2, true);
}

/** Renders `numBlocks` blocks of the harness's size and counts the heap calls made inside processBlock;
    `beforeBlock`, when given, runs before each block with its index. */
std::size_t heapCallsWhileRendering (EngineHarness& h, int numBlocks, const std::function<void (int)>& beforeBlock = {})
{
    juce::AudioBuffer<float> block (h.processor.getTotalNumOutputChannels(), h.blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    std::size_t heapCalls = 0;

    for (int b = 0; b < numBlocks; ++b)
    {
        if (beforeBlock)
            beforeBlock (b);

        midi.clear();
        const AllocationCounterScope counter;
        h.processor.processBlock (block, midi);
        heapCalls += counter.count();
    }

    return heapCalls;
}

/** Keeps the optimiser from pairing up and removing an allocation and its free. */
void* escape (void* block)
{
    asm volatile ("" : : "g"(block) : "memory");
    return block;
}

struct HeapForm
{
    const char* name;
    bool cAllocator;
    std::size_t alignment; // the replacement must honour it
    std::function<void*()> allocate;
    std::function<void (void*)> release;
};

constexpr std::size_t kSize = 100;
constexpr std::size_t kPlain = alignof (std::max_align_t);
constexpr std::size_t kAligned = 64;
constexpr auto kAlign = std::align_val_t { kAligned };
const auto kPage = static_cast<std::size_t> (sysconf (_SC_PAGESIZE));

const HeapForm heapForms[] = {
    { "new / delete", false, kPlain, [] { return ::operator new (kSize); }, [] (void* p) { ::operator delete (p); } },
    { "new / sized delete", false, kPlain, [] { return ::operator new (kSize); }, [] (void* p) { ::operator delete (p, kSize); } },
    { "new[] / delete[]", false, kPlain, [] { return ::operator new[] (kSize); }, [] (void* p) { ::operator delete[] (p); } },
    { "new[] / sized delete[]", false, kPlain, [] { return ::operator new[] (kSize); }, [] (void* p) { ::operator delete[] (p, kSize); } },
    { "nothrow new / nothrow delete", false, kPlain, [] { return ::operator new (kSize, std::nothrow); },
      [] (void* p) { ::operator delete (p, std::nothrow); } },
    { "nothrow new[] / nothrow delete[]", false, kPlain, [] { return ::operator new[] (kSize, std::nothrow); },
      [] (void* p) { ::operator delete[] (p, std::nothrow); } },
    { "aligned new / aligned delete", false, kAligned, [] { return ::operator new (kSize, kAlign); },
      [] (void* p) { ::operator delete (p, kAlign); } },
    { "aligned new / sized aligned delete", false, kAligned, [] { return ::operator new (kSize, kAlign); },
      [] (void* p) { ::operator delete (p, kSize, kAlign); } },
    { "aligned new[] / aligned delete[]", false, kAligned, [] { return ::operator new[] (kSize, kAlign); },
      [] (void* p) { ::operator delete[] (p, kAlign); } },
    { "aligned new[] / sized aligned delete[]", false, kAligned, [] { return ::operator new[] (kSize, kAlign); },
      [] (void* p) { ::operator delete[] (p, kSize, kAlign); } },
    { "aligned nothrow new / aligned nothrow delete", false, kAligned, [] { return ::operator new (kSize, kAlign, std::nothrow); },
      [] (void* p) { ::operator delete (p, kAlign, std::nothrow); } },
    { "aligned nothrow new[] / aligned nothrow delete[]", false, kAligned, [] { return ::operator new[] (kSize, kAlign, std::nothrow); },
      [] (void* p) { ::operator delete[] (p, kAlign, std::nothrow); } },
    { "malloc / free", true, kPlain, [] { return std::malloc (kSize); }, [] (void* p) { std::free (p); } },
    { "calloc / free", true, kPlain, [] { return std::calloc (4, kSize); }, [] (void* p) { std::free (p); } },
    { "realloc of nothing / realloc to nothing", true, kPlain, [] { return std::realloc (nullptr, kSize); },
      [] (void* p) { escape (std::realloc (p, 0)); } },
    { "aligned_alloc / free", true, kAligned, [] { return std::aligned_alloc (kAligned, 2 * kAligned); }, [] (void* p) { std::free (p); } },
    { "posix_memalign / free", true, kAligned,
      [] { void* p = nullptr; return posix_memalign (&p, kAligned, kSize) == 0 ? p : nullptr; }, [] (void* p) { std::free (p); } },
    { "memalign / free", true, kAligned, [] { return memalign (kAligned, kSize); }, [] (void* p) { std::free (p); } },
    { "valloc / free", true, kPage, [] { return valloc (kSize); }, [] (void* p) { std::free (p); } },
    { "pvalloc / free", true, kPage, [] { return pvalloc (kSize); }, [] (void* p) { std::free (p); } },
    { "reallocarray of nothing / free", true, kPlain, [] { return reallocarray (nullptr, 4, kSize); }, [] (void* p) { std::free (p); } },
};
} // namespace

TEST (RealTimeSafety, CounterSeesEveryFormOfAllocationAndFree)
{
    for (const auto& form : heapForms)
    {
        SCOPED_TRACE (form.name);
        if (form.cAllocator && ! AllocationCounterScope::countsCAllocator())
            continue;

        const AllocationCounterScope counter;
        void* block = escape (form.allocate());
        ASSERT_NE (block, nullptr);
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (block) % form.alignment, 0u);
        EXPECT_EQ (counter.allocations(), 1u);
        EXPECT_EQ (counter.frees(), 0u);

        form.release (escape (block));
        EXPECT_EQ (counter.allocations(), 1u);
        EXPECT_EQ (counter.frees(), 1u);
        EXPECT_EQ (counter.count(), 2u);
    }

    if (AllocationCounterScope::countsCAllocator())
    {
        // Growing a block in place or by moving it gives one block back and takes one.
        void* block = escape (std::malloc (16));
        const AllocationCounterScope counter;
        block = escape (std::realloc (block, 1 << 20));
        EXPECT_EQ (counter.allocations(), 1u);
        EXPECT_EQ (counter.frees(), 1u);
        std::free (block);
    }
}

TEST (RealTimeSafety, AudioThreadNeverAllocatesOrFreesInABusySession)
{
    EngineHarness h (44100.0, 256);
    makeBusy (h);
    h.prepare ({ 1, 2 });

    auto& processor = h.processor;
    juce::AudioBuffer<float> block (processor.getTotalNumOutputChannels(), 256);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);

    // Another thread keeps editing, as the editor, a host automating and a preset browser would.
    std::atomic<bool> running { true };
    std::atomic<int> presetLoads { 0 };
    std::thread editor ([&]
    {
        std::mt19937 random (7);
        const juce::String switched[] = { ParamIds::delayMode, ParamIds::verbMode, ParamIds::driveCharacter,
                                          ParamIds::arrangerOn, ParamIds::scene,
                                          DrumLanes::paramId (DrumLanes::snare, LaneSuffix::mute),
                                          DrumLanes::paramId (DrumLanes::tom, LaneSuffix::solo),
                                          DrumLanes::paramId (DrumLanes::clap, LaneSuffix::audioOut),
                                          DrumLanes::paramId (DrumLanes::closedHat, LaneSuffix::pan), ParamIds::soundOut };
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

            // A preset load replaces parameters, steps and every sample slot while the audio runs.
            if (round % 100 == 1)
            {
                auto& presets = processor.presetManager;
                presets.applyByIndex ((round / 100) % presets.numSystemPresets);
                ++presetLoads;
            }
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    // At least 4000 blocks, and on until a few preset loads have landed, however the threads are scheduled: past
    // the 4000, each block leaves the editing thread time to run, even on a single busy core. The deadline only
    // stops a test that would otherwise never end.
    std::size_t heapCalls = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes (2);
    for (int b = 0; b < 4000 || (presetLoads.load() < 4 && std::chrono::steady_clock::now() < deadline); ++b)
    {
        if (b >= 4000)
            std::this_thread::sleep_for (std::chrono::microseconds (100));

        midi.clear();
        if (b % 7 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (10, 36 + b % 12, (juce::uint8) 100), 0);

        // Every reverb, delay and drive mode passes through, and the transport stops now and then.
        h.playHead.playing = (b / 400) % 5 != 4;
        {
            const AllocationCounterScope counter;
            processor.processBlock (block, midi);
            heapCalls += counter.count();
        }
        h.playHead.ppq += 256 * 120.0 / (60.0 * 44100.0);
    }

    running = false;
    editor.join();

    EXPECT_GE (presetLoads.load(), 4);
    EXPECT_EQ (heapCalls, 0u);
    EXPECT_TRUE (std::isfinite (block.getMagnitude (0, 256)));
}

TEST (RealTimeSafety, AudioThreadNeverFreesSharedBuiltInsOrUserSamples)
{
    // The audio thread reads the slots' buffers but owns none of them: a user's sample replaced by a built-in,
    // a built-in replaced by a user's sample, and another instance sharing the kit closing must all be let go
    // on the thread that made the change, never on the one that plays.
    ChosenSampleFiles files;
    EngineHarness h (44100.0, 256);
    makeBusy (h);
    h.prepare();

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<std::size_t> heapCalls { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (h.processor.getTotalNumOutputChannels(), 256);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);

        while (running.load())
        {
            midi.clear();
            {
                const AllocationCounterScope counter;
                h.processor.processBlock (block, midi);
                heapCalls += counter.count();
            }
            h.playHead.ppq += 256 * 120.0 / (60.0 * 44100.0);
            ++blocks;
        }
    });

    // This thread is the message thread: it swaps slots and opens and closes the other instance, as a host does.
    auto& drums = h.processor.drumProcessor;
    int closedInstances = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes (2);
    for (int round = 0; round < 200 || (blocks.load() < 2000 && std::chrono::steady_clock::now() < deadline); ++round)
    {
        const int lane = round % 8, slot = (round / 8) % 4;
        EXPECT_TRUE (drums.setSlotFromFile (lane, slot, round % 2 == 0 ? files.good : files.other));
        drums.resetSlotToDefault ((lane + 3) % 8, (slot + 1) % 4);
        drums.setSlotFromBaked ((lane + 5) % 8, (slot + 2) % 4, round % 4);

        if (round % 40 == 0)
        {
            TinkerbeatAudioProcessor other;
            EXPECT_TRUE (other.drumProcessor.setSlotFromFile (lane, slot, files.good));
            ++closedInstances;
        }

        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    running = false;
    audio.join();

    EXPECT_GE (closedInstances, 5);
    EXPECT_EQ (heapCalls.load(), 0u);
}

TEST (RealTimeSafety, EveryEffectModeRunsWithoutAllocatingOrFreeing)
{
    EngineHarness h (48000.0, 512);
    makeBusy (h);
    h.prepare();

    std::size_t heapCalls = 0;
    for (int delayMode = 0; delayMode < 4; ++delayMode)
        for (int verbMode = 0; verbMode < 7; ++verbMode)
            for (int character = 0; character < 5; ++character)
            {
                h.set (ParamIds::delayMode, (float) delayMode);
                h.set (ParamIds::verbMode, (float) verbMode);
                h.set (ParamIds::driveCharacter, (float) character);
                heapCalls += heapCallsWhileRendering (h, 3);
            }

    h.processor.fxSection.flushRequested = true;
    heapCalls += heapCallsWhileRendering (h, 10);

    EXPECT_EQ (heapCalls, 0u);
}

TEST (RealTimeSafety, LanesFallingSilentAndWakingInsideBlocksNeverAllocate)
{
    // Short clicks on scattered steps: every lane falls silent and wakes again inside the blocks, through crushing
    // drives and a tape delay that sleeps between the sounds, under a host that rounds its position to ticks.
    EngineHarness h (44100.0, 1024);
    h.clearPattern();
    for (int lane = 0; lane < 8; ++lane)
    {
        h.processor.drumProcessor.patterns[0][lane][(lane * 3) % 16] = 1;
        h.processor.drumProcessor.patterns[0][lane][(lane * 3 + 7) % 16] = 1;
        h.loadConstantSample (lane, 0, 0.5f, 300);
        h.set (DrumLanes::paramId (lane, LaneSuffix::drive), 0.6f);
    }
    h.set (ParamIds::driveCrush, 0.5f);
    h.set (ParamIds::delayMode, 3.0f);
    h.set (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::delaySend), 0.5f);
    h.prepare();

    const auto heapCalls = heapCallsWhileRendering (h, 600, [&] (int b)
    {
        h.playHead.ppq = std::round (b * 1024 * 120.0 / (60.0 * 44100.0) * 1920.0) / 1920.0;
    });

    EXPECT_EQ (heapCalls, 0u);
    EXPECT_GT (h.processor.drumProcessor.hitCounters[7].load(), 10);
}
