#include "FxTestRig.h"

#include <gtest/gtest.h>

#include <complex>
#include <limits>

namespace
{
/** Runs one slot of a fresh drive bank over a signal, block by block, and returns channel 0. */
std::vector<float> drive (int character, float amount, const std::function<float (int)>& signal, int numSamples,
                          float crush = 0.0f, float tone = 1.0f, float mix = 1.0f, int blockSize = 512)
{
    DriveBank bank;
    bank.prepare (44100.0);
    bank.setBlockSettings (character, crush, tone, mix);

    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto n = std::min (blockSize, numSamples - start);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, i, signal (start + i));

        bank.run (buffer, amount, 0, n, true);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
    }

    return out;
}

/** Amplitude of the component at `hz` over [from, to), by correlation; a whole number of periods is assumed. */
double amplitudeAt (const std::vector<float>& x, double hz, int from, int to)
{
    double s = 0.0, c = 0.0;
    for (int i = from; i < to; ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * hz * i / 44100.0;
        s += x[(size_t) i] * std::sin (phase);
        c += x[(size_t) i] * std::cos (phase);
    }
    return 2.0 * std::sqrt (s * s + c * c) / (to - from);
}

/** Fuzz leans its input towards a 250 Hz one-pole high-pass by its amount F: the gain of that blend at hz. */
double fuzzInputResponse (double fuzzAmount, double hz)
{
    const auto c = std::exp (-juce::MathConstants<double>::twoPi * 250.0 / 44100.0);
    const auto zInv = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / 44100.0);
    const auto highPass = c * (1.0 - zInv) / (1.0 - c * zInv);
    return std::abs ((1.0 - fuzzAmount) + fuzzAmount * highPass);
}

/** Gain at hz of the drives' DC blocker (a one-pole high-pass at 15 Hz), which Fuzz and Distortion put on the
    wet signal on purpose: it is the one designed deviation from flat in the blend. */
std::complex<double> dcBlockerResponse (double hz)
{
    const auto c = 1.0 - juce::MathConstants<double>::twoPi * 15.0 / 44100.0;
    const auto zInv = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / 44100.0);
    return c * (1.0 - zInv) / (1.0 - c * zInv);
}

double mean (const std::vector<float>& x, int from, int to)
{
    double m = 0.0;
    for (int i = from; i < to; ++i)
        m += x[(size_t) i];
    return m / (to - from);
}
} // namespace

TEST (FxDrive, SmallSignalGainFollowsEachCharacter)
{
    // 44100 / 32 Hz: an exact number of periods in every window.
    constexpr double hz = 44100.0 / 32.0;
    constexpr float level = 1.0e-4f;
    const auto sine = [] (int i) { return level * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / 44100.0); };

    // The slope at zero is 1 + k for the first four curves (Fuzz: k = 8 A^2 2^(2 A^8), seen through its input
    // filter); Distortion's rectified half adds no fundamental, leaving 1 - g = 1 / (1 + k).
    const auto fuzzK = [] (double a) { return 8.0 * a * a * std::exp2 (2.0 * std::pow (a, 8.0)); };
    const auto fuzzGain = [&fuzzK] (double a)
    {
        const auto k = fuzzK (a);
        return (1.0 + k) * fuzzInputResponse (k / (1.0 + k), hz);
    };

    struct Case { int character; float amount; double gain; };
    const Case cases[] {
        { DriveBank::soft, 0.25f, 1.5 },   { DriveBank::soft, 1.0f, 9.0 },
        { DriveBank::hard, 0.5f, 3.0 },    { DriveBank::hard, 1.0f, 9.0 },
        { DriveBank::fold, 0.5f, 3.0 },    { DriveBank::fold, 1.0f, 9.0 },
        { DriveBank::fuzz, 0.5f, fuzzGain (0.5) },
        { DriveBank::fuzz, 1.0f, fuzzGain (1.0) },   // about 33 x 0.967
        { DriveBank::distortion, 0.5f, 1.0 / 3.0 },
        { DriveBank::distortion, 1.0f, 1.0 / 9.0 },
    };

    for (const auto& c : cases)
    {
        const auto out = drive (c.character, c.amount, sine, 8192);
        EXPECT_NEAR (amplitudeAt (out, hz, 4096, 8192) / level, c.gain, 0.01 * c.gain)
            << "character " << c.character << " amount " << c.amount;
    }
}

