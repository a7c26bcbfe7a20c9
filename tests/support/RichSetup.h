#pragma once

// A processor setup that touches every part of the state, shared by the state tests and the fuzz program's seeds.
// Free of the test framework, so that programs outside the suite can use it.

#include "engine/processor/PluginProcessor.h"
#include "hosting/SetParameter.h"

namespace RichSetup
{
/** Puts a processor into a setup that touches every part of the state: parameters of each kind, patterns and
    velocities in several scenes, per-step slots, polymeter geometry, a user sample (or, with an empty
    `userSample`, a slot whose file has gone missing), changed sample settings and a three-entry chain. Returns
    the ids of the parameters it could not set, none when all were set. */
inline juce::StringArray build (TinkerbeatAudioProcessor& processor, const juce::File& userSample)
{
    auto& drums = processor.drumProcessor;
    juce::StringArray notSet;
    const auto set = [&] (const juce::String& id, float value)
    {
        if (! setParameter (processor.parameters, id, value))
            notSet.add (id);
    };

    set (ParamIds::rate, 2.0f);
    set (ParamIds::swing, 0.37f);
    set (ParamIds::arrangerOn, 1.0f);
    set (ParamIds::masterVolume, 1.3f);
    set (ParamIds::masterEqLow, -4.5f);
    set (ParamIds::delayMode, 2.0f);
    set (ParamIds::delayFree, 620.0f);
    set (ParamIds::verbSize, 0.8f);
    set (ParamIds::compRatio, 6.5f);
    set (DrumLanes::paramId (DrumLanes::kick, LaneSuffix::volume), 0.42f);
    set (DrumLanes::paramId (DrumLanes::snare, LaneSuffix::mute), 1.0f);
    set (DrumLanes::paramId (DrumLanes::clap, LaneSuffix::pan), -0.25f);
    set (DrumLanes::paramId (DrumLanes::tom, LaneSuffix::delaySend), 0.6f);
    set (DrumLanes::paramId (DrumLanes::cymbal, LaneSuffix::midiNote), 57.0f);
    set (DrumLanes::paramId (DrumLanes::perc, LaneSuffix::midiChannel), 3.0f);
    set (DrumLanes::paramId (DrumLanes::closedHat, LaneSuffix::audioOut), 3.0f);
    set (DrumLanes::paramId (DrumLanes::openHat, LaneSuffix::audioOut), 8.0f);

    juce::Random random (20240611);
    for (int scene = 0; scene < 4; ++scene)
        for (int lane = 0; lane < DrumProcessor::NUM_LANES; ++lane)
            for (int step = 0; step < DrumProcessor::NUM_STEPS; ++step)
            {
                drums.patterns[scene][lane][step] = lane == 1 ? random.nextInt (5) : (random.nextInt (3) == 0 ? 1 : 0);
                drums.velocities[scene][lane][step] = random.nextFloat();
            }

    drums.setLaneStarModeRaw (1, true);
    drums.setSampleIndex (2, 3);
    drums.polymeterOn = true;
    drums.polyPhaseSync = false;
    drums.laneLengthsPerScene[0][5] = 5;
    drums.laneStepsPerScene[0][5] = 7;
    drums.laneLengthsPerScene[2][6] = 12;
    drums.laneStepsPerScene[2][6] = 24;

    if (userSample != juce::File())
        drums.setSlotFromFile (0, 1, userSample);
    else
        drums.setSlotMissing (0, 1, "/Volumes/Studio/Kits/Old Kick.wav");

    auto& slot = drums.slots[0][1];
    slot.pitch = 3.25f;
    slot.fine = -12.5f;
    slot.volumeDb = -3.5f;
    slot.startMs = 12.5f;
    slot.attackMs = 1.5f;
    slot.lengthPercent = 80.0f;
    slot.decayPercent = 25.0f;
    drums.slots[3][0].pitch = -7.0f;

    drums.clearChain();
    drums.setChainSlot (0, 2, 2);
    drums.insertChainSlot (1, 0, 1);
    drums.insertChainSlot (2, 3, 4);
    return notSet;
}
} // namespace RichSetup
