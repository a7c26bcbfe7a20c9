// The factory presets as a user browsing them hears them: each rendered through the engine for one whole pass of
// its arranger chain, none peaking above -1 dBFS and none jumping in loudness against the others.

#include "StateTestsCommon.h"

#include "engine/state/PresetManager.h"
#include "tools/samplegen/wavcheck/kweighting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace statetest;

namespace
{
constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 512;
constexpr double kBpm = 120.0;

/** No factory preset may peak above -1 dBFS. */
constexpr double kPeakLimitDb = -1.0;
/** Browsing from one factory preset to another must not jump by more than this in loudness. */
constexpr double kLoudnessSpreadDb = 4.0;

/** How loud one rendered preset is. */
struct PresetLevel
{
    std::string name;
    double peakDb = -200.0;
    double rmsDb = -200.0;  // plain RMS over both channels
    double loudness = -200.0; // K-weighted, ungated, over both channels: what a loudness meter reads
    double seconds = 0.0;
};

double toDb (double power) { return 10.0 * std::log10 (std::max (power, 1.0e-20)); }

/** Applies a preset and renders one whole pass of its arranger chain at 120 BPM from beat 0, as a playing host
    would: until the chain has reached its last entry and come round to its first again. */
PresetLevel renderChainPass (TinkerbeatAudioProcessor& processor, int presetIndex)
{
    auto& manager = processor.presetManager;
    PresetLevel level;
    level.name = manager.allPresets[(size_t) presetIndex].name.toStdString();
    EXPECT_TRUE (manager.applyByIndex (presetIndex)) << level.name;

    FakePlayHead head;
    head.bpm = kBpm;
    processor.setPlayHead (&head);
    processor.setRateAndBufferSizeDetails (kSampleRate, kBlockSize);
    processor.prepareToPlay (kSampleRate, kBlockSize);

    juce::AudioBuffer<float> buffer (2, kBlockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    std::vector<wavcheck::Section> weighting[2] { wavcheck::kWeighting (kSampleRate), wavcheck::kWeighting (kSampleRate) };
    double peak = 0.0, power = 0.0, weightedPower = 0.0;
    juce::int64 frames = 0;

    const auto& drums = processor.drumProcessor;
    const auto lastEntry = drums.chainCount.load() - 1;
    const auto arranged = value (processor, ParamIds::arrangerOn) > 0.5f && lastEntry > 0;
    // Without the arranger the scene in play loops; one bar of it is the pass.
    const auto maxBlocks = (int) (64 * 4 * 60.0 / kBpm * kSampleRate / kBlockSize);
    const auto oneBar = (int) std::ceil (4 * 60.0 / kBpm * kSampleRate / kBlockSize);
    bool reachedLast = false;

    for (int block = 0; block < maxBlocks; ++block)
    {
        buffer.clear();
        midi.clear();
        processor.processBlock (buffer, midi);
        head.ppq += kBlockSize * kBpm / (60.0 * kSampleRate);

        const auto position = drums.chainPosition.load();
        reachedLast = reachedLast || position == lastEntry;
        if (arranged ? (reachedLast && position == 0) : block >= oneBar)
            break;

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < kBlockSize; ++i)
            {
                const auto x = (double) buffer.getSample (channel, i);
                peak = std::max (peak, std::abs (x));
                power += x * x;
                auto w = x;
                for (auto& section : weighting[channel])
                    w = section.process (w);
                weightedPower += w * w;
            }
        frames += kBlockSize;
    }
    processor.setPlayHead (nullptr);

    if (frames > 0)
    {
        level.peakDb = 20.0 * std::log10 (std::max (peak, 1.0e-10));
        level.rmsDb = toDb (power / (2.0 * (double) frames));
        level.loudness = -0.691 + toDb (weightedPower / (double) frames);
        level.seconds = (double) frames / kSampleRate;
    }
    return level;
}

/** What is wrong with a set of preset levels: a peak above -1 dBFS, or a loudness (on either measure) further
    than kLoudnessSpreadDb from the others. One line per fault; none when the set is fit to ship. */
std::vector<std::string> levelFaults (const std::vector<PresetLevel>& levels)
{
    std::vector<std::string> faults;
    if (levels.empty())
        return faults;

    for (const auto& level : levels)
        if (level.peakDb > kPeakLimitDb)
            faults.push_back (level.name + " peaks at " + std::to_string (level.peakDb) + " dBFS");

    auto checkSpread = [&] (const char* measure, double PresetLevel::*field)
    {
        const auto byField = [&] (const PresetLevel& a, const PresetLevel& b) { return a.*field < b.*field; };
        const auto& quietest = *std::min_element (levels.begin(), levels.end(), byField);
        const auto& loudest = *std::max_element (levels.begin(), levels.end(), byField);
        const auto spread = loudest.*field - quietest.*field;
        if (spread > kLoudnessSpreadDb)
            faults.push_back (std::string (measure) + " spreads over " + std::to_string (spread) + " dB, from "
                              + quietest.name + " to " + loudest.name);
    };
    checkSpread ("loudness", &PresetLevel::loudness);
    checkSpread ("RMS", &PresetLevel::rmsDb);
    return faults;
}

std::string joined (const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += "\n  " + line;
    return text;
}
} // namespace

