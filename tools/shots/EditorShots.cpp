// Writes the editor window as PNG images, one per wrapper type and theme, at the design size (scale 1), so that
// each pixel sits at the design's coordinates:
//
//     build/TinkerbeatShots <folder>
//
// writes Editor_Plugin_Light.png (1012 x 672), Editor_Plugin_Dark.png, Editor_Standalone_Light.png (1012 x 704)
// and Editor_Standalone_Dark.png. A home folder of its own keeps the user's settings and presets out of the shots.
//
//     build/TinkerbeatShots <folder> <tab name>...
//
// also writes the standalone window showing each named tab, with the Default pattern playing so that the meters
// show levels: Page_Mixer_Light.png, Page_Mixer_Dark.png and so on.

#include "editor/EditorLayout.h"
#include "editor/PluginEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace juce
{
// The framework's own step of its message loop; this program has no loop running, and modal loops are off.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

bool shoot (juce::AudioProcessor::WrapperType wrapper, const char* wrapperName, const juce::File& folder)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<TinkerbeatAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    std::unique_ptr<TinkerbeatAudioProcessorEditor> editor (
        dynamic_cast<TinkerbeatAudioProcessorEditor*> (processor->createEditor()));
    if (editor == nullptr)
        return false;

    editor->setSize (EditorLayout::kDesignWidth, EditorLayout::designHeight (editor->isStandalone()));

    bool ok = true;
    for (const auto theme : { 0, 1 })
    {
        editor->setTheme (theme);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        const auto file = folder.getChildFile (juce::String ("Editor_") + wrapperName + (theme == 0 ? "_Light" : "_Dark") + ".png");
        const auto written = writePng (image, file);
        std::printf ("%s %s\n", written ? "wrote" : "could not write", file.getFullPathName().toRawUTF8());
        ok = ok && written;
    }
    return ok;
}
/** A factory pattern that plays seven lanes, then sends, drive and compression on a few of them, so that most
    meters have something to show. */
void setUpAMixForTheMeters (TinkerbeatAudioProcessor& processor)
{
    auto& presets = processor.presetManager;
    for (int i = 0; i < (int) presets.allPresets.size(); ++i)
        if (presets.allPresets[(size_t) i].name == "Industrial")
            presets.applyByIndex (i);

    const std::pair<const char*, float> settings[] = {
        { "drumkickdelaysend", 0.6f }, { "drumkickverbsend", 0.5f }, { "drumsnareverbsend", 0.5f },
        { "drumkickdrive", 0.6f },      { "drummastercomp", 0.8f },
    };
    for (const auto& [id, value] : settings)
        if (auto* parameter = processor.parameters.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Plays the processor's own transport for about a second and a half while the message loop runs, so that the pages'
    timers take the levels the audio thread publishes, as they would in the application. */
void playAWhile (TinkerbeatAudioProcessor& processor)
{
    processor.prepareToPlay (44100.0, 512);
    processor.setStandalonePlaying (true);

    juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 512);
    juce::MidiBuffer midi;
    for (int step = 0; step < 64; ++step)
    {
        for (int block = 0; block < 2; ++block)
        {
            buffer.clear();
            midi.clear();
            processor.processBlock (buffer, midi);
        }
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (12));
    }
}

bool shootPages (const juce::StringArray& tabNames, const juce::File& folder)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    auto processor = std::make_unique<TinkerbeatAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    std::unique_ptr<TinkerbeatAudioProcessorEditor> editor (
        dynamic_cast<TinkerbeatAudioProcessorEditor*> (processor->createEditor()));
    if (editor == nullptr)
        return false;

    editor->setSize (EditorLayout::kDesignWidth, EditorLayout::designHeight (true));
    setUpAMixForTheMeters (*processor);

    bool ok = true;
    for (const auto& name : tabNames)
    {
        const auto index = editor->tabs.getTabNames().indexOf (name);
        if (index < 0)
        {
            std::fprintf (stderr, "no tab named %s\n", name.toRawUTF8());
            ok = false;
            continue;
        }
        editor->tabs.setCurrentTabIndex (index);

        for (const auto theme : { 0, 1 })
        {
            editor->setTheme (theme);
            playAWhile (*processor);
            const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            const auto file = folder.getChildFile ("Page_" + name + (theme == 0 ? "_Light" : "_Dark") + ".png");
            const auto written = writePng (image, file);
            std::printf ("%s %s\n", written ? "wrote" : "could not write", file.getFullPathName().toRawUTF8());
            ok = ok && written;
        }
    }

    processor->setStandalonePlaying (false);
    return ok;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <folder> [tab name...]\n", argv[0]);
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    const auto home = juce::File::createTempFile ("tinkerbeat-shots-home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    bool ok = true;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        ok = shoot (juce::AudioProcessor::wrapperType_VST3, "Plugin", folder)
             && shoot (juce::AudioProcessor::wrapperType_Standalone, "Standalone", folder);

        juce::StringArray tabNames;
        for (int i = 2; i < argc; ++i)
            tabNames.add (argv[i]);
        ok = shootPages (tabNames, folder) && ok;
    }

    home.deleteRecursively();
    return ok ? 0 : 1;
}