TEST (FxDrive, AmountAtTheThresholdLeavesTheBufferBitExact)
{
    // Bypassed blocks come first and between driven ones (whose filters, the dry signal's included, hold a
    // history by then), at every mix and with crush and tone on.
    const auto noise = [] (int i) { return 0.5f * (float) std::sin (i * 0.37) * (float) std::cos (i * 0.011); };
    constexpr int blockSize = 256;

    for (int character = 0; character < DriveBank::numCharacters; ++character)
    {
        for (const auto mix : { 0.0f, 0.5f, 1.0f })
        {
            for (const auto bypassed : { 0.0f, 0.001f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
            {
                DriveBank bank;
                bank.prepare (44100.0);
                bank.setBlockSettings (character, 1.0f, 0.0f, mix);
                juce::AudioBuffer<float> buffer (2, blockSize);

                for (int block = 0; block < 8; ++block)
                {
                    for (int i = 0; i < blockSize; ++i)
                        for (int c = 0; c < 2; ++c)
                            buffer.setSample (c, i, noise (block * blockSize + i));

                    const auto driven = block % 3 == 1;
                    bank.run (buffer, driven ? 0.6f : bypassed, 0, blockSize, true);

                    if (driven)
                        continue;

                    for (int i = 0; i < blockSize; ++i)
                        for (int c = 0; c < 2; ++c)
                            ASSERT_EQ (buffer.getSample (c, i), noise (block * blockSize + i))
                                << "character " << character << " mix " << mix << " amount " << bypassed
                                << " block " << block;
                }
            }
        }
    }
}

TEST (FxDrive, LaneAndMasterDrivesAtZeroLeaveTheirBuffersBitExact)
{
    // Through the section, as the callback calls it: after driven blocks, a drive turned back to 0 passes its
    // buffer through untouched, whatever the character and mix.
    for (int character = 0; character < DriveBank::numCharacters; ++character)
    {
        FxRig rig;
        rig.set (ParamIds::driveCharacter, (float) character);
        rig.set (ParamIds::driveMix, 0.5f);
        juce::AudioBuffer<float> lane (2, 512), main (2, 512);

        for (int block = 0; block < 6; ++block)
        {
            const auto amount = block % 2 == 0 ? 0.6f : 0.0f;
            rig.set (DrumLanes::paramId (DrumLanes::snare, LaneSuffix::drive), amount);
            rig.set (ParamIds::masterDrive, amount);

            for (int i = 0; i < 512; ++i)
                for (int c = 0; c < 2; ++c)
                {
                    lane.setSample (c, i, 0.4f * (float) std::sin ((block * 512 + i) * (0.05 + 0.01 * c)));
                    main.setSample (c, i, 0.3f * (float) std::sin ((block * 512 + i) * (0.21 + 0.01 * c)));
                }

            const juce::AudioBuffer<float> laneBefore (lane), mainBefore (main);
            rig.fx.beginBlock (512);
            rig.fx.applyDrive (lane, 1, 512);
            rig.fx.applyMasterDrive (main, 2, 512);

            int laneChanged = 0, mainChanged = 0;
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                {
                    laneChanged += lane.getSample (c, i) != laneBefore.getSample (c, i) ? 1 : 0;
                    mainChanged += main.getSample (c, i) != mainBefore.getSample (c, i) ? 1 : 0;
                }

            const auto driven = amount > 0.0f;
            EXPECT_EQ (laneChanged > 0, driven) << "lane, character " << character << " block " << block;
            EXPECT_EQ (mainChanged > 0, driven) << "master, character " << character << " block " << block;
        }
    }
}

TEST (FxDrive, ASlotBackFromBypassStartsLikeAFreshOne)
{
    // Going idle clears the filters of both the wet and the dry signal; what was driven before must not leak into
    // the next driven passage (crush and tone are off here: a bypass keeps their memories by design).
    const auto noise = [] (int i) { return 0.5f * (float) std::sin (i * 0.37) * (float) std::cos (i * 0.011); };
    constexpr int blockSize = 512;

    for (int character = 0; character < DriveBank::numCharacters; ++character)
    {
        DriveBank used, fresh;
        for (auto* bank : { &used, &fresh })
        {
            bank->prepare (44100.0);
            bank->setBlockSettings (character, 0.0f, 1.0f, 0.5f);
        }

        juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
        const auto fill = [&] (juce::AudioBuffer<float>& x, int offset)
        {
            for (int i = 0; i < blockSize; ++i)
                for (int c = 0; c < 2; ++c)
                    x.setSample (c, i, noise (offset + i + 97 * c));
        };

        fill (a, 0);
        used.run (a, 0.9f, 0, blockSize, true);
        used.run (a, 0.0f, 0, blockSize, true);

        fill (a, 5000);
        fill (b, 5000);
        used.run (a, 0.7f, 0, blockSize, true);
        fresh.run (b, 0.7f, 0, blockSize, true);

        for (int i = 0; i < blockSize; ++i)
            for (int c = 0; c < 2; ++c)
                ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << "character " << character << " sample " << i;
    }
}

TEST (FxDrive, DistortionLeavesNoDcAndSettlesToSilence)
{
    juce::ScopedNoDenormals noDenormals;   // as on the audio thread
    const auto sineThenSilence = [] (int i)
    {
        return i < 88200 ? 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * i / 44100.0) : 0.0f;
    };

    for (const auto amount : { 0.3f, 0.7f, 1.0f })
    {
        const auto out = drive (DriveBank::distortion, amount, sineThenSilence, 3 * 44100);

        // The rectified half alone would leave a DC of about g (0.4 .. 0.9 here); 44100 samples hold 220 periods.
        EXPECT_LT (std::abs (mean (out, 44100, 88200)), 1.0e-3) << "amount " << amount;

        // Silence after the blocker has settled (its time constant is about 470 samples): the rest value -g is
        // gone, down to the last bit of rounding in the oversampler's filters (below -120 dBFS).
        float settledPeak = 0.0f;
        for (int i = 88200 + 22050; i < 3 * 44100; ++i)
            settledPeak = std::max (settledPeak, std::abs (out[(size_t) i]));
        EXPECT_LT (settledPeak, 1.0e-6f) << "amount " << amount;
    }
}

TEST (FxDrive, FuzzStaysFiniteAndBoundedUnderHotInput)
{
    for (const auto level : { 1.0f, 10.0f, 1.0e3f, 1.0e6f, 3.0e38f })
    {
        for (const auto amount : { 0.5f, 0.9f, 1.0f })
        {
            const auto hot = [level] (int i)
            {
                return i < 22050 ? level * (float) std::sin (juce::MathConstants<double>::twoPi * 80.0 * i / 44100.0)
                                 : 0.1f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / 44100.0);
            };

            const auto out = drive (DriveBank::fuzz, amount, hot, 44100);
            float peak = 0.0f;
            bool finite = true;
            for (const auto y : out)
            {
                finite = finite && std::isfinite (y);
                peak = std::max (peak, std::abs (y));
            }

            EXPECT_TRUE (finite) << "level " << level << " amount " << amount;
            EXPECT_LT (peak, 2.5f) << "level " << level << " amount " << amount;
            EXPECT_GT (amplitudeAt (out, 440.0, 33075, 44100), 0.05) << "still sounds after the hot passage";
        }
    }
}

