// Times the effects section alone, driven the way the audio callback drives it, and prints real-time factors.
// Run: FxBench [seconds] [name filter]   (default 60 s of audio per setup at 44.1 kHz in blocks of 512)
// The time counted is this thread's CPU time inside the section's calls (the lane sums the callback would do
// between them included), best of three runs.

#include "engine/effects/FxSection.h"
#include "engine/processor/PluginProcessor.h"
#include "hosting/BareProcessor.h"
#include "hosting/SetParameter.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
constexpr double kBpm = 120.0;
constexpr int kLanes = DrumLanes::kNumLanes;

using TreeHost = BareProcessor; // carries the plug-in's parameter tree, nothing else

/** CPU time of this thread in seconds: unlike wall time it does not count the moments another process had the
    core, so figures stay comparable on a busy machine. */
double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

/** A synthetic one-shot per lane: a pitched body and a noise burst, each with its own decay. */
std::vector<float> makeOneShot (int lane, double decaySeconds)
{
    std::mt19937 random (1234u + (unsigned) lane);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    // Six time constants of decay: the envelope ends near exp(-6), about 0.25 % of full level, so
    // the tail is cut where it is close to silent; a 0.05 s decay gives 0.3 s, or 13230 samples.
    const auto length = (int) (decaySeconds * 6.0 * kRate);
    // Each lane sits 1.6 times higher than the one before: lane 0 at 50 Hz, lane 3 at 204.8 Hz.
    const auto pitch = 50.0 * std::pow (1.6, lane);
    // Runs from 0 on lane 0 (pure tone) to 1 on the last lane (pure noise), blending the tone and
    // the noise in between.
    const auto noiseShare = (float) lane / (float) (kLanes - 1);
    std::vector<float> shot ((size_t) length);

    for (int i = 0; i < length; ++i)
    {
        const auto env = (float) std::exp (-i / (decaySeconds * kRate));
        const auto body = (float) std::sin (juce::MathConstants<double>::twoPi * pitch * i / kRate);
        // The 0.9 keeps the sum of the enveloped body and noise within plus or minus 0.9.
        shot[(size_t) i] = 0.9f * env * ((1.0f - noiseShare) * body + noiseShare * noise (random));
    }

    return shot;
}

/** 40 hits over two bars of sixteenths at 120 BPM: (step, lane) pairs. */
std::vector<std::pair<int, int>> fortyHitPattern()
{
    std::vector<std::pair<int, int>> hits;
    for (int step = 0; step < 32; ++step)
    {
        // Each rule adds at most one hit per step. Over 32 steps the counts in the comments add up
        // to 16 + 5 + 4 + 2 + 4 + 2 + 6 + 1 = 40. Lane indices run from 0 to 7, so kLanes must be
        // at least 8.
        if (step % 2 == 0) hits.push_back ({ step, 3 });                            // closed hat, eighths: 16
        if (step % 8 == 0 || step == 22) hits.push_back ({ step, 0 });              // kick: 5
        if (step % 8 == 4) hits.push_back ({ step, 1 });                            // snare: 4
        if (step % 16 == 12) hits.push_back ({ step, 2 });                          // clap: 2
        if (step % 8 == 6) hits.push_back ({ step, 4 });                            // open hat: 4
        if (step % 16 == 14) hits.push_back ({ step, 5 });                          // tom: 2
        if (step % 4 == 3 && step % 16 != 15) hits.push_back ({ step, 6 });         // perc: 6
        if (step == 0) hits.push_back ({ step, 7 });                                // cymbal: 1
    }
    return hits;
}

struct Setup
{
    std::string name;
    std::function<void (TreeHost&, juce::AudioProcessorValueTreeState&)> configure;
    // When true, every lane's shot loops without end, so every lane reaches the effects on every
    // block whatever the pattern does.
    bool allLanesSounding = false;
};


