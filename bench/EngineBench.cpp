// Offline render benchmark: 60 s of a 40-hit bar at 120 BPM, 44.1 kHz, 512-sample blocks, on the built-in
// samples. Prints the real-time factor (seconds of audio per CPU second) and CPU ns per output frame, for the
// lane path alone and with the effects. Run: build/TinkerbeatBench [part of a label, to run only that setup]
// [folder]; with a folder, each setup's output is also written there as raw 32-bit float stereo (interleaved
// by block), so that two builds' renders can be compared sample by sample after an optimisation.

#include "engine/processor/PluginProcessor.h"
#include "hosting/FakePlayHead.h"
#include "hosting/SetParameter.h"

#include <ctime>
#include <cstdio>
#include <functional>
#include <memory>

namespace
{
constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 512;
constexpr double kSeconds = 60.0;

/** 16 steps, 40 hits: kick on the quarters, snare on 2 and 4, two claps, sixteen closed hats, two open hats,
    four toms, eight percussion hits and two cymbals. */
void writeFortyHitBar (DrumProcessor& dp)
{
    const char* rows[8] = {
        "x...x...x...x...", // kick
        "....x.......x...", // snare
        "......x.......x.", // clap
        "xxxxxxxxxxxxxxxx", // closed hat
        "..x.......x.....", // open hat
        ".x..x....x...x..", // tom
        "x.x.x.x.x.x.x.x.", // perc
        "x.......x.......", // cymbal
    };

    for (int lane = 0; lane < 8; ++lane)
        for (int step = 0; step < 32; ++step)
            dp.patterns[0][lane][step] = step < 16 && rows[lane][step] == 'x' ? 1 : 0;
}

void set (TinkerbeatAudioProcessor& p, const juce::String& id, float value)
{
    setParameter (p.parameters, id, value);
}

void setEveryLane (TinkerbeatAudioProcessor& p, const char* suffix, float value)
{
    for (const auto& lane : DrumLanes::kLanes)
        set (p, DrumLanes::paramId (lane, suffix), value);
}

juce::String onlyMatching; // from the command line: run only the setups whose label contains it
juce::String dumpFolder;   // from the command line: where to write each setup's output, if anywhere

/** The raw output file of a setup, or nothing when no dump folder was given. The writes fall inside the timed
    loop, so figures from a dumping run are not comparable. */
std::unique_ptr<std::FILE, int (*) (std::FILE*)> openDump (const char* label)
{
    if (dumpFolder.isEmpty())
        return { nullptr, std::fclose };

    const auto name = juce::String (label).toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz ").replaceCharacter (' ', '_');
    const auto path = juce::File (dumpFolder).getChildFile (name + ".f32").getFullPathName();
    return { std::fopen (path.toRawUTF8(), "wb"), std::fclose };
}

void measure (const char* label, const std::function<void (TinkerbeatAudioProcessor&)>& setup)
{
    if (onlyMatching.isNotEmpty() && ! juce::String (label).contains (onlyMatching))
        return;

    TinkerbeatAudioProcessor processor;
    FakePlayHead playHead;
    processor.setPlayHead (&playHead);
    writeFortyHitBar (processor.drumProcessor);
    setup (processor);
    processor.prepareToPlay (kSampleRate, kBlockSize);

    juce::AudioBuffer<float> block (2, kBlockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    const auto numBlocks = (int) (kSeconds * kSampleRate / kBlockSize);
    double peak = 0.0;
    const auto dump = openDump (label);

    const auto start = std::clock();
    for (int b = 0; b < numBlocks; ++b)
    {
        midi.clear();
        processor.processBlock (block, midi);
        peak = std::max (peak, (double) block.getMagnitude (0, kBlockSize));
        if (dump != nullptr)
            for (int c = 0; c < 2; ++c)
                std::fwrite (block.getReadPointer (c), sizeof (float), (size_t) kBlockSize, dump.get());
        playHead.ppq += kBlockSize * 120.0 / (60.0 * kSampleRate);
    }
    const auto cpuSeconds = (double) (std::clock() - start) / CLOCKS_PER_SEC;

    const auto frames = (double) numBlocks * kBlockSize;
    std::printf ("%-44s %9.1fx real time %9.1f ns/frame   (peak %.2f)\n", label,
                 frames / kSampleRate / cpuSeconds, cpuSeconds * 1.0e9 / frames, peak);
    processor.setPlayHead (nullptr);
}

void noEffects (TinkerbeatAudioProcessor&) {}

void shapedLanes (TinkerbeatAudioProcessor& p)
{
    for (auto& lane : p.drumProcessor.slots)
        for (auto& slot : lane)
        {
            slot.pitch = 3.0f;
            slot.fine = 17.0f;
            slot.attackMs = 2.0f;
            slot.startMs = 1.0f;
            slot.lengthPercent = 80.0f;
            slot.decayPercent = 40.0f;
        }
    setEveryLane (p, LaneSuffix::eqLow, 3.0f);
    setEveryLane (p, LaneSuffix::eqMid, -2.0f);
    setEveryLane (p, LaneSuffix::eqHigh, 4.0f);
    setEveryLane (p, LaneSuffix::pan, 0.3f);
}

void typicalEffects (TinkerbeatAudioProcessor& p)
{
    set (p, DrumLanes::paramId (DrumLanes::kick, LaneSuffix::drive), 0.4f);
    set (p, DrumLanes::paramId (DrumLanes::snare, LaneSuffix::drive), 0.3f);
    set (p, ParamIds::delayMode, 0.0f);
    set (p, ParamIds::verbMode, 0.0f);
    set (p, DrumLanes::paramId (DrumLanes::snare, LaneSuffix::delaySend), 0.3f);
    set (p, DrumLanes::paramId (DrumLanes::clap, LaneSuffix::verbSend), 0.4f);
    set (p, DrumLanes::paramId (DrumLanes::snare, LaneSuffix::verbSend), 0.3f);
    set (p, DrumLanes::paramId (DrumLanes::perc, LaneSuffix::delaySend), 0.2f);
    set (p, ParamIds::masterComp, 0.5f);
}

void worstCase (TinkerbeatAudioProcessor& p)
{
    set (p, ParamIds::driveCharacter, 3.0f); // Fuzz
    setEveryLane (p, LaneSuffix::drive, 1.0f);
    set (p, ParamIds::masterDrive, 1.0f);
    set (p, ParamIds::delayMode, 3.0f); // Tape
    set (p, ParamIds::verbMode, 4.0f);  // Shimmer
    setEveryLane (p, LaneSuffix::delaySend, 0.5f);
    setEveryLane (p, LaneSuffix::verbSend, 0.5f);
    set (p, ParamIds::masterComp, 1.0f);
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    if (argc > 1)
        onlyMatching = argv[1];
    if (argc > 2)
        dumpFolder = argv[2];

    std::printf ("Tinkerbeat engine, %.0f s at %.1f kHz in %d-sample blocks, 40 hits per bar at 120 BPM\n\n",
                 kSeconds, kSampleRate / 1000.0, kBlockSize);

    measure ("lane path (voices, EQ, pan, faders, meters)", noEffects);
    measure ("lane path with pitch, envelopes and EQ", shapedLanes);
    measure ("typical effects", typicalEffects);
    measure ("worst case effects", worstCase);

    measure ("drive alone (two lanes, Soft)", [] (auto& p)
             {
                 set (p, DrumLanes::paramId (DrumLanes::kick, LaneSuffix::drive), 0.5f);
                 set (p, DrumLanes::paramId (DrumLanes::snare, LaneSuffix::drive), 0.5f);
             });
    measure ("delay alone (Normal)", [] (auto& p) { setEveryLane (p, LaneSuffix::delaySend, 0.3f); });
    measure ("delay alone (Tape)", [] (auto& p) { set (p, ParamIds::delayMode, 3.0f); setEveryLane (p, LaneSuffix::delaySend, 0.3f); });
    measure ("reverb alone (Hall)", [] (auto& p) { setEveryLane (p, LaneSuffix::verbSend, 0.3f); });
    measure ("reverb alone (Shimmer)", [] (auto& p) { set (p, ParamIds::verbMode, 4.0f); setEveryLane (p, LaneSuffix::verbSend, 0.3f); });
    measure ("compressor alone", [] (auto& p) { set (p, ParamIds::masterComp, 0.7f); });
    return 0;
}
