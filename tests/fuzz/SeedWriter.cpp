/*
 * Writes the fuzz seeds into a folder under the working directory: every SeedWavs file, the saved
 * state of a processor set up by buildSetup, and the user presets file after two presets are
 * saved. HOME and XDG_CONFIG_HOME are pointed at a fresh temporary folder before the framework
 * starts, and that folder is deleted only after the framework has shut down. Every write is
 * attempted even after one fails, and any failure turns the exit code from 0 to 1.
 */
#include "SeedWriter.h"

#include "EntryPoints.h"
#include "SeedWavs.h"

#include "engine/processor/PluginProcessor.h"
#include "hosting/SetParameter.h"
#include "tests/support/RichSetup.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace
{
/** The state tests' rich setup, with the first named sample as its user sample, and beside it more effects,
    a second user sample and a slot whose file has gone missing. */
void buildSetup (TinkerbeatAudioProcessor& processor)
{
    const auto samples = PresetManager::getSamplesDirectory();
    // build returns the ids it could not set, and the three set below join that list.
    auto notSet = RichSetup::build (processor, samples.getChildFile (EntryPoints::kNamedSamples[0]));

    for (const auto& [id, value] : { std::pair<juce::String, float> { ParamIds::driveCrush, 0.3f },
                                     { DrumLanes::paramId (DrumLanes::closedHat, LaneSuffix::eqHigh), -7.5f },
                                     { DrumLanes::paramId (DrumLanes::perc, LaneSuffix::drive), 0.8f } })
        if (! setParameter (processor.parameters, id, value))
            notSet.add (id);

    // Missing parameters are only reported and do not change the exit code.
    for (const auto& id : notSet)
        std::fprintf (stderr, "no parameter %s\n", id.toRawUTF8());

    auto& drums = processor.drumProcessor;
    drums.setSlotFromFile (3, 1, samples.getChildFile (EntryPoints::kNamedSamples[1]));
    // Under /nowhere/, the same folder-less form that withoutHome gives the saved sample paths.
    drums.setSlotMissing (5, 2, "/nowhere/Lost.wav");
}

bool write (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    // Written as UTF-8 with no byte-order mark.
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

    // Each step is written as step && ok, so an earlier failure never skips a later step.
    bool ok = true;
    {
        // The framework lives only in this block, so it is shut down before the scratch home is
        // deleted.
        juce::ScopedJuceInitialiser_GUI framework;
        EntryPoints::installNamedSamples();
        const auto samplesFolder = PresetManager::getSamplesDirectory().getFullPathName() + "/";
        // Turns every path into the scratch home's samples folder, such as <samples
        // folder>/Kick.wav, into /nowhere/Kick.wav, so no saved text holds this run's temporary
        // path.
        const auto withoutHome = [&] (const juce::String& text) { return text.replace (samplesFolder, "/nowhere/"); };

        for (const auto& wav : SeedWavs::all())
        {
            const auto file = folder.getChildFile ("wav").getChildFile (wav.name);
            file.getParentDirectory().createDirectory();
            ok = file.replaceWithData (wav.bytes.data(), wav.bytes.size()) && ok;
        }
        std::printf ("wrote %d WAV files into %s\n", (int) SeedWavs::all().size(),
                     folder.getChildFile ("wav").getFullPathName().toRawUTF8());

        TinkerbeatAudioProcessor processor;
        buildSetup (processor);
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        ok = write (folder.getChildFile ("state").getChildFile ("saved-state.json"), withoutHome (state.toString())) && ok;

        auto& library = processor.presetManager;
        ok = library.saveAsUser ("Fuzz Setup").isNotEmpty() && ok;
        // The second preset saved is the library's preset at index 0.
        library.applyByIndex (0);
        ok = library.saveAsUser ("Fuzz Factory Copy").isNotEmpty() && ok;
        ok = write (folder.getChildFile ("presets").getChildFile ("UserPresets.json"),
                    withoutHome (PresetManager::getUserPresetsFile().loadFileAsString())) && ok;
    }

    home.deleteRecursively();
    return ok ? 0 : 1;
}