/** Renders `seconds` of the pattern through a fresh section; returns the time spent inside the section. */
double timeSetup (const Setup& setup, double seconds)
{
    TreeHost host;
    juce::AudioProcessorValueTreeState tree (host, nullptr, "PARAMETERS", TinkerbeatAudioProcessor::createParameterLayout());
    // The setup's parameters are written into the fresh tree before the section is built and
    // prepared, so each run starts from them.
    setup.configure (host, tree);

    FxSection fx (tree);
    fx.prepare (kRate, kBlock);

    std::array<std::vector<float>, kLanes> shots;
    for (int lane = 0; lane < kLanes; ++lane)
        shots[(size_t) lane] = makeOneShot (lane, setup.allLanesSounding ? 2.0 : 0.05 + 0.04 * lane);

    const auto hits = fortyHitPattern();
    // One sixteenth at 120 BPM is 44100 * 60 / 120 / 4 = 5512.5 samples. The 32-step loop is
    // 176400 samples, or 4 s.
    const auto stepSamples = kRate * 60.0 / kBpm / 4.0;
    const auto loopSamples = 32.0 * stepSamples;

    std::array<long, kLanes> voiceStart {};
    // A start far in the past makes each lane's offset larger than its shot, so no lane sounds
    // before its first hit.
    voiceStart.fill (-1000000000L);

    std::array<juce::AudioBuffer<float>, kLanes> lanes;
    for (auto& b : lanes)
        b.setSize (2, kBlock);
    juce::AudioBuffer<float> main (2, kBlock), laneSum (2, kBlock);
    std::array<bool, kLanes> sounding {};

    // Whole blocks only: 60 s at 44.1 kHz is 5167 blocks of 512, and the last 496 samples are
    // dropped.
    const auto totalBlocks = (long) (seconds * kRate / kBlock);
    double inside = 0.0;

    for (long b = 0; b < totalBlocks; ++b)
    {
        const auto blockStart = b * kBlock;

        // Hits fire at the first block in which their time is reached, as the step clock does.
        for (const auto& [step, l] : hits)
        {
            const auto loopPos = std::fmod ((double) blockStart, loopSamples);
            const auto t = step * stepSamples;
            // The voice starts at the block's first sample, not at the hit's exact time. Step 1 (t
            // = 5512.5) falls in the block starting at 5120, and the voice starts there.
            if (t >= loopPos && t < loopPos + kBlock)
                voiceStart[(size_t) l] = blockStart;
        }

        // The lanes' voices for this block, rendered before the clock starts: only the effects are timed.
        for (int l = 0; l < kLanes; ++l)
        {
            const auto& shot = shots[(size_t) l];
            const auto offset = blockStart - voiceStart[(size_t) l];
            // The offset counts samples since the lane's last hit. A lane sounds only while that
            // offset is still inside its shot, unless every lane loops.
            sounding[(size_t) l] = setup.allLanesSounding || (offset >= 0 && offset < (long) shot.size());
            if (! sounding[(size_t) l])
                continue;

            for (int i = 0; i < kBlock; ++i)
            {
                const auto pos = (offset + i) % (long) shot.size();
                // The modulo wraps looping shots back to their start. For the others, a block that
                // runs past the end of the shot is filled with zeros from that point.
                const auto v = offset + i < (long) shot.size() || setup.allLanesSounding ? shot[(size_t) pos] : 0.0f;
                lanes[(size_t) l].setSample (0, i, v);
                lanes[(size_t) l].setSample (1, i, v);
            }
        }

        main.clear();
        // Clearing the two sums stays outside the timed span, like the rendering of the lanes
        // above.
        laneSum.clear();

        const auto t0 = threadSeconds();
        // The timed calls follow the callback's order: drive and sends for each lane, the mix into
        // main and laneSum at 0.7, then the master's sends, the returns, the master drive and the
        // compressor last.
        fx.beginBlock (kBlock);

        for (int l = 0; l < kLanes; ++l)
        {
            if (! sounding[(size_t) l])
                continue;   // the callback skips silent lanes entirely

            auto& lane = lanes[(size_t) l];
            fx.applyDrive (lane, l, kBlock);
            fx.addToSends (lane, l, 0.7f, kBlock);

            for (int c = 0; c < 2; ++c)
            {
                main.addFrom (c, 0, lane, c, 0, kBlock, 0.7f);
                laneSum.addFrom (c, 0, lane, c, 0, kBlock, 0.7f);
            }
        }

        fx.addMasterToSends (main, 2, kBlock);
        fx.processReturns (main, 2, kBlock, kBpm, true, laneSum);
        fx.applyMasterDrive (main, 2, kBlock);
        fx.applyComp (main, 2, kBlock);
        // The thread's CPU time builds up over all blocks. Time spent outside the section's calls
        // in the loop is not counted.
        inside += threadSeconds() - t0;
    }

    return inside;
}