TEST (FxDrive, CrushQuantisesAndHoldsAtFullAmount)
{
    // C = 1: 4 steps per unit and a new sample every 24; Soft at amount 1, no DC blocker, no tone, all wet.
    const auto ramp = [] (int i) { return 0.9f * (float) std::sin (i * 0.003); };
    const auto out = drive (DriveBank::soft, 1.0f, ramp, 4800, 1.0f, 1.0f, 1.0f);

    int lastChange = 0, changes = 0;
    for (int i = 0; i < 4800; ++i)
    {
        ASSERT_EQ (out[(size_t) i] * 4.0f, std::round (out[(size_t) i] * 4.0f)) << i;
        if (i > 0 && out[(size_t) i] != out[(size_t) (i - 1)])
        {
            ASSERT_GE (i - lastChange, 23) << "held between takes, sample " << i;
            lastChange = i;
            ++changes;
        }
    }
    EXPECT_GT (changes, 20);
}

TEST (FxDrive, LongBlocksAreProcessedLikeShortOnes)
{
    const auto sine = [] (int i) { return 0.7f * (float) std::sin (i * 0.05); };
    const auto shortBlocks = drive (DriveBank::fuzz, 0.8f, sine, 6000, 0.3f, 0.4f, 0.8f, 256);
    const auto oneLongBlock = drive (DriveBank::fuzz, 0.8f, sine, 6000, 0.3f, 0.4f, 0.8f, 6000);

    for (int i = 0; i < 6000; ++i)
        ASSERT_NEAR (shortBlocks[(size_t) i], oneLongBlock[(size_t) i], 1.0e-5f) << i;
}