TEST (FactoryPresetLevels, EveryPresetStaysBelowMinusOneDbfsAndWithinFourDbOfTheOthers)
{
    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    const auto& presets = processor.presetManager.allPresets;

    std::vector<PresetLevel> levels;
    std::printf ("%-14s %7s %8s %8s %9s\n", "preset", "seconds", "peak dB", "RMS dB", "loudness");
    for (int i = 0; i < processor.presetManager.numSystemPresets; ++i)
    {
        if (presets[(size_t) i].name == "Empty")
            continue; // silent by design
        const auto level = renderChainPass (processor, i);
        std::printf ("%-14s %7.1f %8.2f %8.2f %9.2f\n", level.name.c_str(), level.seconds, level.peakDb, level.rmsDb,
                     level.loudness);
        levels.push_back (level);
    }

    const auto faults = levelFaults (levels);
    EXPECT_TRUE (faults.empty()) << joined (faults);
}

TEST (FactoryPresetLevels, TheCheckRefusesAPresetThatPeaksTooHighOrSitsTooQuiet)
{
    ScopedFreshHome home;
    TinkerbeatAudioProcessor processor;
    const auto& presets = processor.presetManager.allPresets;
    const auto indexOf = [&] (const juce::String& name)
    {
        for (size_t i = 0; i < presets.size(); ++i)
            if (presets[i].name == name)
                return (int) i;
        return -1;
    };

    std::vector<PresetLevel> fit;
    for (const auto* name : { "Techno 1", "Jazz", "Industrial" })
        fit.push_back (renderChainPass (processor, indexOf (name)));
    ASSERT_TRUE (levelFaults (fit).empty()) << joined (levelFaults (fit));

    // A preset with its master fader pushed to the top, and one with it at half its position, about 12 dB down.
    const auto withMaster = [&] (const char* name, float masterPosition)
    {
        auto state = presets[(size_t) indexOf (name)].state.clone();
        state.getProperty ("params", {}).getDynamicObject()->setProperty (ParamIds::masterVolume, masterPosition);
        processor.presetManager.allPresets.push_back ({ false, "0000beef", juce::String (name) + " changed", "", state });
        auto level = renderChainPass (processor, (int) processor.presetManager.allPresets.size() - 1);
        processor.presetManager.allPresets.pop_back();
        return level;
    };

    auto tooLoud = fit;
    tooLoud.push_back (withMaster ("Techno 1", 2.0f));
    const auto loudFaults = levelFaults (tooLoud);
    ASSERT_FALSE (loudFaults.empty());
    EXPECT_NE (joined (loudFaults).find ("Techno 1 changed peaks at"), std::string::npos) << joined (loudFaults);

    auto tooQuiet = fit;
    tooQuiet.push_back (withMaster ("Jazz", 0.5f * (float) presets[(size_t) indexOf ("Jazz")].state["params"][ParamIds::masterVolume]));
    const auto quietFaults = levelFaults (tooQuiet);
    ASSERT_FALSE (quietFaults.empty());
    EXPECT_NE (joined (quietFaults).find ("from Jazz changed"), std::string::npos) << joined (quietFaults);
}
