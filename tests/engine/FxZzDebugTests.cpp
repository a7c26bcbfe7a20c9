/*
 * Prints the thread CPU cost per sample of the framework reverb and of the engine's reverb tank,
 * drive bank, master compressor and delay bus, checking nothing; before every call each effect
 * gets a fresh copy of the same stereo sine block.
 */
#include "engine/ReverbTank.h"
#include "engine/Drive.h"
#include "engine/MasterCompressor.h"
#include "engine/DelayBus.h"
#include <gtest/gtest.h>
#include <ctime>
#include <cstdio>
#include <functional>
// Reads this thread's own CPU clock in seconds, so time spent by other threads or processes is not
// counted.
static double cpu() { timespec t {}; clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t); return t.tv_sec + 1e-9 * t.tv_nsec; }
TEST (FxZzDebug, RawCosts)
{
    juce::ScopedNoDenormals nd;
    // 44100 × 4 / 512 rounds down to 344 blocks of 512 samples, about four seconds of audio per
    // repetition.
    const int n = 512, blocks = 44100 * 4 / 512;
    juce::AudioBuffer<float> src (2, n), b (2, n);
    for (int c = 0; c < 2; ++c) for (int i = 0; i < n; ++i) src.setSample (c, i, 0.3f * (float) std::sin (i * 0.05 + c));
    auto measure = [&] (const char* what, std::function<void()> f)
    {
        double best = 1e9;
        // Keeps the fastest of seven runs; the copy into b sits inside the timed loop, so the
        // "copy only" line is the baseline contained in every other figure.
        for (int rep = 0; rep < 7; ++rep) { double t0 = cpu(); for (int k = 0; k < blocks; ++k) { b.makeCopyOf (src, true); f(); } best = std::min (best, cpu() - t0); }
        // Divides by blocks × n, the samples per channel, so a stereo effect's cost counts once
        // per sample position.
        printf ("%-20s %7.1f ns/sample\n", what, best / (blocks * n) * 1e9);
    };
    measure ("copy only", [] {});
    juce::Reverb jr; { juce::Reverb::Parameters p; p.dryLevel = 0; p.wetLevel = 1; jr.setParameters (p); jr.setSampleRate (44100); }
    measure ("juce::Reverb", [&] { jr.processStereo (b.getWritePointer (0), b.getWritePointer (1), n); });
    ReverbTank rt; rt.prepare (44100, {});
    measure ("ReverbTank", [&] { rt.process (b.getWritePointer (0), b.getWritePointer (1), n); });
    for (int ch = 0; ch < 5; ++ch)
    {
        DriveBank bank; bank.prepare (44100); bank.setBlockSettings (ch, 0, 1, 0.8f);
        measure ((std::string ("drive ") + std::to_string (ch)).c_str(), [&] { bank.run (b, 0.6f, 0, n, true); });
    }
    { DriveBank bank; bank.prepare (44100); bank.setBlockSettings (3, 0.3f, 0.5f, 0.8f);
      measure ("drive fuzz+crush+tone", [&] { bank.run (b, 0.8f, 0, n, true); }); }
    MasterCompressor mc; mc.prepare (44100); CompressorSettings cs; cs.amount = 0.6f;
    measure ("compressor", [&] { mc.process (b, 2, n, cs, false); });
    for (int m = 0; m < 4; ++m)
    {
        DelayBus db; db.prepare (44100); DelaySettings ds; ds.mode = m;
        measure ((std::string ("delay ") + std::to_string (m)).c_str(), [&] { db.process (b.getWritePointer (0), b.getWritePointer (1), n, ds, 120.0, true); });
    }
}