void sendsOn (juce::AudioProcessorValueTreeState& t, float delay, float verb)
{
    for (int l = 0; l < kLanes; ++l)
    {
        // Both sends are written on every lane, so a zero switches that effect's send off
        // everywhere.
        setParameter (t, DrumLanes::paramId (l, LaneSuffix::delaySend), delay);
        setParameter (t, DrumLanes::paramId (l, LaneSuffix::verbSend), verb);
    }
}

void drivesOn (juce::AudioProcessorValueTreeState& t, int character, float amount, float master)
{
    // The character is a choice index, written as a float like the other parameter values.
    setParameter (t, ParamIds::driveCharacter, (float) character);
    for (int l = 0; l < kLanes; ++l)
        setParameter (t, DrumLanes::paramId (l, LaneSuffix::drive), amount);
    setParameter (t, ParamIds::masterDrive, master);
}

std::vector<Setup> setups()
{
    std::vector<Setup> list;
    list.push_back ({ "all effects off", [] (TreeHost&, juce::AudioProcessorValueTreeState&) {} });

    for (int c = 0; c < FxSection::driveCharChoices().size(); ++c)
    {
        // Capturing c by value gives each setup its own character index. The label takes the
        // choice's own name.
        list.push_back ({ "drive x9 " + FxSection::driveCharChoices()[c].toStdString(), [c] (TreeHost&, juce::AudioProcessorValueTreeState& t) { drivesOn (t, c, 0.7f, 0.5f); } });
    }

    list.push_back ({ "drive x9 Fuzz, crush and tone", [] (TreeHost&, juce::AudioProcessorValueTreeState& t)
                      {
                          // Index 3 is the character this setup's label calls Fuzz.
                          drivesOn (t, 3, 0.7f, 0.5f);
                          setParameter (t, ParamIds::driveCrush, 0.4f);
                          setParameter (t, ParamIds::driveTone, 0.5f);
                      } });

    for (int m = 0; m < FxSection::delayModeChoices().size(); ++m)
    {
        list.push_back ({ "delay " + FxSection::delayModeChoices()[m].toStdString(), [m] (TreeHost&, juce::AudioProcessorValueTreeState& t)
                          {
                              setParameter (t, ParamIds::delayMode, (float) m);
                              sendsOn (t, 0.4f, 0.0f);
                          } });
    }

    for (int m = 0; m < FxSection::verbModeChoices().size(); ++m)
    {
        list.push_back ({ "reverb " + FxSection::verbModeChoices()[m].toStdString(), [m] (TreeHost&, juce::AudioProcessorValueTreeState& t)
                          {
                              setParameter (t, ParamIds::verbMode, (float) m);
                              setParameter (t, ParamIds::verbPreDelay, 20.0f);
                              sendsOn (t, 0.0f, 0.4f);
                          } });
    }

    list.push_back ({ "compressor", [] (TreeHost&, juce::AudioProcessorValueTreeState& t) { setParameter (t, ParamIds::masterComp, 0.6f); } });

    list.push_back ({ "TYPICAL: 2 drives, Normal delay, Hall, comp", [] (TreeHost&, juce::AudioProcessorValueTreeState& t)
                      {
                          setParameter (t, ParamIds::driveCharacter, 0.0f);
                          setParameter (t, DrumLanes::paramId (DrumLanes::kick, LaneSuffix::drive), 0.5f);
                          setParameter (t, DrumLanes::paramId (DrumLanes::snare, LaneSuffix::drive), 0.4f);
                          setParameter (t, ParamIds::delayMode, 0.0f);
                          setParameter (t, ParamIds::verbMode, 0.0f);
                          // Lanes are given by index here: delay sends on 1, 2 and 4, reverb sends
                          // on six lanes.
                          for (const auto l : { 1, 2, 4 })
                              setParameter (t, DrumLanes::paramId (l, LaneSuffix::delaySend), 0.3f);
                          for (const auto l : { 1, 2, 3, 4, 5, 7 })
                              setParameter (t, DrumLanes::paramId (l, LaneSuffix::verbSend), 0.25f);
                          setParameter (t, ParamIds::masterComp, 0.5f);
                      } });

    list.push_back ({ "WORST: 9 Fuzz drives, Tape, Shimmer, comp, all lanes", [] (TreeHost&, juce::AudioProcessorValueTreeState& t)
                      {
                          drivesOn (t, 3, 0.8f, 0.6f);
                          setParameter (t, ParamIds::driveCrush, 0.3f);
                          setParameter (t, ParamIds::driveTone, 0.6f);
                          setParameter (t, ParamIds::delayMode, 3.0f);
                          setParameter (t, ParamIds::verbMode, 4.0f);
                          setParameter (t, ParamIds::verbShimmer, 0.8f);
                          setParameter (t, ParamIds::verbPreDelay, 30.0f);
                          sendsOn (t, 0.4f, 0.4f);
                          setParameter (t, ParamIds::masterDelaySend, 0.1f);
                          setParameter (t, ParamIds::masterVerbSend, 0.1f);
                          setParameter (t, ParamIds::masterComp, 0.8f);
                      }, true });

    return list;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // With denormals flushed, long decaying tails in the effects run at the speed they would have
    // in the callback.
    juce::ScopedNoDenormals noDenormals;   // as the audio callback runs
    // Runs shorter than one second are raised to one. Input that atof cannot read gives 0, which
    // is also raised to 1 s.
    const auto seconds = argc > 1 ? juce::jmax (1.0, std::atof (argv[1])) : 60.0;
    // An empty filter is found at position 0 of every name, so without a second argument every
    // setup runs.
    const std::string filter = argc > 2 ? argv[2] : "";

    std::printf ("FxSection alone: %.0f s of audio per setup, %.1f kHz, blocks of %d, 40-hit pattern at %.0f BPM\n\n",
                 seconds, kRate / 1000.0, kBlock, kBpm);
    std::printf ("%-52s %10s %14s\n", "setup", "cpu [s]", "x real time");

    for (const auto& setup : setups())
    {
        if (setup.name.find (filter) == std::string::npos)
            continue;

        // Best of three: on a shared machine the slowest runs measure the neighbours, not the effects.
        auto cpu = timeSetup (setup, seconds);
        for (int run = 1; run < 3; ++run)
            cpu = std::min (cpu, timeSetup (setup, seconds));

        // The real-time factor is audio seconds over CPU seconds: 60 s rendered in 0.5 s prints
        // 120.0.
        std::printf ("%-52s %10.3f %14.1f\n", setup.name.c_str(), cpu, seconds / cpu);
        // Each line is flushed as its setup finishes, so it shows at once even when output goes to
        // a pipe.
        std::fflush (stdout);
    }

    return 0;
}