TEST (FxDrive, MuteBypassesEveryDriveWithinTenMilliseconds)
{
    FxRig rig;
    rig.set (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::drive), 1.0f);
    rig.set (ParamIds::driveCharacter, (float) DriveBank::hard);
    rig.fx.driveMuted = true;

    juce::AudioBuffer<float> lane (2, 512);
    for (int i = 0; i < 512; ++i)
        for (int c = 0; c < 2; ++c)
            lane.setSample (c, i, 0.3f * (float) std::sin (i * 0.1));

    juce::AudioBuffer<float> copy (lane);
    rig.fx.beginBlock (512);   // the mute ramp moves a whole block (512 > 441 samples) at once
    rig.fx.applyDrive (lane, 0, 512);

    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (lane.getSample (0, i), copy.getSample (0, i));
}

TEST (FxDrive, MeterShowsTheCombinedEnergyOfEveryDrive)
{
    FxRig rig;
    rig.set (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::drive), 0.5f);
    rig.set (DrumLanes::paramId (DrumLanes::snare, LaneSuffix::drive), 0.5f);

    juce::AudioBuffer<float> lane (2, 512), main (2, 512);
    auto fill = [&lane]
    {
        for (int i = 0; i < 512; ++i)
            for (int c = 0; c < 2; ++c)
                lane.setSample (c, i, 0.5f * (float) std::sin (i * 0.1));
    };

    rig.fx.beginBlock (512);
    fill();
    rig.fx.applyDrive (lane, 0, 512);
    main.clear();
    rig.fx.applyMasterDrive (main, 2, 512);
    const auto oneLane = rig.fx.driveLevel.exchange (0.0f);

    rig.fx.beginBlock (512);
    fill();
    rig.fx.applyDrive (lane, 0, 512);
    fill();
    rig.fx.applyDrive (lane, 1, 512);
    rig.fx.applyMasterDrive (main, 2, 512);
    const auto twoLanes = rig.fx.driveLevel.exchange (0.0f);

    EXPECT_GT (oneLane, 0.01f);
    EXPECT_NEAR (twoLanes, oneLane * std::sqrt (2.0f), 0.03f * oneLane);
    EXPECT_EQ (rig.fx.driveLevel.load(), 0.0f) << "read by exchange";
}

TEST (FxDrive, WetDryBlendOfAGentleDriveStaysFlatAtEveryMix)
{
    // The wet signal passes the oversampler's filters; a dry signal that did not would cancel part of it, and the
    // blend would comb-filter the highs. With a nearly linear drive every mix must sound like the input, on the
    // lane drives and on the master drive alike. Tones on a 10 Hz grid fit whole periods into the 8820-sample
    // window that follows 200 ms of settling.
    constexpr float gentle = 0.02f, level = 0.5f;
    constexpr int settle = 8820, window = 8820;
    const double tonesHz[] { 20, 40, 100, 250, 1000, 3000, 6000, 8000, 10000, 12000, 14000, 15000, 16000 };

    for (const auto onMaster : { false, true })
    {
        for (int character = 0; character < DriveBank::numCharacters; ++character)
        {
            for (const auto mix : { 0.0f, 0.2f, 0.5f, 0.8f, 1.0f })
            {
                FxRig rig;
                rig.addDryToMain = true;   // the lane reaches the main bus, and the master drive, as in the callback
                rig.set (ParamIds::driveCharacter, (float) character);
                rig.set (ParamIds::driveMix, mix);
                rig.set (ParamIds::driveTone, 1.0f);
                rig.set (onMaster ? juce::String (ParamIds::masterDrive) : DrumLanes::paramId (DrumLanes::kick, LaneSuffix::drive),
                         gentle);

                const auto blocked = character == DriveBank::fuzz || character == DriveBank::distortion;

                for (const auto hz : tonesHz)
                {
                    const auto out = rig.render (settle + window, rig.sine (level, hz));
                    const auto expected = blocked ? std::abs ((double) mix * dcBlockerResponse (hz) + (1.0 - mix)) : 1.0;

                    for (const auto* channel : { &out.left, &out.right })
                    {
                        const auto gain = amplitudeAt (*channel, hz, settle, settle + window) / level;
                        EXPECT_NEAR (juce::Decibels::gainToDecibels (gain / expected), 0.0, 0.5)
                            << (onMaster ? "master" : "lane") << " drive, character " << character << ", mix " << mix
                            << ", " << hz << " Hz";
                    }
                }
            }
        }
    }
}
