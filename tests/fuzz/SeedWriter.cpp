#include "SeedWriter.h"

#include "EntryPoints.h"
#include "SeedWavs.h"

#include "engine/processor/PluginProcessor.h"
#include "hosting/SetParameter.h"

#include <cstdio>
#include <cstdlib>

namespace
{
void set (TinkerbeatAudioProcessor& processor, const juce::String& id, float value)
{
    if (! setParameter (processor.parameters, id, value))
        std::fprintf (stderr, "no parameter %s\n", id.toRawUTF8());
}

/** Parameters of each kind, patterns and velocities in several scenes, per-step slots, polymeter geometry, user
    samples (one of them gone missing), changed sample settings, further outputs and a chain. */
void buildSetup (TinkerbeatAudioProcessor& processor)
{
    auto& drums = processor.drumProcessor;

    set (processor, ParamIds::rate, 2.0f);
    set (processor, ParamIds::swing, 0.37f);
    set (processor, ParamIds::arrangerOn, 1.0f);
    set (processor, ParamIds::masterVolume, 1.3f);
    set (processor, ParamIds::masterEqLow, -4.5f);
    set (processor, ParamIds::delayMode, 2.0f);
    set (processor, ParamIds::delayFree, 620.0f);
    set (processor, ParamIds::verbSize, 0.8f);
    set (processor, ParamIds::driveCrush, 0.3f);
    set (processor, ParamIds::compRatio, 6.5f);
    set (processor, DrumLanes::paramId (0, LaneSuffix::volume), 0.42f);
    set (processor, DrumLanes::paramId (1, LaneSuffix::mute), 1.0f);
    set (processor, DrumLanes::paramId (2, LaneSuffix::pan), -0.25f);
    set (processor, DrumLanes::paramId (3, LaneSuffix::eqHigh), -7.5f);
    set (processor, DrumLanes::paramId (5, LaneSuffix::delaySend), 0.6f);
    set (processor, DrumLanes::paramId (6, LaneSuffix::drive), 0.8f);
    set (processor, DrumLanes::paramId (7, LaneSuffix::midiNote), 57.0f);
    set (processor, DrumLanes::paramId (4, LaneSuffix::midiChannel), 3.0f);
    set (processor, DrumLanes::paramId (3, LaneSuffix::audioOut), 3.0f);
    set (processor, DrumLanes::paramId (4, LaneSuffix::audioOut), 8.0f);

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

    const auto samples = PresetManager::getSamplesDirectory();
    drums.setSlotFromFile (0, 1, samples.getChildFile (EntryPoints::kNamedSamples[0]));
    drums.setSlotFromFile (3, 0, samples.getChildFile (EntryPoints::kNamedSamples[1]));
    drums.setSlotMissing (5, 2, "/nowhere/Lost.wav");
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
}

bool write (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    const auto ok = file.replaceWithText (text, false, false, nullptr);
    std::printf ("%s %s\n", ok ? "wrote" : "could not write", file.getFullPathName().toRawUTF8());
    return ok;
}
} // namespace

int writeSeeds (const std::string& folderName)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (folderName);
    const auto home = juce::File::createTempFile ("tinkerbeat-seeds");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    bool ok = true;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        EntryPoints::installNamedSamples();
        const auto samplesFolder = PresetManager::getSamplesDirectory().getFullPathName() + "/";
        const auto withoutHome = [&] (const juce::String& text) { return text.replace (samplesFolder, "/nowhere/"); };

        for (const auto& wav : SeedWavs::all())
        {
            const auto file = folder.getChildFile ("generated-wav").getChildFile (wav.name);
            file.getParentDirectory().createDirectory();
            ok = file.replaceWithData (wav.bytes.data(), wav.bytes.size()) && ok;
        }
        std::printf ("wrote %d WAV files into %s\n", (int) SeedWavs::all().size(),
                     folder.getChildFile ("generated-wav").getFullPathName().toRawUTF8());

        TinkerbeatAudioProcessor processor;
        buildSetup (processor);
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        ok = write (folder.getChildFile ("state").getChildFile ("saved-state.json"), withoutHome (state.toString())) && ok;

        auto& library = processor.presetManager;
        ok = library.saveAsUser ("Fuzz Setup").isNotEmpty() && ok;
        library.applyByIndex (0);
        ok = library.saveAsUser ("Fuzz Factory Copy").isNotEmpty() && ok;
        ok = write (folder.getChildFile ("presets").getChildFile ("UserPresets.json"),
                    withoutHome (PresetManager::getUserPresetsFile().loadFileAsString())) && ok;
    }

    home.deleteRecursively();
    return ok ? 0 : 1;
}
